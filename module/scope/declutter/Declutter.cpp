#include "Declutter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/Numeric.h"
#include "scope/tracks/DataBlockText.h"

namespace pelmora {

using namespace gdip;

namespace {

// Data-block texts measured with the label font through the scope's
// graphics object.
class LabelMeasurer final : public TextMeasurer {
 public:
  LabelMeasurer(gdi::GraphicsRecord* graphics, const gdi::FontRecord* font, const gdi::StringFormatRecord* format)
      : graphics_(graphics), font_(font), format_(format) {}
  TextSize Measure(const Char* text, int32_t length) override {
    const RectF box = graphics_->MeasureText(text, length, font_, format_);
    return {box.Width, box.Height};
  }

 private:
  gdi::GraphicsRecord* graphics_;
  const gdi::FontRecord* font_;
  const gdi::StringFormatRecord* format_;
};

// How far a target's symbol reaches from its point, its outline's ink
// included.
SymbolReach ReachOf(const ShownTarget& shown, float ink) {
  return shown.isAi ? SymbolReach{kTriangleHalfBase + ink, kTriangleApex + ink, kTriangleBaseBelow + ink}
                    : SymbolReach{kCircleRadius + ink, kCircleRadius + ink, kCircleRadius + ink};
}

}  // namespace

// A block's box is as high as its lines.
void Declutter::Place(const Scene& scene, ShownTarget* targets, uint32_t count) {
  const ScopeResources& resources = scene.resources;
  const ConflictAlert& alert = scene.alert;
  const gdi::FontRecord* font = resources.labelFont.get();
  const float h = (font != nullptr ? resources.labelFont->Size() : 0.0f) * kLineHeightFactor;
  LabelMeasurer measurer(&scene.element, font, resources.labelFormat.get());
  const int lines = scene.inputs.reducedMode ? kReducedDataBlockLines : kDataBlockLines;
  // A block in conflict has the CPA line under the others.
  const auto heightOf = [&](uint32_t slot) {
    return static_cast<float>(lines - 1 + alert.CpaLines(slot)) * h + textWidths_.LineHeight();
  };
  float largest = 0.0f;
  for (uint32_t i = 0; i < count; ++i) {
    ShownTarget& shown = targets[i];
    shown.blockWidth = BlockWidth(scene, shown.slot, lines, measurer);
    largest = std::max({largest, shown.blockWidth, heightOf(shown.slot)});
  }
  placer_.Begin(largest);

  // Symbols with the ink of their outline. A block's places move out of
  // its own symbol's way where they would reach into it.
  const float ink = std::isfinite(scene.thickness) ? std::fabs(ToFloat(scene.thickness)) * 0.5f : 0.0f;
  for (uint32_t i = 0; i < count; ++i) {
    const PointF p = targets[i].point;
    const SymbolReach reach = ReachOf(targets[i], ink);
    placer_.AddObstacle({p.X - reach.side, p.Y - reach.up, p.X + reach.side, p.Y + reach.down});
  }
  for (uint32_t i = 0; i < count; ++i) {
    ShownTarget& shown = targets[i];
    Track* track = scene.tracks.TrackOf(shown.slot);
    const int32_t kept = track != nullptr ? track->LabelPlace() : -1;
    const SymbolReach reach = ReachOf(shown, ink);
    const float height = heightOf(shown.slot);
    const int32_t cpaLines = alert.CpaLines(shown.slot);
    shown.blockPlace =
        placer_.Place(shown.point, shown.blockWidth, height, h, shown.blockPlace, kept, cpaLines, &reach);
    shown.blockOffset = LabelPlacer::OffsetAt(shown.blockPlace, shown.blockWidth, height, h, cpaLines, &reach);
    if (track != nullptr) track->SetLabelPlace(shown.blockPlace);
  }
}

// The widest line of the slot's data block, measured again only when one
// of its texts may have changed since the slot's last measurement.
float Declutter::BlockWidth(const Scene& scene, uint32_t slot, int32_t lines, TextMeasurer& measurer) {
  const TrafficTarget& target = *scene.traffic.GetTarget(slot);
  MeasuredBlock now = {};
  std::memcpy(now.callsign, target.Callsign(), sizeof now.callsign);
  now.altitudeFeet = target.AltitudeFeet();
  now.heading = target.Heading();
  now.groundSpeed = target.GroundSpeed();
  now.arrow = TrendArrow(scene.tracks, slot, scene.inputs.options.verticalTrend);
  now.cpaSeconds = scene.alert.InConflict(slot) ? scene.alert.CpaSeconds(slot) : -1.0f;
  now.lines = lines;
  MeasuredBlock& last = measuredBlocks_[slot];
  if (last.known && std::strcmp(last.callsign, now.callsign) == 0 && last.altitudeFeet == now.altitudeFeet &&
      std::memcmp(&last.heading, &now.heading, sizeof now.heading) == 0 &&
      std::memcmp(&last.groundSpeed, &now.groundSpeed, sizeof now.groundSpeed) == 0 && last.arrow == now.arrow &&
      std::memcmp(&last.cpaSeconds, &now.cpaSeconds, sizeof now.cpaSeconds) == 0 && last.lines == now.lines) {
    return last.width;
  }
  Char buffer[kBlockLineCapacity];
  for (int line = 0; line < lines; ++line) {
    now.width = std::max(
        now.width, textWidths_.WidthOf(BlockLineText(line, target, now.arrow, buffer, kBlockLineCapacity), measurer));
  }
  if (now.cpaSeconds >= 0.0f) {
    FormatCpaLabel(buffer, kBlockLineCapacity, now.cpaSeconds);
    now.width = std::max(now.width, textWidths_.WidthOf(buffer, measurer));
  }
  now.known = true;
  last = now;
  return now.width;
}

}  // namespace pelmora
