/*
 * Chains entry numbers by hash in two flat arrays: a bucket holds its chain's first entry, and
 * each entry holds the next. Add, Remove and Find need a Make that returned true. Neither texts
 * nor hashes are stored, so the caller keeps each entry's hash for its removal.
 */
#include "TextIndex.h"

#include <algorithm>
#include <initializer_list>
#include <new>

namespace pelmora::gdi {

uint32_t TextHash(const gdip::Char* text, const void* font, const void* brush, const void* format) {
  uint32_t hash = 2166136261u;
  auto mix = [&hash](uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
      hash = (hash ^ static_cast<uint32_t>((value >> (8 * i)) & 0xFF)) * 16777619u;
    }
  };
  for (const gdip::Char* c = text; *c != 0; ++c) mix(static_cast<uint64_t>(*c), 2);
  for (const void* handle : {font, brush, format}) mix(reinterpret_cast<uintptr_t>(handle), sizeof(uintptr_t));
  return hash;
}

bool TextIndex::Make(int32_t entries) {
  Release();
  // Five entries ask for 10 buckets and get 16: a power of two lets a mask pick the bucket.
  uint32_t buckets = 1;
  while (buckets < 2u * static_cast<uint32_t>(entries)) buckets *= 2;
  first_.reset(new (std::nothrow) int32_t[buckets]);
  next_.reset(new (std::nothrow) int32_t[entries > 0 ? entries : 1]);
  if (!first_ || !next_) {
    Release();
    return false;
  }
  buckets_ = buckets;
  // next_ needs no filling, since Add writes an entry's link before a chain can reach it.
  std::fill(first_.get(), first_.get() + buckets_, -1);
  return true;
}

void TextIndex::Release() {
  first_.reset();
  next_.reset();
  buckets_ = 0;
}

void TextIndex::Add(int32_t entry, uint32_t hash) {
  int32_t& first = first_[hash & (buckets_ - 1)];
  next_[entry] = first;
  first = entry;
}

void TextIndex::Remove(int32_t entry, uint32_t hash) {
  // link points at whatever holds the current number, the bucket's head or an earlier next_, so
  // the first entry unlinks like the others.
  for (int32_t* link = &first_[hash & (buckets_ - 1)]; *link >= 0; link = &next_[*link]) {
    if (*link == entry) {
      *link = next_[entry];
      return;
    }
  }
}

}  // namespace pelmora::gdi
