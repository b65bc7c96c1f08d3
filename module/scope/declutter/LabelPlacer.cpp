#include "LabelPlacer.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace pelmora {

namespace {

// The LabelPosition places: above starts 5.5 line heights up, below one line
// height down, left and right are centred 3.5 line heights aside and start
// two line heights up. A diagonal combines the sideways offset of left or
// right with the height of above or below.
constexpr float kAboveLines = -5.5f;
constexpr float kBelowLines = 1.0f;
constexpr float kSideLines = 3.5f;
constexpr float kSideTopLines = -2.0f;
// Air between a block and its own symbol where the block had to move clear
// of it: more than the rounding of the sums that place either box.
constexpr float kSymbolClearance = 1.0f;

// Inline in the placer's loop over the eight places.
inline gdip::PointF UsualOffset(int32_t place, float h, int32_t extraLines) {
  const float above = (kAboveLines - static_cast<float>(extraLines)) * h;
  switch (place) {
    case kLabelAbove: return {0.0f, above};
    case kLabelBelow: return {0.0f, kBelowLines * h};
    // 7 half line heights, as the left and right places have always been.
    case kLabelLeft: return {-7.0f * (h * 0.5f), kSideTopLines * h};
    case kLabelRight: return {7.0f * (h * 0.5f), kSideTopLines * h};
    case kLabelAboveRight: return {kSideLines * h, above};
    case kLabelBelowRight: return {kSideLines * h, kBelowLines * h};
    case kLabelBelowLeft: return {-kSideLines * h, kBelowLines * h};
    case kLabelAboveLeft: return {-kSideLines * h, above};
    default: return {0.0f, 0.0f};
  }
}

inline gdip::PointF ClearOffset(int32_t place, float width, float height, float h, int32_t extraLines,
                                const SymbolReach* own) {
  gdip::PointF offset = UsualOffset(place, h, extraLines);
  if (own == nullptr) return offset;
  switch (place) {
    case kLabelAbove:
    case kLabelAboveRight:
    case kLabelAboveLeft: offset.Y = std::min(offset.Y, -(own->up + kSymbolClearance) - height); break;
    case kLabelBelow:
    case kLabelBelowRight:
    case kLabelBelowLeft: offset.Y = std::max(offset.Y, own->down + kSymbolClearance); break;
    case kLabelLeft: offset.X = std::min(offset.X, -(own->side + kSymbolClearance) - width * 0.5f); break;
    case kLabelRight: offset.X = std::max(offset.X, own->side + kSymbolClearance + width * 0.5f); break;
    default: break;
  }
  return offset;
}

}  // namespace

gdip::PointF LabelPlaceOffset(int32_t place, float h, int32_t extraLines) { return UsualOffset(place, h, extraLines); }

gdip::PointF LabelPlacer::OffsetAt(int32_t place, float width, float height, float h, int32_t extraLines,
                                   const SymbolReach* own) {
  return ClearOffset(place, width, height, h, extraLines, own);
}

LabelBox LabelPlacer::BoxAt(gdip::PointF symbol, int32_t place, float width, float height, float lineHeight,
                            int32_t extraLines, const SymbolReach* own) {
  const gdip::PointF offset = ClearOffset(place, width, height, lineHeight, extraLines, own);
  const float centreX = symbol.X + offset.X;
  const float top = symbol.Y + offset.Y;
  return {centreX - width * 0.5f, top, centreX + width * 0.5f, top + height};
}

void LabelPlacer::Begin(float largestBoxSize) {
  cellSize_ = std::max(kSmallestCell, std::isfinite(largestBoxSize) ? largestBoxSize : kSmallestCell);
  cellsPerUnit_ = 1.0f / cellSize_;
  cellsPerAxis_ = std::min(kGridCells, static_cast<int32_t>(std::ceil(2.0f * kGridHalfSpan / cellSize_)));
  std::fill(cellFirst_, cellFirst_ + cellsPerAxis_ * cellsPerAxis_, int16_t{-1});
  boxCount_ = 0;
  widest_ = 0.0f;
  highest_ = 0.0f;
}

// Coordinates outside the grid (and NaN) fall into its edge cells. Positive
// values truncate as floor does.
int32_t LabelPlacer::CellOf(float coordinate) const {
  const float cell = (coordinate + kGridHalfSpan) * cellsPerUnit_;
  if (!(cell > 0.0f)) return 0;
  return cell < static_cast<float>(cellsPerAxis_ - 1) ? static_cast<int32_t>(cell) : cellsPerAxis_ - 1;
}

void LabelPlacer::AddObstacle(const LabelBox& box) { Add(box); }

void LabelPlacer::Add(const LabelBox& box) {
  if (boxCount_ >= kMaxBoxes) return;
  const int32_t id = boxCount_++;
  boxes_[id] = box;
  widest_ = std::max(widest_, box.right - box.left);
  highest_ = std::max(highest_, box.bottom - box.top);
  const int32_t cell = CellOf(box.top) * cellsPerAxis_ + CellOf(box.left);
  boxNext_[id] = cellFirst_[cell];
  cellFirst_[cell] = static_cast<int16_t>(id);
}

// The boxes that reach into the region all eight places span have their
// top-left corners at most one box width left of it and one box height
// above it; only those that reach into the region are held against the
// places, all eight at once (edges side by side, so that the compiler can
// work on several places per instruction).
void LabelPlacer::Overlaps(const LabelBox (&places)[kLabelPlaceCount], float (&areas)[kLabelPlaceCount]) const {
  float left[kLabelPlaceCount], top[kLabelPlaceCount], right[kLabelPlaceCount], bottom[kLabelPlaceCount];
  LabelBox reach = places[0];
  for (int32_t place = 0; place < kLabelPlaceCount; ++place) {
    const LabelBox& p = places[place];
    left[place] = p.left, top[place] = p.top, right[place] = p.right, bottom[place] = p.bottom;
    reach = {std::min(reach.left, p.left), std::min(reach.top, p.top), std::max(reach.right, p.right),
             std::max(reach.bottom, p.bottom)};
    areas[place] = 0.0f;
  }
  const int32_t lastRow = CellOf(reach.bottom);
  const int32_t lastColumn = CellOf(reach.right);
  const int32_t firstColumn = CellOf(reach.left - widest_);
  for (int32_t row = CellOf(reach.top - highest_); row <= lastRow; ++row) {
    for (int32_t column = firstColumn; column <= lastColumn; ++column) {
      for (int32_t id = cellFirst_[row * cellsPerAxis_ + column]; id >= 0; id = boxNext_[id]) {
        const LabelBox b = boxes_[id];
        if (!(b.left < reach.right && reach.left < b.right && b.top < reach.bottom && reach.top < b.bottom)) continue;
        for (int32_t place = 0; place < kLabelPlaceCount; ++place) {
          const float width = std::min(right[place], b.right) - std::max(left[place], b.left);
          const float height = std::min(bottom[place], b.bottom) - std::max(top[place], b.top);
          areas[place] += std::max(0.0f, width) * std::max(0.0f, height);
        }
      }
    }
  }
}

// Whether a box covers none of the boxes added so far, so that Overlaps
// would find no area for it: a quick answer for the kept place, which in a
// steady picture is mostly still free. A box that covers another only by
// an area too small for a float is answered "not free", and then measured
// as before. Only finite boxes are answered; the search reaches a unit
// further left and up for the rounding of the corners' sums.
bool LabelPlacer::Free(const LabelBox& box) const {
  if (!(std::isfinite(box.left) && std::isfinite(box.top) && std::isfinite(box.right) && std::isfinite(box.bottom))) {
    return false;
  }
  const int32_t lastRow = CellOf(box.bottom);
  const int32_t lastColumn = CellOf(box.right);
  const int32_t firstColumn = CellOf(box.left - widest_ - 1.0f);
  for (int32_t row = CellOf(box.top - highest_ - 1.0f); row <= lastRow; ++row) {
    for (int32_t column = firstColumn; column <= lastColumn; ++column) {
      for (int32_t id = cellFirst_[row * cellsPerAxis_ + column]; id >= 0; id = boxNext_[id]) {
        const LabelBox& b = boxes_[id];
        if (b.left < box.right && box.left < b.right && b.top < box.bottom && box.top < b.bottom) return false;
      }
    }
  }
  return true;
}

int32_t LabelPlacer::Place(gdip::PointF symbol, float width, float height, float lineHeight, int32_t firstPlace,
                           int32_t keptPlace, int32_t extraLines, const SymbolReach* own) {
  // The kept place comes first in the order: while it is free, the other
  // places need no look.
  if (keptPlace >= 0 && keptPlace < kLabelPlaceCount) {
    const LabelBox kept = BoxAt(symbol, keptPlace, width, height, lineHeight, extraLines, own);
    if (Free(kept)) {
      Add(kept);
      return keptPlace;
    }
  }
  int32_t order[kLabelPlaceCount + 1];
  int32_t count = 0;
  if (keptPlace >= 0 && keptPlace < kLabelPlaceCount) order[count++] = keptPlace;
  const int32_t first = firstPlace >= 0 && firstPlace < 4 ? firstPlace : kLabelBelow;
  for (int32_t i = 0; i < 4; ++i) order[count++] = (first + i) % 4;
  for (int32_t place = 4; place < kLabelPlaceCount; ++place) order[count++] = place;

  LabelBox places[kLabelPlaceCount];
  for (int32_t place = 0; place < kLabelPlaceCount; ++place) {
    places[place] = BoxAt(symbol, place, width, height, lineHeight, extraLines, own);
  }
  float areas[kLabelPlaceCount];
  Overlaps(places, areas);

  int32_t chosen = -1;
  for (int32_t i = 0; i < count && chosen < 0; ++i) {
    if (areas[order[i]] == 0.0f) chosen = order[i];
  }
  if (chosen < 0) {
    float least = INFINITY;
    for (int32_t i = 0; i < count; ++i) {
      if (areas[order[i]] < least) {
        least = areas[order[i]];
        chosen = order[i];
      }
    }
  }
  if (chosen < 0) chosen = first;  // only when every overlap is NaN
  Add(places[chosen]);
  return chosen;
}

}  // namespace pelmora
