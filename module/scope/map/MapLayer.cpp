#include "MapLayer.h"

#include <cmath>
#include <initializer_list>
#include <new>
#include <string_view>

#include "MapPlacement.h"
#include "MapReach.h"
#include "MapSource.h"
#include "scope/frame/Culling.h"

namespace pelmora {

using namespace gdip;
using sectors::GeoPoint;

namespace {

// The path buffers' room, together: far beyond what the densest frame of a
// full map needs (32 MiB of map, a sixth of it on the element at once).
constexpr size_t kBufferLimitBytes = size_t{64} << 20;

// The element's corner lies this many ranges from the centre: what a
// turned scope can show.
constexpr double kCornerInRanges = 1.5124;

// Symbols, in design units about their position.
constexpr float kFixRadius = 6.0f;
constexpr float kVorRadius = 7.0f;
constexpr float kNdbHalf = 4.5f;
constexpr float kAirportRadius = 6.0f;
constexpr float kSymbolReach = 8.0f;
// Centreline ticks at 5 and 10 NM, this far to each side.
constexpr float kTickHalfUnits = 6.0f;
// Names start right of the symbol; a name's box for keeping names apart.
constexpr float kNameOffsetUnits = 9.0f;
constexpr float kCharacterEms = 0.6f;
constexpr int kNameCharacters = 24;

int32_t LayerOf(sectors::LineKind kind) {
  switch (kind) {
    case sectors::LineKind::Geo:
    case sectors::LineKind::Artcc:
    case sectors::LineKind::ArtccHigh:
    case sectors::LineKind::ArtccLow: return kMapLines;
    default: return kMapProcedures;
  }
}

int32_t LayerOf(sectors::SymbolKind kind) {
  switch (kind) {
    case sectors::SymbolKind::Airport: return kMapAirports;
    case sectors::SymbolKind::Fix: return kMapFixes;
    default: return kMapNavaids;
  }
}

int InkOf(sectors::SymbolKind kind) {
  switch (kind) {
    case sectors::SymbolKind::Airport: return kInkAirport;
    case sectors::SymbolKind::Vor: return kInkVor;
    case sectors::SymbolKind::Ndb: return kInkNdb;
    default: return kInkFix;
  }
}

int RankOf(sectors::SymbolKind kind) {
  switch (kind) {
    case sectors::SymbolKind::Airport: return 0;
    case sectors::SymbolKind::Fix: return 3;
    default: return 1;
  }
}

// The name as GDI+ text, cut to kNameCharacters; bytes beyond ASCII show
// as '?'. Its length.
int NameText(std::string_view bytes, Char (&text)[kNameCharacters + 1]) {
  int length = 0;
  for (; length < kNameCharacters && length < static_cast<int>(bytes.size()); ++length) {
    const unsigned char c = static_cast<unsigned char>(bytes[static_cast<size_t>(length)]);
    text[length] = static_cast<Char>(c < 0x80 ? c : '?');
  }
  text[length] = 0;
  return length;
}

// The part of the line from a to b inside box (Liang and Barsky's
// clipping); false when none of it is. GDI+ strokes a line's length outside
// the element too: an airway or a centreline at short range lies mostly
// there.
bool ClipToBox(PointF& a, PointF& b, const DesignBox& box) {
  const float dx = b.X - a.X, dy = b.Y - a.Y;
  float enter = 0.0f, leave = 1.0f;
  const float towards[4] = {-dx, dx, -dy, dy};
  const float room[4] = {a.X - box.left, box.right - a.X, a.Y - box.top, box.bottom - a.Y};
  for (int side = 0; side < 4; ++side) {
    if (towards[side] == 0.0f) {
      if (room[side] < 0.0f) return false;
      continue;
    }
    const float t = room[side] / towards[side];
    if (towards[side] < 0.0f) {
      enter = Larger(enter, t);
    } else {
      leave = Smaller(leave, t);
    }
  }
  if (enter > leave) return false;
  const PointF from = a;
  if (enter > 0.0f) a = {from.X + dx * enter, from.Y + dy * enter};
  if (leave < 1.0f) b = {from.X + dx * leave, from.Y + dy * leave};
  return true;
}

bool Overlaps(const DesignBox& a, const DesignBox& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

void PathBuffer::Add(PointF p, uint8_t type) {
  if (!points.Push(p)) return;
  if (!types.Push(type)) points.PopBack();
}

void PathBuffer::Close() {
  if (!types.Empty()) types.Back() = static_cast<uint8_t>(types.Back() | PathPointTypeCloseSubpath);
  open = false;
}

MapLayer::MapLayer() : budget_(kBufferLimitBytes), trig_(SineCosineTable::Once()) {
  for (int i = 0; i < MapInks::kInks; ++i) {
    lines_[i].reset(new (std::nothrow) PathBuffer(budget_));
    fills_[i].reset(new (std::nothrow) PathBuffer(budget_));
  }
}

bool MapLayer::Shows(const FrameInputs& inputs) { return inputs.options.mapLayers != 0 && SectorMapInUse() != nullptr; }

void MapLayer::Draw(gdi::GraphicsRecord& element, const Scene& scene, const sectors::LoadedMap& map) {
  if (!BeginFrame(scene, map)) return;
  inks_.Prepare(map.map);
  if (CullingOn()) {
    Collect(map);
  } else {
    CollectEverything(map);
  }
  Flush(element);
  DrawNames(element, scene);
}

// The frame's placing, from the anchor; false when its position or the
// scale cannot place anything.
bool MapLayer::BeginFrame(const Scene& scene, const sectors::LoadedMap& map) {
  const OwnPosition& own = anchor_.At();
  unitsPerNm_ = scene.viewport.UnitsPerNm();
  const float pixelsPerUnit = scene.viewport.Transform().scaleY;
  if (!(std::fabs(own.latitude) <= 90.0 && std::fabs(own.longitude) <= 360.0 && unitsPerNm_ > 0.0f &&
        std::isfinite(unitsPerNm_) && pixelsPerUnit > 0.0f && std::isfinite(pixelsPerUnit))) {
    return false;
  }
  map_ = &map.map;
  ownAt_ = sectors::PointFromDegrees(own.latitude, own.longitude);
  projection_ = ScopeProjection(own, unitsPerNm_);
  rotation_ = scene.inputs.rotation;
  cull_ = &scene.viewport.Cull();
  const DesignBox& reach = cull_->Reach();
  clip_ = {reach.left - kClipMarginUnits, reach.top - kClipMarginUnits, reach.right + kClipMarginUnits,
           reach.bottom + kClipMarginUnits};
  layers_ = scene.inputs.options.mapLayers;
  nmPerPixel_ = 1.0 / (static_cast<double>(unitsPerNm_) * pixelsPerUnit);
  nmPerUnit_ = 1.0 / static_cast<double>(unitsPerNm_);
  // Frame 0 is no frame's: the entries start with it.
  if (++frame_ == 0) frame_ = 1;
  for (int& count : nameCounts_) count = 0;
  nameEm_ = 0.0f;
  if (layers_ & (kMapAirports | kMapNavaids | kMapFixes | kMapLabels)) {
    gdi::FontRecord* font = scene.resources.labelFont.get();
    nameEm_ = EmDesignUnits(font != nullptr ? font->Size() : 0.0f, scene.viewport.DpiY());
  }
  for (int i = 0; i < MapInks::kInks; ++i) {
    if (lines_[i]) lines_[i]->Clear();
    if (fills_[i]) fills_[i]->Clear();
  }
  return true;
}

// What the index finds around the anchor, grown by a great circle's bow:
// lines over what the element shows, symbols and labels, whose names reach
// far to one side, over the circle through a turned scope's corners (and
// lines too where the element's border cannot bound them).
void MapLayer::Collect(const sectors::LoadedMap& map) {
  const double rangeNm = Viewport::kDesignHeight * 0.5 / unitsPerNm_;
  const sectors::GeoBox box = sectors::BoxAround(ownAt_, rangeNm * kCornerInRanges + kBowNm);
  sectors::GeoBox lines = box;  // left as it is where no box can be had
  LatLonBoxOver(anchor_.At(), unitsPerNm_, clip_, rotation_, kBowNm, lines);
  if (layers_ & kMapLines) map.index.VisitRegions(lines, nmPerPixel_, *this);
  if (layers_ & (kMapLines | kMapProcedures)) map.index.VisitSegments(lines, nmPerPixel_, *this);
  if (layers_ & kMapRunways) map.index.VisitRunways(lines, *this);
  if (layers_ & (kMapAirports | kMapNavaids | kMapFixes)) {
    map.index.VisitSymbols(box, *this, (layers_ & kMapFixes) != 0 && nmPerUnit_ <= kFixSymbolsNmPerUnit);
  }
  if (layers_ & kMapLabels) map.index.VisitLabels(box, *this);
}

// The flavour built without culling draws every entry as read, for
// comparing pictures with the index's and the levels' choice.
void MapLayer::CollectEverything(const sectors::LoadedMap& map) {
  const sectors::SectorMap& m = map.map;
  if (layers_ & kMapLines) {
    for (const sectors::Region& region : m.Regions()) {
      Visit(sectors::RegionShape{&region, m.RegionPoints().Data() + region.first, region.count});
    }
  }
  for (const sectors::SegmentRun& run : m.Runs()) {
    Run(run);
    for (uint32_t i = 0; i < run.count; ++i) Visit(m.Segments()[run.first + i]);
  }
  if (layers_ & kMapRunways) {
    for (const sectors::Runway& runway : m.Runways()) Visit(runway);
  }
  for (const sectors::Symbol& symbol : m.Symbols()) Visit(symbol);
  if (layers_ & kMapLabels) {
    for (const sectors::Label& label : m.Labels()) Visit(label);
  }
}

bool MapLayer::Place(GeoPoint p, PointF& point) {
  const uint32_t hash = (static_cast<uint32_t>(p.lat) * 0x9E3779B1u) ^ (static_cast<uint32_t>(p.lon) * 0x85EBCA77u);
  Placed& entry = placed_[hash >> (32 - kPlacedShift)];
  if (entry.frame != frame_ || entry.at != p) {
    entry.frame = frame_;
    entry.at = p;
    entry.ok = trig_.Place(projection_, ownAt_, p, entry.point);
    if (entry.ok) entry.point = rotation_.Turned(entry.point);
  }
  point = entry.point;
  return entry.ok;
}

// A layer left out, or thinned out at this range, is not even looked up.
bool MapLayer::Wants(const sectors::SegmentRun& run) {
  const int32_t layer = LayerOf(run.kind);
  return (layers_ & layer) != 0 && (layer != kMapProcedures || nmPerUnit_ <= kProceduresNmPerUnit);
}

void MapLayer::Run(const sectors::SegmentRun& run) {
  runWanted_ = Wants(run);
  runInk_ = inks_.InkOf(run.colour);
}

// A segment that starts where its ink's last one ended goes on with that
// figure; one that cannot reach the element ends it. Placed points are
// numbers, so their bounds need no check for NaN.
void MapLayer::Visit(const sectors::Segment& segment) {
  PathBuffer* path = lines_[runInk_].get();
  if (!runWanted_ || path == nullptr) return;
  const bool goesOn = path->open && path->lastEnd == segment.a;
  PointF a = path->lastPoint;
  PointF b;
  if ((!goesOn && !Place(segment.a, a)) || !Place(segment.b, b) ||
      !MayTouch(CornerBounds(a.X, a.Y, b.X, b.Y, MapInks::kPenWidth))) {
    path->open = false;
    return;
  }
  PointF from = a, to = b;
  if (!ClipToBox(from, to, clip_)) {
    path->open = false;
    return;
  }
  const bool cutBefore = from.X != a.X || from.Y != a.Y;
  if (!goesOn || cutBefore) path->Add(from, PathPointTypeStart);
  path->Add(to, PathPointTypeLine);
  path->open = to.X == b.X && to.Y == b.Y;  // a line cut short ends its figure
  path->lastEnd = segment.b;
  path->lastPoint = b;
}

// A region's outline placed whole, or not at all.
void MapLayer::Visit(const sectors::RegionShape& shape) {
  PathBuffer* path = fills_[inks_.InkOf(shape.region->colour)].get();
  if (path == nullptr || shape.count < 3) return;
  const size_t first = path->points.Size();
  DesignBox box = {INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (uint32_t i = 0; i < shape.count; ++i) {
    PointF p;
    if (!Place(shape.points[i], p)) break;
    box = {Smaller(box.left, p.X), Smaller(box.top, p.Y), Larger(box.right, p.X), Larger(box.bottom, p.Y)};
    path->Add(p, i == 0 ? PathPointTypeStart : PathPointTypeLine);
  }
  if (path->points.Size() - first != shape.count || !MayTouch(box)) {
    path->points.Resize(first);
    path->types.Resize(first);
    return;
  }
  path->Close();
}

// The runway between its ends, and from each end whose heading the file
// gives a centreline away from the other end, along the line of the two.
void MapLayer::Visit(const sectors::Runway& runway) {
  PathBuffer* path = lines_[kInkRunway].get();
  PointF ends[2];
  if (path == nullptr || !Place(runway.ends[0], ends[0]) || !Place(runway.ends[1], ends[1])) return;
  const float reach = static_cast<float>(sectors::MapIndex::kCentrelineNm) * unitsPerNm_ + kTickHalfUnits;
  const DesignBox box = {Smaller(ends[0].X, ends[1].X) - reach, Smaller(ends[0].Y, ends[1].Y) - reach,
                         Larger(ends[0].X, ends[1].X) + reach, Larger(ends[0].Y, ends[1].Y) + reach};
  if (!MayTouch(box)) return;
  AddLine(*path, ends[0], ends[1]);
  path->open = false;
  for (int i = 0; i < 2; ++i) {
    if (runway.headingDegrees[i] != 0)
      AddCentreline(*path, ends[i], {ends[i].X - ends[1 - i].X, ends[i].Y - ends[1 - i].Y});
  }
}

// 10 NM from the end along `away`, ticked across at 5 and 10 NM.
void MapLayer::AddCentreline(PathBuffer& path, PointF end, PointF away) {
  const float length = std::sqrt(away.X * away.X + away.Y * away.Y);
  if (!(length > 0.0f)) return;
  const PointF along = {away.X / length, away.Y / length};
  const PointF across = {-along.Y * kTickHalfUnits, along.X * kTickHalfUnits};
  const float unitsPerNm = unitsPerNm_;
  const auto at = [&](double nm) {
    const float d = static_cast<float>(nm) * unitsPerNm;
    return PointF{end.X + along.X * d, end.Y + along.Y * d};
  };
  AddLine(path, end, at(sectors::MapIndex::kCentrelineNm));
  if (nmPerPixel_ > kTicksNmPerPixel) return;
  for (double nm : {5.0, 10.0}) {
    const PointF tick = at(nm);
    AddLine(path, {tick.X - across.X, tick.Y - across.Y}, {tick.X + across.X, tick.Y + across.Y});
  }
}

// A line of its own, left out where it cannot reach the element: at short
// range most of a runway's 20 NM of centrelines lies far outside it.
void MapLayer::AddLine(PathBuffer& path, PointF a, PointF b) {
  if (!MayTouch(CornerBounds(a.X, a.Y, b.X, b.Y, MapInks::kPenWidth)) || !ClipToBox(a, b, clip_)) return;
  path.Add(a, PathPointTypeStart);
  path.Add(b, PathPointTypeLine);
}

void MapLayer::Visit(const sectors::Symbol& symbol) {
  if ((layers_ & LayerOf(symbol.kind)) == 0) return;
  if (symbol.kind == sectors::SymbolKind::Fix && nmPerUnit_ > kFixSymbolsNmPerUnit) return;
  const int ink = InkOf(symbol.kind);
  PathBuffer* path = lines_[ink].get();
  PointF p;
  if (path == nullptr || !Place(symbol.at, p)) return;
  if (MayTouch({p.X - kSymbolReach, p.Y - kSymbolReach, p.X + kSymbolReach, p.Y + kSymbolReach})) {
    AddSymbolShape(*path, p, symbol.kind);
  }
  if (symbol.kind != sectors::SymbolKind::Fix || nmPerUnit_ <= kFixNamesNmPerUnit) {
    AddName({p.X + kNameOffsetUnits, p.Y - kSymbolReach}, symbol.name, ink, RankOf(symbol.kind));
  }
}

void MapLayer::Visit(const sectors::Label& label) {
  PointF p;
  if (!Place(label.at, p)) return;
  AddName(p, label.text, inks_.InkOf(label.colour), 2);
}

// Upright whatever the scope's turn: a triangle for a fix, a hexagon for a
// VOR, a square for an NDB, an octagon for an airport; corners about the
// position, worked out once.
struct SymbolShapes {
  static constexpr int kMostCorners = 8;
  struct Shape {
    int corners;
    PointF at[kMostCorners];
  };
  Shape shapes[static_cast<int>(sectors::SymbolKind::kCount)];

  static Shape Make(int corners, float radius, double turnDegrees) {
    Shape shape = {corners, {}};
    for (int i = 0; i < corners; ++i) {
      const double radians = (turnDegrees + 360.0 * i / corners) * 3.14159265358979323846 / 180.0;
      shape.at[i] = {radius * static_cast<float>(std::sin(radians)), -radius * static_cast<float>(std::cos(radians))};
    }
    return shape;
  }
  SymbolShapes() {
    shapes[static_cast<int>(sectors::SymbolKind::Airport)] = Make(8, kAirportRadius, 22.5);
    shapes[static_cast<int>(sectors::SymbolKind::Vor)] = Make(6, kVorRadius, 30.0);
    shapes[static_cast<int>(sectors::SymbolKind::Ndb)] = Make(4, kNdbHalf * 1.41421356f, 45.0);
    shapes[static_cast<int>(sectors::SymbolKind::Fix)] = Make(3, kFixRadius, 0.0);
  }
};

void MapLayer::AddSymbolShape(PathBuffer& path, PointF p, sectors::SymbolKind kind) {
  static const SymbolShapes shapes;
  const SymbolShapes::Shape& shape = shapes.shapes[static_cast<int>(kind)];
  for (int i = 0; i < shape.corners; ++i) {
    path.Add({p.X + shape.at[i].X, p.Y + shape.at[i].Y}, i == 0 ? PathPointTypeStart : PathPointTypeLine);
  }
  path.Close();
}

DesignBox MapLayer::NameBox(PointF at, uint32_t characters) const {
  const uint32_t most = kNameCharacters;
  const uint32_t shown = characters < most ? characters : most;
  return {at.X, at.Y, at.X + nameEm_ * kCharacterEms * static_cast<float>(shown), at.Y + nameEm_ * 1.2f};
}

void MapLayer::AddName(PointF at, sectors::TextRef text, int ink, int rank) {
  int& count = nameCounts_[rank];
  if (count == kNameCandidates || text.length == 0 || !MayTouch(NameBox(at, text.length))) return;
  names_[rank][count++] = {at, text, ink};
}

// Each ink's fills, then each ink's lines and symbols: one path a call.
void MapLayer::Flush(gdi::GraphicsRecord& element) {
  for (int i = 0; i < MapInks::kInks; ++i) {
    const PathBuffer* path = fills_[i].get();
    if (path == nullptr || path->points.Empty()) continue;
    const gdi::PathRecord record(path->points.Data(), path->types.Data(), static_cast<int32_t>(path->points.Size()));
    element.FillPath(inks_.Brush(i), record);
  }
  for (int i = 0; i < MapInks::kInks; ++i) {
    const PathBuffer* path = lines_[i].get();
    if (path == nullptr || path->points.Empty()) continue;
    const gdi::PathRecord record(path->points.Data(), path->types.Data(), static_cast<int32_t>(path->points.Size()));
    element.DrawPath(inks_.Pen(i), record);
  }
}

// Names by rank, as many as the cap allows, each clear of those drawn
// before it so that it stays readable.
void MapLayer::DrawNames(gdi::GraphicsRecord& element, const Scene& scene) {
  const gdi::FontRecord* font = scene.resources.labelFont.get();
  DesignBox drawn[kMostNames];
  int drawnCount = 0;
  for (int rank = 0; rank < kRanks; ++rank) {
    for (int n = 0; n < nameCounts_[rank]; ++n) {
      if (drawnCount == kMostNames) return;
      const Name& name = names_[rank][n];
      Char text[kNameCharacters + 1];
      const int length = NameText(map_->Text(name.text), text);
      const DesignBox box = NameBox(name.at, static_cast<uint32_t>(length));
      bool clear = true;
      for (int d = 0; d < drawnCount && clear; ++d) clear = !Overlaps(box, drawn[d]);
      if (!clear) continue;
      drawn[drawnCount++] = box;
      element.DrawText(text, font, name.at, inks_.Brush(name.ink));
    }
  }
}

}  // namespace pelmora
