// The text cache's index by text: which stored renderings hold a text drawn
// with given handles, found by the hash of both. Entries are numbers 0 to
// count - 1; the storage is made once for a number of entries and nothing
// is allocated after.
#pragma once

#include <cstdint>
#include <memory>

#include "GdiplusFlat.h"

namespace pelmora::gdi {

// FNV-1a over the text (to its NUL) and the handles it is drawn with.
uint32_t TextHash(const gdip::Char* text, const void* font, const void* brush, const void* format);

class TextIndex {
 public:
  // Room for `entries` entries, none in the index; false, with nothing
  // made, when memory cannot be had.
  bool Make(int32_t entries);
  void Release();

  // An entry not in the index goes in under hash; one in it comes out
  // under the hash it went in with.
  void Add(int32_t entry, uint32_t hash);
  void Remove(int32_t entry, uint32_t hash);

  // The last added entry under hash that `matches(entry)` accepts; -1 when
  // none does. Entries of other hashes may share a chain: `matches`
  // compares what the hash stands for.
  template <typename Match>
  int32_t Find(uint32_t hash, const Match& matches) const {
    for (int32_t e = first_[hash & (buckets_ - 1)]; e >= 0; e = next_[e]) {
      if (matches(e)) return e;
    }
    return -1;
  }

 private:
  uint32_t buckets_ = 0;              // a power of two, at least twice the entries
  std::unique_ptr<int32_t[]> first_;  // per bucket: the chain's first entry
  std::unique_ptr<int32_t[]> next_;   // per entry: the next in its chain
};

}  // namespace pelmora::gdi
