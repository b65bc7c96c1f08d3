/*
 * Gives every distinct name an id, counted from 0, and finds it again through a hash table that
 * moves on to the next slot when one is taken. Intern adds names and Find only looks; RawMap::Name
 * also grows positions and colours in step with the names, so that one id indexes all three.
 */
#include "RawMap.h"

#include "sectors/SectorText.h"

namespace pelmora::sectors {

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

uint32_t HashOf(std::string_view name) {
  uint32_t hash = 2166136261u;
  // Hashed in upper case, as Lookup compares without regard to case; the two must agree or known
  // names are missed.
  for (char c : name) hash = (hash ^ static_cast<uint8_t>(Upper(c))) * 16777619u;
  return hash;
}

}  // namespace

// Needs a power of two as slot count and at least one empty slot, or the search would not end. On
// kNoName, `slot` is where the name belongs.
uint32_t NamePool::Lookup(std::string_view name, uint32_t hash, size_t& slot) const {
  const size_t mask = slots_.Size() - 1;
  for (slot = hash & mask;; slot = (slot + 1) & mask) {
    const uint32_t entry = slots_[slot];
    if (entry == 0) return kNoName;
    if (SameText(Text(names_[entry - 1]), name)) return entry - 1;
  }
}

uint32_t NamePool::Find(std::string_view name) const {
  if (slots_.Empty()) return kNoName;
  size_t slot = 0;
  return Lookup(name, HashOf(name), slot);
}

bool NamePool::Rehash(size_t slotCount) {
  slots_.Free();
  if (!slots_.Resize(slotCount)) return false;
  for (size_t id = 0; id < names_.Size(); ++id) {
    size_t slot = HashOf(Text(names_[id])) & (slotCount - 1);
    while (slots_[slot] != 0) slot = (slot + 1) & (slotCount - 1);
    slots_[slot] = static_cast<uint32_t>(id + 1);
  }
  return true;
}

uint32_t NamePool::Intern(std::string_view name) {
  const uint32_t hash = HashOf(name);
  size_t slot = 0;
  if (!slots_.Empty()) {
    const uint32_t known = Lookup(name, hash, slot);
    if (known != kNoName) return known;
  }
  // Kept at most half full, so that a search ends soon.
  if ((names_.Size() + 1) * 2 > slots_.Size()) {
    if (!Rehash(slots_.Empty() ? 1024 : slots_.Size() * 2)) return kNoName;
    // The 513th name doubles 1024 slots to 2048, so the slot found before no longer holds.
    Lookup(name, hash, slot);
  }
  TextRef ref;
  if (!Store(name, ref) || !names_.Push(ref)) return kNoName;
  slots_[slot] = static_cast<uint32_t>(names_.Size());
  return static_cast<uint32_t>(names_.Size() - 1);
}

bool NamePool::Store(std::string_view text, TextRef& ref) {
  ref.offset = static_cast<uint32_t>(chars_.Size());
  ref.length = static_cast<uint32_t>(text.size());
  return chars_.Append(text.data(), text.size());
}

uint32_t RawMap::Name(std::string_view name) {
  const uint32_t id = names.Intern(name);
  if (id == kNoName) return kNoName;
  if (id < positions.Size()) return id;
  if (id != positions.Size()) return kNoName;  // a name left without room before
  RawPoint unknown;
  unknown.lat = kNamedPoint;
  unknown.lon = static_cast<int32_t>(kNoName);
  if (!positions.Push(unknown)) return kNoName;
  if (!colours.Push(kNoColour)) {
    // Keeps both arrays the same length.
    positions.PopBack();
    return kNoName;
  }
  return id;
}

}  // namespace pelmora::sectors
