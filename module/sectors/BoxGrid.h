// A spatial index of items with boxes on a grid of square cells of 2^shift
// units of latitude and longitude: a query visits only the occupied cells
// its box covers and hands each item that touches the box over once.
//
// An item is listed in every cell its box covers, up to 4 x 4 cells; a
// bigger one goes on a list that every query tests. Occupied cells are kept
// sorted by row and column, so that a row's cells inside a box are one
// stretch found by binary search: near the poles, where a box covers every
// longitude, a query still visits only occupied cells.
#pragma once

#include <algorithm>
#include <cstdint>

#include "sectors/FlatArray.h"
#include "sectors/GeoPoint.h"

namespace pelmora::sectors {

class BoxGrid {
 public:
  explicit BoxGrid(MemoryBudget& budget)
      : budget_(&budget), keys_(budget), starts_(budget), refs_(budget), large_(budget) {}
  BoxGrid(BoxGrid&&) noexcept = default;

  // Items 0..count-1 with boxes boxOf(i); false when there is no room.
  template <typename BoxOf>
  bool Build(uint32_t count, int shift, const BoxOf& boxOf);

  // Calls visit(i) once for every item whose box touches `box`.
  template <typename BoxOf, typename Visit>
  void Query(const GeoBox& box, const BoxOf& boxOf, const Visit& visit) const;

 private:
  static constexpr int kMaxCellsPerSide = 4;
  struct Cells {
    uint32_t row0, rows, col0, cols;
  };
  Cells CellsOf(const GeoBox& box) const;
  static uint32_t RowOf(int32_t lat, int shift) { return (static_cast<uint32_t>(lat) + (1u << 30)) >> shift; }
  static uint32_t ColOf(int32_t lon, int shift) { return static_cast<uint32_t>(lon) >> shift; }
  static uint64_t Key(uint32_t row, uint32_t col) { return (static_cast<uint64_t>(row) << 32) | col; }
  uint32_t ColumnCount() const { return static_cast<uint32_t>((uint64_t{1} << 32) >> shift_); }
  // The cell from which an item touching the box is handed over: the one
  // holding the south-west corner of the item's box cut to the query's.
  uint64_t ReferenceCell(const GeoBox& item, const GeoBox& box) const;
  template <typename BoxOf, typename Visit>
  void VisitRow(uint32_t row, uint32_t col0, uint32_t col1, const GeoBox& box, const BoxOf& boxOf,
                const Visit& visit) const;

  MemoryBudget* budget_;
  int shift_ = 30;
  FlatArray<uint64_t> keys_;    // occupied cells, sorted
  FlatArray<uint32_t> starts_;  // per cell, its first entry in refs_; one more at the end
  FlatArray<uint32_t> refs_;
  FlatArray<uint32_t> large_;  // items covering more than 4 x 4 cells
};

inline BoxGrid::Cells BoxGrid::CellsOf(const GeoBox& box) const {
  Cells cells;
  cells.row0 = RowOf(box.south, shift_);
  cells.rows = RowOf(box.north, shift_) - cells.row0 + 1;
  cells.col0 = ColOf(box.west, shift_);
  const uint64_t east = static_cast<uint64_t>(static_cast<uint32_t>(box.west)) + box.eastSpan;
  const uint64_t cols = (east >> shift_) - cells.col0 + 1;
  cells.cols = cols >= ColumnCount() ? ColumnCount() : static_cast<uint32_t>(cols);
  return cells;
}

inline uint64_t BoxGrid::ReferenceCell(const GeoBox& item, const GeoBox& box) const {
  const int32_t lat = item.south > box.south ? item.south : box.south;
  const uint32_t fromWest = static_cast<uint32_t>(item.west) - static_cast<uint32_t>(box.west);
  const int32_t lon = fromWest <= box.eastSpan ? item.west : box.west;
  return Key(RowOf(lat, shift_), ColOf(lon, shift_));
}

template <typename BoxOf>
bool BoxGrid::Build(uint32_t count, int shift, const BoxOf& boxOf) {
  shift_ = shift;
  struct Entry {
    uint64_t key;
    uint32_t item;
  };
  FlatArray<Entry> entries(*budget_);
  for (uint32_t i = 0; i < count; ++i) {
    const Cells cells = CellsOf(boxOf(i));
    if (cells.rows > kMaxCellsPerSide || cells.cols > kMaxCellsPerSide) {
      if (!large_.Push(i)) return false;
      continue;
    }
    for (uint32_t r = 0; r < cells.rows; ++r) {
      for (uint32_t c = 0; c < cells.cols; ++c) {
        const uint32_t col = (cells.col0 + c) & (ColumnCount() - 1);
        if (!entries.Push({Key(cells.row0 + r, col), i})) return false;
      }
    }
  }
  std::sort(entries.Data(), entries.Data() + entries.Size(),
            [](const Entry& x, const Entry& y) { return x.key != y.key ? x.key < y.key : x.item < y.item; });
  if (!refs_.Resize(entries.Size())) return false;
  for (size_t j = 0; j < entries.Size(); ++j) {
    refs_[j] = entries[j].item;
    if (j > 0 && entries[j].key == entries[j - 1].key) continue;
    if (!keys_.Push(entries[j].key) || !starts_.Push(static_cast<uint32_t>(j))) return false;
  }
  if (!starts_.Push(static_cast<uint32_t>(entries.Size()))) return false;
  keys_.Shrink();
  starts_.Shrink();
  large_.Shrink();
  return true;
}

template <typename BoxOf, typename Visit>
void BoxGrid::VisitRow(uint32_t row, uint32_t col0, uint32_t col1, const GeoBox& box, const BoxOf& boxOf,
                       const Visit& visit) const {
  const uint64_t* first = std::lower_bound(keys_.begin(), keys_.end(), Key(row, col0));
  const uint64_t* last = std::upper_bound(first, keys_.end(), Key(row, col1));
  for (const uint64_t* cell = first; cell != last; ++cell) {
    const size_t k = static_cast<size_t>(cell - keys_.begin());
    for (uint32_t j = starts_[k]; j < starts_[k + 1]; ++j) {
      const GeoBox item = boxOf(refs_[j]);
      if (item.Touches(box) && ReferenceCell(item, box) == *cell) visit(refs_[j]);
    }
  }
}

template <typename BoxOf, typename Visit>
void BoxGrid::Query(const GeoBox& box, const BoxOf& boxOf, const Visit& visit) const {
  for (uint32_t i : large_) {
    if (boxOf(i).Touches(box)) visit(i);
  }
  if (keys_.Empty()) return;
  const Cells cells = CellsOf(box);
  const uint32_t columns = ColumnCount();
  for (uint32_t r = 0; r < cells.rows; ++r) {
    const uint32_t row = cells.row0 + r;
    const uint64_t last = static_cast<uint64_t>(cells.col0) + cells.cols - 1;
    if (cells.cols == columns) {
      VisitRow(row, 0, columns - 1, box, boxOf, visit);
    } else if (last < columns) {
      VisitRow(row, cells.col0, static_cast<uint32_t>(last), box, boxOf, visit);
    } else {
      VisitRow(row, cells.col0, columns - 1, box, boxOf, visit);
      VisitRow(row, 0, static_cast<uint32_t>(last - columns), box, boxOf, visit);
    }
  }
}

}  // namespace pelmora::sectors
