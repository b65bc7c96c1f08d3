// What the scope's features share about the targets of a frame: where each
// slot's target was placed, which the altitude filter hid, and the targets
// shown with what their data blocks need. The targets part writes them; the
// conflict alert, declutter and the measuring tools read them.
#pragma once

#include <cstdint>

#include "GdiplusFlat.h"
#include "drawing/GdiObjects.h"
#include "scope/frame/Viewport.h"
#include "traffic/TrafficList.h"

namespace pelmora {

// Aircraft at or below this are on the ground: the scope shows no target
// there, and the conflict alert flies none.
constexpr int32_t kOnGroundFeet = 100;

// Lines of a data block: call sign, altitude, heading, ground speed (three
// without the ground speed in reduced mode).
constexpr int32_t kDataBlockLines = 4;
constexpr int32_t kReducedDataBlockLines = 3;
// The conflict alert's line under them: the time to the closest approach.
constexpr int32_t kCpaLine = kDataBlockLines;

// The symbols about a target's point: a triangle of circumradius 8, apex up,
// for AI traffic (its base this far below the point, half as wide as given),
// a circle for players. Declutter keeps blocks off them.
constexpr float kTriangleApex = 8.0f;
constexpr float kTriangleHalfBase = 6.928f;
constexpr float kTriangleBaseBelow = 4.0f;
constexpr float kCircleRadius = 5.5f;
// A data block's lines lie this many label-font sizes (in points, taken as
// design units) apart.
constexpr float kLineHeightFactor = 1.2f;

// A target that this frame shows, where it is drawn.
struct ShownTarget {
  uint32_t slot;
  gdip::PointF point;
  bool isAi;
  bool picked;
  int band;
  int32_t blockPlace;  // a LabelPlace
  float blockWidth;
  gdip::PointF blockOffset;  // from the symbol, where declutter placed the block
};

// The pen and brush a target is drawn with: its band's, or the alert's.
struct Ink {
  const gdi::PenRecord* pen;
  const gdi::BrushRecord* brush;
};

// Per slot, where the target was last placed (at first the centre), and
// whether this frame's altitude filter hid it.
struct TargetPlaces {
  TargetPlaces() {
    for (gdip::PointF& point : points) point = Viewport::kCentre;
  }
  // The centre for a slot outside the list.
  gdip::PointF At(int32_t slot) const {
    return slot >= 0 && static_cast<uint32_t>(slot) < kTrafficSlots ? points[slot] : Viewport::kCentre;
  }

  gdip::PointF points[kTrafficSlots];
  bool hiddenByFilter[kTrafficSlots] = {};
};

// In ordinary mode the host lists the user's own aircraft first, so slot 0
// is skipped while it holds an AI target; a player in slot 0 (no AI traffic
// listed) is shown.
inline bool SkipsSlot(const TrafficList& traffic, uint32_t slot, bool reducedMode) {
  if (slot != 0 || reducedMode) return false;
  const TrafficTarget* first = traffic.GetTarget(0);
  return first != nullptr && first->Source() == TrafficSource::FsAi;
}

}  // namespace pelmora
