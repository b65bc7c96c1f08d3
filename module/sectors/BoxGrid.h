// A spatial index of items with boxes: a loose grid of several levels, cells
// of 2^shift units of latitude and longitude at the finest level and twice
// as wide at each next. An item is listed once, at the finest level whose
// cells are wider and taller than its box, in the cell of its box's
// south-west corner; a query visits at each level the occupied cells its
// box covers, grown by one cell to the south and west, and hands over the
// items whose boxes touch its box, each once. Items wider than half the
// earth are on a list every query tests.
//
// Occupied cells are kept sorted by level, row and column, so that a row's
// cells inside a box are one stretch found by binary search: near the
// poles, where a box covers every longitude, a query still visits only
// occupied cells. Building sorts the item list in place; nothing else is
// taken besides the cells.
#pragma once

#include <algorithm>
#include <cstdint>

#include "sectors/FlatArray.h"
#include "sectors/GeoPoint.h"

namespace pelmora::sectors {

class BoxGrid {
 public:
  explicit BoxGrid(MemoryBudget& budget) : keys_(budget), starts_(budget), refs_(budget), large_(budget) {}

  // Items 0..count-1 with boxes boxOf(i), the finest cells 2^shift units
  // (8 <= shift <= 31); false when there is no room.
  template <typename BoxOf>
  bool Build(uint32_t count, int shift, const BoxOf& boxOf);

  // Calls visit(i) once for every item whose box touches `box`.
  template <typename BoxOf, typename Visit>
  void Query(const GeoBox& box, const BoxOf& boxOf, const Visit& visit) const;

 private:
  static constexpr int kTopShift = 31;  // cells of half the earth's longitudes
  static constexpr uint32_t kNoLevel = 0xFFFFFFFFu;

  static uint32_t RowOf(int32_t lat, int shift) { return (static_cast<uint32_t>(lat) + (1u << 30)) >> shift; }
  static uint32_t ColOf(int32_t lon, int shift) { return static_cast<uint32_t>(lon) >> shift; }
  static uint64_t Key(uint32_t level, uint32_t row, uint32_t col) {
    return (static_cast<uint64_t>(level) << 48) | (static_cast<uint64_t>(row) << 24) | col;
  }
  // The level an item's box belongs to, or kNoLevel for one too wide.
  uint32_t LevelOf(const GeoBox& box) const;
  uint64_t KeyOf(const GeoBox& box) const;
  // rowInside: the cells' row lies wholly within the box's latitudes.
  template <typename BoxOf, typename Visit>
  void VisitCells(uint64_t first, uint64_t last, const GeoBox& box, bool rowInside, int shift, const BoxOf& boxOf,
                  const Visit& visit) const;
  template <typename BoxOf, typename Visit>
  void QueryLevel(uint32_t level, const GeoBox& box, const BoxOf& boxOf, const Visit& visit) const;

  int shift_ = kTopShift;
  uint32_t levelsUsed_ = 0;     // bit l: level l holds items
  FlatArray<uint64_t> keys_;    // occupied cells, sorted
  FlatArray<uint32_t> starts_;  // per cell, its first entry in refs_; one more at the end
  FlatArray<uint32_t> refs_;
  FlatArray<uint32_t> large_;
};

inline uint32_t BoxGrid::LevelOf(const GeoBox& box) const {
  const uint32_t height = static_cast<uint32_t>(static_cast<int64_t>(box.north) - box.south);
  const uint32_t extent = height > box.eastSpan ? height : box.eastSpan;
  for (int shift = shift_; shift <= kTopShift; ++shift) {
    if (extent < (1u << shift)) return static_cast<uint32_t>(shift - shift_);
  }
  return kNoLevel;
}

inline uint64_t BoxGrid::KeyOf(const GeoBox& box) const {
  const uint32_t level = LevelOf(box);
  if (level == kNoLevel) return ~uint64_t{0};
  const int shift = shift_ + static_cast<int>(level);
  return Key(level, RowOf(box.south, shift), ColOf(box.west, shift));
}

template <typename BoxOf>
bool BoxGrid::Build(uint32_t count, int shift, const BoxOf& boxOf) {
  shift_ = shift;
  if (!refs_.Resize(count)) return false;
  size_t listed = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t level = LevelOf(boxOf(i));
    if (level == kNoLevel) {
      if (!large_.Push(i)) return false;
      continue;
    }
    levelsUsed_ |= 1u << level;
    refs_[listed++] = i;
  }
  refs_.Resize(listed);
  std::sort(refs_.begin(), refs_.end(), [this, &boxOf](uint32_t a, uint32_t b) {
    const uint64_t x = KeyOf(boxOf(a)), y = KeyOf(boxOf(b));
    return x != y ? x < y : a < b;
  });
  uint64_t previous = 0;
  for (size_t j = 0; j < listed; ++j) {
    const uint64_t key = KeyOf(boxOf(refs_[j]));
    if (j > 0 && key == previous) continue;
    previous = key;
    if (!keys_.Push(key) || !starts_.Push(static_cast<uint32_t>(j))) return false;
  }
  if (!starts_.Push(static_cast<uint32_t>(listed))) return false;
  refs_.Shrink();
  keys_.Shrink();
  starts_.Shrink();
  large_.Shrink();
  return true;
}

template <typename BoxOf, typename Visit>
void BoxGrid::VisitCells(uint64_t first, uint64_t last, const GeoBox& box, bool rowInside, int shift,
                         const BoxOf& boxOf, const Visit& visit) const {
  const uint64_t* from = std::lower_bound(keys_.begin(), keys_.end(), first);
  const uint64_t* to = std::upper_bound(from, keys_.end(), last);
  const uint64_t cellSpan = (uint64_t{1} << shift) - 1;
  for (const uint64_t* cell = from; cell != to; ++cell) {
    const size_t k = static_cast<size_t>(cell - keys_.begin());
    // An item lies in the cell of its box's south-west corner: in a cell
    // wholly inside the box, that corner is inside too, and the item
    // touches the box.
    const uint32_t cellWest = static_cast<uint32_t>((*cell & 0xFFFFFFu) << shift);
    if (rowInside && uint64_t{cellWest - static_cast<uint32_t>(box.west)} + cellSpan <= box.eastSpan) {
      for (uint32_t j = starts_[k]; j < starts_[k + 1]; ++j) visit(refs_[j]);
      continue;
    }
    for (uint32_t j = starts_[k]; j < starts_[k + 1]; ++j) {
      if (boxOf(refs_[j]).Touches(box)) visit(refs_[j]);
    }
  }
}

template <typename BoxOf, typename Visit>
void BoxGrid::QueryLevel(uint32_t level, const GeoBox& box, const BoxOf& boxOf, const Visit& visit) const {
  const int shift = shift_ + static_cast<int>(level);
  const uint32_t columns = static_cast<uint32_t>((uint64_t{1} << 32) >> shift);
  // One cell more to the south and the west: an item's corner may lie there.
  const uint32_t southRow = RowOf(box.south, shift);
  const uint32_t row0 = southRow > 0 ? southRow - 1 : 0;
  const uint32_t row1 = RowOf(box.north, shift);
  const uint64_t east = static_cast<uint64_t>(static_cast<uint32_t>(box.west)) + box.eastSpan;
  const uint64_t spanColumns = (east >> shift) - ColOf(box.west, shift) + 2;
  const uint32_t col0 = (ColOf(box.west, shift) + columns - 1) & (columns - 1);
  for (uint32_t row = row0; row <= row1; ++row) {
    const int64_t rowSouth = (static_cast<int64_t>(row) << shift) - (int64_t{1} << 30);
    const bool inside = rowSouth >= box.south && rowSouth + (int64_t{1} << shift) - 1 <= box.north;
    if (spanColumns >= columns) {
      VisitCells(Key(level, row, 0), Key(level, row, columns - 1), box, inside, shift, boxOf, visit);
    } else if (col0 + spanColumns <= columns) {
      VisitCells(Key(level, row, col0), Key(level, row, static_cast<uint32_t>(col0 + spanColumns - 1)), box, inside,
                 shift, boxOf, visit);
    } else {
      VisitCells(Key(level, row, col0), Key(level, row, columns - 1), box, inside, shift, boxOf, visit);
      VisitCells(Key(level, row, 0), Key(level, row, static_cast<uint32_t>(col0 + spanColumns - 1 - columns)), box,
                 inside, shift, boxOf, visit);
    }
  }
}

template <typename BoxOf, typename Visit>
void BoxGrid::Query(const GeoBox& box, const BoxOf& boxOf, const Visit& visit) const {
  for (uint32_t i : large_) {
    if (boxOf(i).Touches(box)) visit(i);
  }
  for (uint32_t level = 0; (levelsUsed_ >> level) != 0; ++level) {
    if ((levelsUsed_ >> level) & 1u) QueryLevel(level, box, boxOf, visit);
  }
}

}  // namespace pelmora::sectors
