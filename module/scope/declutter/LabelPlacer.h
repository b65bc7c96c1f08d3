// Data-block places around a target's symbol, and the search for a place
// where a block covers no other block and no symbol.
//
// A block's lines are centred on one x and stacked downward, so a place is
// the offset from the symbol's centre to the middle of the block's top edge,
// in line heights. The first four are the LabelPosition draw parameter's.
#pragma once

#include <cstdint>

#include "GdiplusFlat.h"
#include "traffic/TrafficList.h"

namespace pelmora {

enum LabelPlace : int32_t {
  kLabelAtCentre = -1,  // LabelPosition values outside 0 to 4: the block starts at the symbol's centre
  kLabelAbove = 0,
  kLabelBelow = 1,
  kLabelLeft = 2,
  kLabelRight = 3,
  kLabelAboveRight = 4,
  kLabelBelowRight = 5,
  kLabelBelowLeft = 6,
  kLabelAboveLeft = 7,
};
constexpr int32_t kLabelPlaceCount = 8;

// Offset of the block's first line from the symbol's centre for a line
// height h. A block with extraLines under its usual ones grows upward in the
// places above the symbol, so that it still ends clear of it. Any value
// outside the places starts the block at the centre.
gdip::PointF LabelPlaceOffset(int32_t place, float lineHeight, int32_t extraLines = 0);

// An axis-aligned box in design units; boxes that only touch do not overlap.
struct LabelBox {
  float left;
  float top;
  float right;
  float bottom;
};

// How far a symbol's ink reaches from its centre: to either side, up and
// down.
struct SymbolReach {
  float side;
  float up;
  float down;
};

// One frame's placement. Begin, then every symbol as an obstacle, then the
// blocks one by one in drawing order: each goes where it covers nothing
// placed before it and no symbol, when such a place exists. Boxes are kept
// in a grid of cells at least as large as any box, each in the cell of its
// top-left corner; a block's eight places are tested together against the
// boxes near them. Storage is fixed.
class LabelPlacer {
 public:
  static constexpr int32_t kMaxBoxes = 2 * static_cast<int32_t>(kTrafficSlots);  // symbols and blocks

  // largestBoxSize: no box added until the next Begin is wider or higher.
  void Begin(float largestBoxSize);
  void AddObstacle(const LabelBox& box);

  // Places a block of the given size at the symbol: keptPlace first while it
  // is free (a place from an earlier frame, or -1), then firstPlace and the
  // other three LabelPosition places in turn, then the four diagonals; the
  // first free one wins, else the one that overlaps least (by area). Adds
  // the block's box and returns its place.
  // extraLines and own as for OffsetAt.
  int32_t Place(gdip::PointF symbol, float width, float height, float lineHeight, int32_t firstPlace, int32_t keptPlace,
                int32_t extraLines = 0, const SymbolReach* own = nullptr);

  // The offset of a block's first line from its symbol's centre: the
  // place's LabelPlaceOffset, moved out just far enough that the block's
  // box clears the symbol's own ink when own is given (the places above and
  // below move up and down, left and right move aside).
  static gdip::PointF OffsetAt(int32_t place, float width, float height, float lineHeight, int32_t extraLines = 0,
                               const SymbolReach* own = nullptr);
  static LabelBox BoxAt(gdip::PointF symbol, int32_t place, float width, float height, float lineHeight,
                        int32_t extraLines = 0, const SymbolReach* own = nullptr);

 private:
  static constexpr int32_t kGridCells = 64;        // per axis
  static constexpr float kGridHalfSpan = 1024.0f;  // the grid covers -1024 to 1024 on both axes
  static constexpr float kSmallestCell = 32.0f;

  int32_t CellOf(float coordinate) const;
  // Each place's total overlap (area) with the boxes added so far.
  void Overlaps(const LabelBox (&places)[kLabelPlaceCount], float (&areas)[kLabelPlaceCount]) const;
  // Whether Overlaps would find no area for this box; false for a box with
  // a side that is not finite.
  bool Free(const LabelBox& box) const;
  void Add(const LabelBox& box);

  float cellSize_ = kSmallestCell;
  float cellsPerUnit_ = 1.0f / kSmallestCell;
  int32_t cellsPerAxis_ = kGridCells;
  // The widest and highest box added since Begin: how far left of and above
  // a region the corners of boxes that reach into it may lie.
  float widest_ = 0.0f;
  float highest_ = 0.0f;
  LabelBox boxes_[kMaxBoxes] = {};
  int32_t boxCount_ = 0;
  // Per cell its first box, per box the next box of its cell; -1 ends.
  int16_t cellFirst_[kGridCells * kGridCells] = {};
  int16_t boxNext_[kMaxBoxes] = {};
};

}  // namespace pelmora
