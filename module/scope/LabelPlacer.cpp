#include "scope/LabelPlacer.h"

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

float OverlapArea(const LabelBox& a, const LabelBox& b) {
  const float width = std::min(a.right, b.right) - std::max(a.left, b.left);
  const float height = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
  return width > 0.0f && height > 0.0f ? width * height : 0.0f;
}

}  // namespace

gdip::PointF LabelPlaceOffset(int32_t place, float h, int32_t extraLines) {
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

LabelBox LabelPlacer::BoxAt(gdip::PointF symbol, int32_t place, float width, float height, float lineHeight,
                            int32_t extraLines) {
  const gdip::PointF offset = LabelPlaceOffset(place, lineHeight, extraLines);
  const float centreX = symbol.X + offset.X;
  const float top = symbol.Y + offset.Y;
  return {centreX - width * 0.5f, top, centreX + width * 0.5f, top + height};
}

void LabelPlacer::Begin(float largestBoxSize) {
  cellSize = std::max(kSmallestCell, std::isfinite(largestBoxSize) ? largestBoxSize : kSmallestCell);
  cellsPerAxis = std::min(kGridCells, static_cast<int32_t>(std::ceil(2.0f * kGridHalfSpan / cellSize)));
  std::fill(std::begin(cellFirst), std::end(cellFirst), int16_t{-1});
  boxCount = 0;
  entryCount = 0;
}

// Coordinates outside the grid (and NaN) fall into its edge cells.
int32_t LabelPlacer::CellOf(float coordinate) const {
  const float cell = std::floor((coordinate + kGridHalfSpan) / cellSize);
  if (!(cell > 0.0f)) return 0;
  return std::min(static_cast<int32_t>(std::min(cell, 1e6f)), cellsPerAxis - 1);
}

void LabelPlacer::AddObstacle(const LabelBox& box) { Add(box); }

void LabelPlacer::Add(const LabelBox& box) {
  if (boxCount >= kMaxBoxes) return;
  const int32_t id = boxCount++;
  boxes[id] = box;
  boxQuery[id] = query;
  const int32_t left = CellOf(box.left);
  const int32_t right = CellOf(box.right);
  const int32_t bottom = CellOf(box.bottom);
  for (int32_t row = CellOf(box.top); row <= bottom; ++row) {
    for (int32_t column = left; column <= right; ++column) {
      // Four cells per box at most while boxes are no larger than a cell.
      if (entryCount >= kMaxEntries) return;
      const int32_t cell = row * cellsPerAxis + column;
      entryBox[entryCount] = static_cast<int16_t>(id);
      entryNext[entryCount] = cellFirst[cell];
      cellFirst[cell] = static_cast<int16_t>(entryCount);
      ++entryCount;
    }
  }
}

float LabelPlacer::Overlap(const LabelBox& box, float enough) {
  ++query;
  float total = 0.0f;
  const int32_t left = CellOf(box.left);
  const int32_t right = CellOf(box.right);
  const int32_t bottom = CellOf(box.bottom);
  for (int32_t row = CellOf(box.top); row <= bottom; ++row) {
    for (int32_t column = left; column <= right; ++column) {
      for (int32_t entry = cellFirst[row * cellsPerAxis + column]; entry >= 0; entry = entryNext[entry]) {
        const int32_t id = entryBox[entry];
        if (boxQuery[id] == query) continue;
        boxQuery[id] = query;
        total += OverlapArea(box, boxes[id]);
        if (total >= enough) return total;
      }
    }
  }
  return total;
}

int32_t LabelPlacer::Place(gdip::PointF symbol, float width, float height, float lineHeight, int32_t firstPlace,
                           int32_t keptPlace, int32_t extraLines) {
  int32_t order[kLabelPlaceCount + 1];
  int32_t count = 0;
  if (keptPlace >= 0 && keptPlace < kLabelPlaceCount) order[count++] = keptPlace;
  const int32_t first = firstPlace >= 0 && firstPlace < 4 ? firstPlace : kLabelBelow;
  for (int32_t i = 0; i < 4; ++i) order[count++] = (first + i) % 4;
  for (int32_t place = 4; place < kLabelPlaceCount; ++place) order[count++] = place;

  // One pass: the first free place wins; else the one that overlaps least,
  // the earliest of equals.
  int32_t chosen = -1;
  float least = INFINITY;
  for (int32_t i = 0; i < count; ++i) {
    const float overlap = Overlap(BoxAt(symbol, order[i], width, height, lineHeight, extraLines), least);
    if (overlap == 0.0f) {
      chosen = order[i];
      break;
    }
    if (overlap < least) {
      least = overlap;
      chosen = order[i];
    }
  }
  if (chosen < 0) chosen = first;  // only when every overlap is NaN
  Add(BoxAt(symbol, chosen, width, height, lineHeight, extraLines));
  return chosen;
}

}  // namespace pelmora
