// The map under the traffic: the layers Pelmora_Map asks for (MapLayers),
// drawn after the clear and before the rings, placed by the targets' own
// projection and turned with heading-up. A frame visits only what the index
// finds around the own aircraft, at the level of detail for its scale, and
// leaves out in design units what cannot reach the element; each ink's
// lines and symbols go to GDI+ as one path (one fill per ink for regions),
// and names go last, a few per frame.
//
// The path buffers grow to what the busiest frame needed and keep that
// room, so that the steady state allocates nothing.
#pragma once

#include <cstdint>
#include <memory>

#include "MapAnchor.h"
#include "MapInks.h"
#include "MapPlacement.h"
#include "drawing/GdiObjects.h"
#include "drawing/ScopeResources.h"
#include "scope/frame/FrameInputs.h"
#include "scope/frame/GeoProjection.h"
#include "scope/frame/Viewport.h"
#include "sectors/MapLoader.h"

namespace pelmora {

// The figures of one ink's path: points and their types, and where the
// last figure ended, so that a segment that starts there goes on with it.
struct PathBuffer {
  explicit PathBuffer(sectors::MemoryBudget& budget) : points(budget), types(budget) {}
  void Clear() {
    points.Clear();
    types.Clear();
    open = false;
  }
  void Add(gdip::PointF p, uint8_t type);
  // The last figure is closed (a symbol, a region).
  void Close();

  sectors::FlatArray<gdip::PointF> points;
  sectors::FlatArray<uint8_t> types;
  bool open = false;  // the last figure ends at lastEnd and may go on
  sectors::GeoPoint lastEnd;
  gdip::PointF lastPoint = {0.0f, 0.0f};
};

class MapLayer final : sectors::SegmentVisitor,
                       sectors::EntryVisitor<sectors::Symbol>,
                       sectors::EntryVisitor<sectors::Runway>,
                       sectors::EntryVisitor<sectors::RegionShape>,
                       sectors::EntryVisitor<sectors::Label> {
 public:
  struct Scene {
    const FrameInputs& inputs;
    const Viewport& viewport;
    const ScopeResources& resources;
  };

  // At most this many names a frame; fixes' names only at scales of at
  // most kFixNamesNmPerUnit.
  static constexpr int kMostNames = 24;
  // What thins the map at long range goes by NM a design unit, the unit
  // symbols and names are drawn in, so that an element twice the size
  // shows the same map twice as large, not a more crowded one.
  static constexpr double kFixNamesNmPerUnit = 0.06;
  // Fixes' symbols too go at scales coarser than this, where thousands of
  // them would cover the scope (a national map at 150 NM).
  static constexpr double kFixSymbolsNmPerUnit = 0.25;
  // Airways, SIDs and STARs go at scales coarser than this: a national
  // airway web at 100 NM lays more line than the element has pixels, and
  // costs GDI+ tens of milliseconds to stroke.
  static constexpr double kProceduresNmPerUnit = 0.125;
  // A long segment's great circle bows out of its latitude-longitude box:
  // the query box is grown by this much.
  static constexpr double kBowNm = 5.0;
  // Centreline ticks only where 5 NM spans at least 10 pixels.
  static constexpr double kTicksNmPerPixel = 0.5;

  MapLayer();
  MapLayer(const MapLayer&) = delete;
  MapLayer& operator=(const MapLayer&) = delete;

  // Whether this frame shows the map.
  static bool Shows(const FrameInputs& inputs);
  // Where this frame's map is placed from (see MapAnchor); call once a
  // frame that shows the map, before Draw.
  const OwnPosition& Follow(const FrameInputs& inputs, const Viewport& viewport) {
    return anchor_.Follow(inputs.own, viewport.UnitsPerNm());
  }
  const OwnPosition& Anchor() const { return anchor_.At(); }
  bool Lasting() const { return anchor_.Lasting(); }
  // The layers of inputs.options.mapLayers onto the element, placed from
  // the anchor Follow gave. The pens and
  // brushes are made on the first call.
  void Draw(gdi::GraphicsRecord& element, const Scene& scene, const sectors::LoadedMap& map);

 private:
  struct Name {
    gdip::PointF at;
    sectors::TextRef text;
    int ink;
  };
  // Names are drawn by rank: airports, navaids, labels, fixes; the first
  // kNameCandidates of each rank that may reach the element are kept.
  static constexpr int kRanks = 4;
  static constexpr int kNameCandidates = 64;

  bool BeginFrame(const Scene& scene, const sectors::LoadedMap& map);
  void Collect(const sectors::LoadedMap& map);
  void CollectEverything(const sectors::LoadedMap& map);
  void Flush(gdi::GraphicsRecord& element);
  void DrawNames(gdi::GraphicsRecord& element, const Scene& scene);

  // A position in scope coordinates, turned with the scope; false when the
  // projection cannot place it.
  bool Place(sectors::GeoPoint p, gdip::PointF& point);
  bool MayTouch(const DesignBox& box) const { return cull_->MayTouch(box); }
  void AddSymbolShape(PathBuffer& path, gdip::PointF p, sectors::SymbolKind kind);
  void AddCentreline(PathBuffer& path, gdip::PointF end, gdip::PointF away);
  void AddLine(PathBuffer& path, gdip::PointF a, gdip::PointF b);
  void AddName(gdip::PointF at, sectors::TextRef text, int ink, int rank);
  DesignBox NameBox(gdip::PointF at, uint32_t characters) const;

  bool Wants(const sectors::SegmentRun& run) override;
  void Run(const sectors::SegmentRun& run) override;
  void Visit(const sectors::Segment& segment) override;
  void Visit(const sectors::Symbol& symbol) override;
  void Visit(const sectors::Runway& runway) override;
  void Visit(const sectors::RegionShape& shape) override;
  void Visit(const sectors::Label& label) override;

  sectors::MemoryBudget budget_;  // first: the buffers charge it
  const SineCosineTable& trig_;
  MapInks inks_;
  // Null where no room could be had: that ink is then not drawn.
  std::unique_ptr<PathBuffer> lines_[MapInks::kInks];
  std::unique_ptr<PathBuffer> fills_[MapInks::kInks];
  Name names_[kRanks][kNameCandidates] = {};
  int nameCounts_[kRanks] = {};
  float nameEm_ = 0.0f;  // the label font's em in design units, this frame

  MapAnchor anchor_;
  // This frame's placing.
  const sectors::SectorMap* map_ = nullptr;
  sectors::GeoPoint ownAt_;
  ScopeProjection projection_;
  ScopeRotation rotation_;
  const CullWindow* cull_ = nullptr;
  // Lines are cut to the cull window's reach grown by this much, so that
  // their ends and joins lie well outside the element.
  static constexpr float kClipMarginUnits = 16.0f;
  DesignBox clip_ = {};
  float unitsPerNm_ = 0.0f;
  int32_t layers_ = 0;
  double nmPerPixel_ = 0.0;
  double nmPerUnit_ = 0.0;
  // The current run's: drawn or not, and its ink.
  bool runWanted_ = false;
  int runInk_ = kInkNoColour;
  // Positions placed this frame, by a hash of the position: airways and
  // runways meet at the same fixes and ends again and again. An entry is
  // this frame's when its frame number is.
  struct Placed {
    sectors::GeoPoint at;
    gdip::PointF point;
    uint32_t frame;
    bool ok;
  };
  static constexpr int kPlacedShift = 11;
  Placed placed_[1 << kPlacedShift] = {};
  uint32_t frame_ = 0;
};

}  // namespace pelmora
