/*
 * Prepares the map for drawing and answers which of its entries touch a box. Build() makes ever
 * coarser copies of the lines and region outlines, in order, because each level is measured
 * against the one before and may share it; then it lays grids over the other entries. The queries
 * pick a level from the scale, ask a grid and hand the entries found to a visitor. Build() must
 * have succeeded before the first query, and the map must outlive the index unchanged, since level
 * 0 and the visitors use its own arrays.
 */
#include "MapIndex.h"

#include <cmath>
#include <new>

namespace pelmora::sectors {

namespace {

// Grid cells of about 512 t_k at level k (0.33 NM at level 0): a frame's
// box, 600 to 2500 pixels of t_k to 2 t_k across, covers a few cells a side.
constexpr int kFinestShift = 16;
// Symbols, labels, runways and regions: cells of about 21 NM.
constexpr int kEntryShift = 22;
// A level keeping more than this share of the level before it shares that:
// all levels together then hold at most twice the segments as read.
constexpr double kShareAbove = 0.5;

// Points of a chain in a plane about its first point: x east, y north, in
// units of latitude (the longitude scaled by the first point's latitude).
struct Plane {
  GeoPoint origin;
  double cosLatitude;
  // The longitudes are subtracted without sign, so that the difference wraps and comes out the
  // shorter way round: from 2147483640 to -2147483640 is 16 units east, not 4294967280 west. A
  // chain across the 180th meridian thus stays in one piece.
  void Place(GeoPoint p, double& x, double& y) const {
    y = static_cast<double>(p.lat) - origin.lat;
    x = static_cast<int32_t>(static_cast<uint32_t>(p.lon) - static_cast<uint32_t>(origin.lon)) * cosLatitude;
  }
};

// The distance to the stretch from a to b, not to the endless line: with a at (0, 0), b at (10, 0)
// and p at (13, 4), t = 1.3 is cut to 1 and the result is 5. When a and b coincide, as the ends of
// a closed chain do, it is the distance to a.
double DistanceToLine(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  const double length2 = dx * dx + dy * dy;
  double t = length2 > 0.0 ? ((px - ax) * dx + (py - ay) * dy) / length2 : 0.0;
  t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
  const double ex = ax + t * dx - px, ey = ay + t * dy - py;
  return std::sqrt(ex * ex + ey * ey);
}

// One chain's simplification: points in, the kept vertices out.
class ChainSimplifier {
 public:
  explicit ChainSimplifier(MemoryBudget& budget) : xy_(budget), keep_(budget), stack_(budget) {}

  // Points of the chain of segments [first, last]; false without room.
  bool Load(const Segment* segments, uint32_t first, uint32_t last);
  // A closed outline of `count` points, the first again at the end.
  bool LoadRing(const GeoPoint* points, uint32_t count);
  // Marks the vertices kept at `tolerance` (units of latitude); a chain
  // within the tolerance all round keeps its first and farthest point.
  bool Simplify(double tolerance);
  size_t Count() const { return points_; }
  bool Kept(size_t i) const { return keep_[i] != 0; }
  // Holds only for segments that meet end to start, where the start of each but the first is the
  // end of the one before and need not be looked up.
  GeoPoint Point(const Segment* segments, uint32_t first, size_t i) const {
    return i == 0 ? segments[first].a : segments[first + i - 1].b;
  }

 private:
  bool DouglasPeucker(double tolerance);
  void Thin(double tolerance);
  double Distance(size_t i, size_t j) const {
    const double dx = xy_[2 * i] - xy_[2 * j], dy = xy_[2 * i + 1] - xy_[2 * j + 1];
    return std::sqrt(dx * dx + dy * dy);
  }

  FlatArray<double> xy_;
  FlatArray<uint8_t> keep_;
  FlatArray<uint32_t> stack_;
  size_t points_ = 0;
};

bool ChainSimplifier::Load(const Segment* segments, uint32_t first, uint32_t last) {
  // One point more than there are segments: segments 4 to 6 are 3 segments with 4 points.
  points_ = last - first + 2;
  if (!xy_.Resize(2 * points_) || !keep_.Resize(points_)) return false;
  const GeoPoint origin = segments[first].a;
  const Plane plane{origin, std::cos(DegreesFromAngle(origin.lat) * (3.14159265358979323846 / 180.0))};
  for (size_t i = 0; i < points_; ++i) {
    plane.Place(Point(segments, first, i), xy_[2 * i], xy_[2 * i + 1]);
    keep_[i] = 0;
  }
  return true;
}

bool ChainSimplifier::LoadRing(const GeoPoint* points, uint32_t count) {
  // `count` must not be 0. The index modulo `count` brings the first point back at the end: 4
  // points give 5, with 0 and 4 the same.
  points_ = count + 1;
  if (!xy_.Resize(2 * points_) || !keep_.Resize(points_)) return false;
  const Plane plane{points[0], std::cos(DegreesFromAngle(points[0].lat) * (3.14159265358979323846 / 180.0))};
  for (size_t i = 0; i < points_; ++i) {
    plane.Place(points[i % count], xy_[2 * i], xy_[2 * i + 1]);
    keep_[i] = 0;
  }
  return true;
}

bool ChainSimplifier::Simplify(double tolerance) {
  size_t farthest = 0;
  double reach = 0.0;
  for (size_t i = 1; i < points_; ++i) {
    const double d = Distance(0, i);
    if (d > reach) reach = d, farthest = i;
  }
  // Without this case a small closed chain would keep just its two equal ends and become a segment
  // without length. When all points coincide, `farthest` stays 0 and only the first point is kept,
  // which yields no segment at all.
  if (reach < tolerance) {
    keep_[0] = keep_[farthest] = 1;
    return true;
  }
  if (!DouglasPeucker(tolerance)) return false;
  Thin(tolerance);
  return true;
}

// Works through stretches still to be checked, held as pairs of point numbers on a stack of its
// own, so that a long chain takes memory from the budget and not from the call stack.
bool ChainSimplifier::DouglasPeucker(double tolerance) {
  keep_[0] = keep_[points_ - 1] = 1;
  stack_.Clear();
  if (!stack_.Push(0) || !stack_.Push(static_cast<uint32_t>(points_ - 1))) return false;
  while (!stack_.Empty()) {
    const uint32_t b = stack_.Back();
    stack_.PopBack();
    const uint32_t a = stack_.Back();
    stack_.PopBack();
    double worst = 0.0;
    uint32_t at = a;
    for (uint32_t i = a + 1; i < b; ++i) {
      const double d =
          DistanceToLine(xy_[2 * i], xy_[2 * i + 1], xy_[2 * a], xy_[2 * a + 1], xy_[2 * b], xy_[2 * b + 1]);
      if (d > worst) worst = d, at = i;
    }
    if (worst <= tolerance) continue;
    keep_[at] = 1;
    // Split at the farthest point: between 0 and 8 with the worst at 5, the pairs (0, 5) and (5,
    // 8) follow. `at` lies strictly between a and b here, since some point was farther off than
    // the tolerance, so the stretches shrink and the loop ends.
    if (!stack_.Push(a) || !stack_.Push(at) || !stack_.Push(at) || !stack_.Push(b)) return false;
  }
  return true;
}

// No two kept vertices closer than the tolerance: of such a pair the later
// one goes, but the chain's last point stays (its neighbour goes instead).
void ChainSimplifier::Thin(double tolerance) {
  size_t last = 0;
  for (size_t i = 1; i + 1 < points_; ++i) {
    if (!keep_[i]) continue;
    if (Distance(last, i) < tolerance) {
      keep_[i] = 0;
    } else {
      last = i;
    }
  }
  // Point 0 is never the one to go, so both ends of the chain stay, however close they are to each
  // other.
  if (last != 0 && Distance(last, points_ - 1) < tolerance) keep_[last] = 0;
}

GeoBox SegmentBox(const Segment& s) { return BoxOf(s.a, s.b); }

// The box of the symbol that item i of a grid over `ids` stands for.
struct SymbolBoxOf {
  const Symbol* symbols;
  const uint32_t* ids;
  GeoBox operator()(uint32_t i) const { return BoxOf(symbols[ids[i]].at, symbols[ids[i]].at); }
};

}  // namespace

MapIndex::MapIndex(const SectorMap& map, MemoryBudget& budget)
    : map_(map),
      budget_(budget),
      marks_(budget),
      regionBoxes_(budget),
      runwayBoxes_(budget),
      symbolIds_(budget),
      fixIds_(budget),
      symbols_(budget),
      fixes_(budget),
      runways_(budget),
      regions_(budget),
      labels_(budget) {}

double MapIndex::ToleranceNm(int level) { return std::ldexp(kFinestToleranceNm, level); }

int MapIndex::LevelFor(double nmPerPixel) const {
  // The tolerance doubles with each level, so the first one too coarse ends the search. At 0.01 NM
  // a pixel the limit is 0.005 NM: level 2 (0.0035) fits, level 3 (0.0071) does not, and the
  // result is 2. Scales finer than level 0 still get level 0.
  int level = 0;
  while (level + 1 < kLevels && ToleranceNm(level + 1) <= nmPerPixel * 0.5) ++level;
  return level;
}

bool MapIndex::SimplifyRun(const SegmentRun& run, double toleranceNm, Level& level) {
  ChainSimplifier chain(budget_);
  const Segment* segments = map_.Segments().Data();
  // In units of latitude, like the coordinates the chain is measured in.
  const double tolerance = toleranceNm * kUnitsPerNmLatitude;
  SegmentRun out = run;
  out.first = static_cast<uint32_t>(level.ownSegments.Size());
  for (uint32_t i = run.first; i < run.first + run.count;) {
    // The chain grows while the next segment starts exactly where this one ends, and stops at the
    // end of the run, so that kinds and colours are never joined.
    uint32_t j = i;
    while (j + 1 < run.first + run.count && segments[j + 1].a == segments[j].b) ++j;
    if (!chain.Load(segments, i, j) || !chain.Simplify(tolerance)) return false;
    GeoPoint from = segments[i].a;
    // Point 0 is always kept, so the new segments start there and link each kept point to the
    // next: points 0, 3 and 5 give 0-3 and 3-5.
    for (size_t k = 1; k < chain.Count(); ++k) {
      if (!chain.Kept(k)) continue;
      const GeoPoint to = chain.Point(segments, i, k);
      if (!level.ownSegments.Push({from, to})) return false;
      from = to;
    }
    i = j + 1;
  }
  out.count = static_cast<uint32_t>(level.ownSegments.Size()) - out.first;
  // A run left without segments is dropped, so a run's number at one level need not mean the same
  // run at another.
  return out.count == 0 || level.ownRuns.Push(out);
}

bool MapIndex::BuildGrids(Level& level, int shift) {
  const Segment* segments = level.segments->Data();
  for (const SegmentRun& run : *level.runs) {
    BoxGrid* grid = new (std::nothrow) BoxGrid(budget_);
    if (grid == nullptr) return false;
    // From here the level owns the grid and deletes it, even if its Build() fails below. Grids are
    // pushed in the order of the runs, since queries look up a run's grid by the run's number.
    if (!level.grids.Push(grid)) {
      delete grid;
      return false;
    }
    const Segment* first = segments + run.first;
    if (!grid->Build(run.count, shift, [first](uint32_t i) { return SegmentBox(first[i]); })) return false;
  }
  return true;
}

bool MapIndex::BuildLevel(int index) {
  Level& level = *levels_[index];
  if (index == 0) {
    level.segments = &map_.Segments();
    level.runs = &map_.Runs();
  } else {
    for (const SegmentRun& run : map_.Runs()) {
      if (!SimplifyRun(run, ToleranceNm(index), level)) return false;
    }
    const Level& before = Resolved(index - 1);
    if (level.ownSegments.Size() > kShareAbove * before.segments->Size()) {
      level.ownSegments.Free();
      level.ownRuns.Free();
      // Points straight at the level that holds the lines: if level 2 shares level 1, level 3 gets
      // 1 and not 2, so Resolved() needs a single step. A sharing level gets no grids of its own.
      level.sharedWith = levels_[index - 1]->sharedWith >= 0 ? levels_[index - 1]->sharedWith : index - 1;
      return true;
    }
    level.ownSegments.Shrink();
    level.ownRuns.Shrink();
    level.segments = &level.ownSegments;
    level.runs = &level.ownRuns;
  }
  // The cells double in size along with the tolerance.
  return BuildGrids(level, kFinestShift + index);
}

bool MapIndex::BuildRegionLevel(int index) {
  Level& level = *levels_[index];
  if (index == 0) {
    level.regions = &map_.Regions();
    level.regionPoints = &map_.RegionPoints();
    return true;
  }
  ChainSimplifier ring(budget_);
  const double tolerance = ToleranceNm(index) * kUnitsPerNmLatitude;
  for (const Region& region : map_.Regions()) {
    const GeoPoint* points = map_.RegionPoints().Data() + region.first;
    if (!ring.LoadRing(points, region.count) || !ring.Simplify(tolerance)) return false;
    Region kept = region;
    kept.first = static_cast<uint32_t>(level.ownRegionPoints.Size());
    // Stops before the repeated closing point, as an outline is stored without it.
    for (uint32_t k = 0; k < region.count; ++k) {
      if (ring.Kept(k) && !level.ownRegionPoints.Push(points[k])) return false;
    }
    kept.count = static_cast<uint32_t>(level.ownRegionPoints.Size()) - kept.first;
    // Fewer than three points enclose no area. The points are taken back, but the region is still
    // pushed with a count of 0, because the grid of regions serves all levels and its numbers must
    // fit each of them.
    if (kept.count < 3) {
      level.ownRegionPoints.Resize(kept.first);
      kept.count = 0;
    }
    if (!level.ownRegions.Push(kept)) return false;
  }
  const Level& before = ResolvedRegions(index - 1);
  if (level.ownRegionPoints.Size() > kShareAbove * before.regionPoints->Size()) {
    level.ownRegions.Free();
    level.ownRegionPoints.Free();
    const int shared = levels_[index - 1]->regionsSharedWith;
    level.regionsSharedWith = shared >= 0 ? shared : index - 1;
    return true;
  }
  level.ownRegionPoints.Shrink();
  level.regions = &level.ownRegions;
  level.regionPoints = &level.ownRegionPoints;
  return true;
}

bool MapIndex::Build() {
  for (int i = 0; i < kLevels; ++i) {
    levels_[i].reset(new (std::nothrow) Level(budget_));
    if (!levels_[i] || !BuildLevel(i) || !BuildRegionLevel(i)) return false;
  }
  size_t longestRun = 0;
  for (int i = 0; i < kLevels; ++i) {
    for (const SegmentRun& run : *Resolved(i).runs) longestRun = run.count > longestRun ? run.count : longestRun;
  }
  // A bit per segment, 64 to a word: a run of 130 needs 3 words. They are cleared here once; after
  // that each query clears the words it has used.
  if (!marks_.Resize(longestRun / 64 + 1)) return false;
  for (uint64_t& word : marks_) word = 0;
  const Symbol* symbols = map_.Symbols().Data();
  const Runway* runways = map_.Runways().Data();
  const Label* labels = map_.Labels().Data();
  if (!regionBoxes_.Resize(map_.Regions().Size())) return false;
  for (size_t i = 0; i < map_.Regions().Size(); ++i) {
    const Region& region = map_.Regions()[i];
    const GeoPoint* points = map_.RegionPoints().Data() + region.first;
    // Longitudes from the first point's, each the shorter way round.
    int32_t south = points[0].lat, north = points[0].lat, westmost = 0, eastmost = 0;
    for (uint32_t k = 1; k < region.count; ++k) {
      const int32_t east =
          static_cast<int32_t>(static_cast<uint32_t>(points[k].lon) - static_cast<uint32_t>(points[0].lon));
      south = points[k].lat < south ? points[k].lat : south;
      north = points[k].lat > north ? points[k].lat : north;
      westmost = east < westmost ? east : westmost;
      eastmost = east > eastmost ? east : eastmost;
    }
    GeoBox box;
    box.south = south;
    box.north = north;
    box.west = static_cast<int32_t>(static_cast<uint32_t>(points[0].lon) + static_cast<uint32_t>(westmost));
    // Worked out in 64 bits, as the span may exceed a signed 32-bit number: from -2000000000 to
    // 2000000000 it is 4000000000, which fits without sign.
    box.eastSpan = static_cast<uint32_t>(static_cast<int64_t>(eastmost) - westmost);
    regionBoxes_[i] = box;
  }
  const GeoBox* regionBoxes = regionBoxes_.Data();
  if (!runwayBoxes_.Resize(map_.Runways().Size())) return false;
  for (size_t i = 0; i < map_.Runways().Size(); ++i) {
    runwayBoxes_[i] = GrownBy(BoxOf(runways[i].ends[0], runways[i].ends[1]), kCentrelineNm);
  }
  const GeoBox* runwayBoxes = runwayBoxes_.Data();
  for (uint32_t i = 0; i < map_.Symbols().Size(); ++i) {
    // Fixes get a list and a grid of their own so that a query can leave them out. The grids
    // number their items by place in these lists, not by place in the map.
    if (!(symbols[i].kind == SymbolKind::Fix ? fixIds_ : symbolIds_).Push(i)) return false;
  }
  symbolIds_.Shrink();
  fixIds_.Shrink();
  return symbols_.Build(static_cast<uint32_t>(symbolIds_.Size()), kEntryShift,
                        SymbolBoxOf{symbols, symbolIds_.Data()}) &&
         fixes_.Build(static_cast<uint32_t>(fixIds_.Size()), kEntryShift, SymbolBoxOf{symbols, fixIds_.Data()}) &&
         runways_.Build(static_cast<uint32_t>(runwayBoxes_.Size()), kEntryShift,
                        [runwayBoxes](uint32_t i) { return runwayBoxes[i]; }) &&
         regions_.Build(static_cast<uint32_t>(map_.Regions().Size()), kEntryShift,
                        [regionBoxes](uint32_t i) { return regionBoxes[i]; }) &&
         labels_.Build(static_cast<uint32_t>(map_.Labels().Size()), kEntryShift,
                       [labels](uint32_t i) { return BoxOf(labels[i].at, labels[i].at); });
}

// A run's segments touching the box, handed over in the run's own order:
// the grid finds them cell by cell, and marks them, so that a chain's
// segments come one after another and each of its vertices is placed once.
void MapIndex::VisitLevel(const GeoBox& box, int index, SegmentVisitor& visitor) const {
  const Level& level = Resolved(index);
  const Segment* segments = level.segments->Data();
  // The marks are shared by all queries of this index, so a visitor must not start another segment
  // query on it, nor may two threads query segments at once.
  uint64_t* marks = marks_.Data();
  for (size_t r = 0; r < level.runs->Size(); ++r) {
    const SegmentRun& run = (*level.runs)[r];
    if (!visitor.Wants(run)) continue;
    const Segment* first = segments + run.first;
    uint32_t lowest = UINT32_MAX, highest = 0;
    level.grids[r]->Query(
        box, [first](uint32_t i) { return SegmentBox(first[i]); },
        [&](uint32_t i) {
          // Segment 130 of the run is bit 2 of word 2. One reported more than once is still
          // visited once.
          marks[i >> 6] |= uint64_t{1} << (i & 63u);
          lowest = i < lowest ? i : lowest;
          highest = i > highest ? i : highest;
        });
    // Still at their starting values: nothing was found, and the visitor does not hear of this
    // run.
    if (lowest > highest) continue;
    visitor.Run(run);
    for (uint32_t word = lowest >> 6; word <= highest >> 6; ++word) {
      // Takes the lowest set bit and then clears it, which gives the segments in rising order; the
      // loop ends before __builtin_ctzll could be given 0, for which it is undefined.
      for (uint64_t bits = marks[word]; bits != 0; bits &= bits - 1) {
        visitor.Visit(first[word * 64u + static_cast<uint32_t>(__builtin_ctzll(bits))]);
      }
      // Needed before the next run, which uses the same words for its own segments.
      marks[word] = 0;
    }
  }
}

void MapIndex::VisitSegments(const GeoBox& box, double nmPerPixel, SegmentVisitor& visitor) const {
  VisitLevel(box, LevelFor(nmPerPixel), visitor);
}

void MapIndex::VisitSymbols(const GeoBox& box, EntryVisitor<Symbol>& visitor, bool fixes) const {
  const Symbol* symbols = map_.Symbols().Data();
  const auto visitAll = [&](const BoxGrid& grid, const uint32_t* ids) {
    grid.Query(box, SymbolBoxOf{symbols, ids}, [&](uint32_t i) { visitor.Visit(symbols[ids[i]]); });
  };
  visitAll(symbols_, symbolIds_.Data());
  if (fixes) visitAll(fixes_, fixIds_.Data());
}

void MapIndex::VisitRunways(const GeoBox& box, EntryVisitor<Runway>& visitor) const {
  const Runway* runways = map_.Runways().Data();
  const GeoBox* boxes = runwayBoxes_.Data();
  runways_.Query(
      box, [boxes](uint32_t i) { return boxes[i]; }, [&](uint32_t i) { visitor.Visit(runways[i]); });
}

void MapIndex::VisitRegions(const GeoBox& box, double nmPerPixel, EntryVisitor<RegionShape>& visitor) const {
  const GeoBox* boxes = regionBoxes_.Data();
  // The search uses the boxes of the outlines as read, whatever the level; only the outline handed
  // over comes from the level, under the same region number.
  const Level& level = ResolvedRegions(LevelFor(nmPerPixel));
  regions_.Query(
      box, [boxes](uint32_t i) { return boxes[i]; },
      [&](uint32_t i) {
        const Region& region = (*level.regions)[i];
        if (region.count > 0)
          visitor.Visit(RegionShape{&region, level.regionPoints->Data() + region.first, region.count});
      });
}

void MapIndex::VisitLabels(const GeoBox& box, EntryVisitor<Label>& visitor) const {
  // Only the point a label is placed at is tested, not the extent of its text.
  const Label* labels = map_.Labels().Data();
  labels_.Query(
      box, [labels](uint32_t i) { return BoxOf(labels[i].at, labels[i].at); },
      [&](uint32_t i) { visitor.Visit(labels[i]); });
}

}  // namespace pelmora::sectors
