// What a frame asks of the map: everything that touches a box, with the
// lines simplified for the scale it draws at. Queries allocate nothing:
// they hand the map's own entries to a visitor.
//
// Lines come in levels of detail. Level 0 is the map's segments as read;
// level k keeps, along every chain of segments that meet end to start (one
// kind, one colour), only vertices within t_k of the line as read
// (Douglas-Peucker) and at least t_k apart, and a chain smaller than t_k
// all round becomes one short segment; t_k = 2^(k - 10) x 500/552 NM. A
// query for a scale of p NM a pixel draws the level with the largest
// t_k <= p / 2, so no vertex lies more than a pixel off the line as read
// and none is closer than a quarter pixel to the next. (The last level is
// half a pixel at 500 NM on a 626 x 552 element; level 0 serves everything
// finer than about 1 NM on 1252 x 1104.) A level that would keep more than
// half of the one before shares that one instead, so that all levels hold
// at most twice the segments as read: where simplifying gains that little,
// the segments are mostly long for the level already.
#pragma once

#include <memory>

#include "sectors/BoxGrid.h"
#include "sectors/SectorMap.h"

namespace pelmora::sectors {

// Called for the lines touching a box: Run() before the first segment of
// each kind-and-colour stretch that has any, among those it Wants().
class SegmentVisitor {
 public:
  // Asked before a stretch is looked up: false passes it by.
  virtual bool Wants(const SegmentRun& /*run*/) { return true; }
  virtual void Run(const SegmentRun& run) = 0;
  virtual void Visit(const Segment& segment) = 0;

 protected:
  ~SegmentVisitor() = default;
};

template <typename T>
class EntryVisitor {
 public:
  virtual void Visit(const T& entry) = 0;

 protected:
  ~EntryVisitor() = default;
};

// A region (its colour) with the points of its outline at the level asked
// for: `count` points from `points`, closed from the last to the first.
struct RegionShape {
  const Region* region;
  const GeoPoint* points;
  uint32_t count;
};

class MapIndex {
 public:
  static constexpr int kLevels = 11;
  static constexpr double kFinestToleranceNm = 500.0 / 552.0 / 1024.0;
  // Runways are found by their extended centrelines, this long.
  static constexpr double kCentrelineNm = 10.0;

  explicit MapIndex(const SectorMap& map, MemoryBudget& budget);
  MapIndex(const MapIndex&) = delete;
  MapIndex& operator=(const MapIndex&) = delete;
  // False when there is no room for it; the index is then unusable.
  bool Build();

  // The level drawn at `nmPerPixel` NM a pixel, and its tolerance.
  int LevelFor(double nmPerPixel) const;
  static double ToleranceNm(int level);
  // The segments and runs of a level (after sharing).
  const FlatArray<Segment>& LevelSegments(int level) const { return *Resolved(level).segments; }
  const FlatArray<SegmentRun>& LevelRuns(int level) const { return *Resolved(level).runs; }
  // A level's outlines: region i of the map is LevelRegions(level)[i].
  const FlatArray<Region>& LevelRegions(int level) const { return *ResolvedRegions(level).regions; }
  const FlatArray<GeoPoint>& LevelRegionPoints(int level) const { return *ResolvedRegions(level).regionPoints; }

  void VisitSegments(const GeoBox& box, double nmPerPixel, SegmentVisitor& visitor) const;
  void VisitLevel(const GeoBox& box, int level, SegmentVisitor& visitor) const;
  // Airports, VORs and NDBs, then fixes unless `fixes` is false: at long
  // range a national map's thousands of fixes are not drawn.
  void VisitSymbols(const GeoBox& box, EntryVisitor<Symbol>& visitor, bool fixes = true) const;
  // Runways whose extended centrelines may reach into the box.
  void VisitRunways(const GeoBox& box, EntryVisitor<Runway>& visitor) const;
  // Regions whose outlines as read touch the box, outlined at the level for
  // `nmPerPixel` (simplified as the lines are); one smaller than a level's
  // tolerance all round is left out there.
  void VisitRegions(const GeoBox& box, double nmPerPixel, EntryVisitor<RegionShape>& visitor) const;
  void VisitLabels(const GeoBox& box, EntryVisitor<Label>& visitor) const;

 private:
  struct Level {
    explicit Level(MemoryBudget& budget)
        : ownSegments(budget), ownRuns(budget), grids(budget), ownRegions(budget), ownRegionPoints(budget) {}
    ~Level() {
      for (BoxGrid* grid : grids) delete grid;
    }
    int sharedWith = -1;  // another level's lines stand in for this one's
    const FlatArray<Segment>* segments = nullptr;
    const FlatArray<SegmentRun>* runs = nullptr;
    FlatArray<Segment> ownSegments;
    FlatArray<SegmentRun> ownRuns;
    FlatArray<BoxGrid*> grids;  // one per run
    // Region i's outline at this level is regions[i] (count 0: left out).
    int regionsSharedWith = -1;
    const FlatArray<Region>* regions = nullptr;
    const FlatArray<GeoPoint>* regionPoints = nullptr;
    FlatArray<Region> ownRegions;
    FlatArray<GeoPoint> ownRegionPoints;
  };

  const Level& Resolved(int level) const {
    const Level& l = *levels_[level];
    return l.sharedWith >= 0 ? *levels_[l.sharedWith] : l;
  }
  bool BuildLevel(int level);
  bool BuildGrids(Level& level, int shift);
  bool SimplifyRun(const SegmentRun& run, double toleranceNm, Level& level);
  bool BuildRegionLevel(int level);
  const Level& ResolvedRegions(int level) const {
    const Level& l = *levels_[level];
    return l.regionsSharedWith >= 0 ? *levels_[l.regionsSharedWith] : l;
  }

  const SectorMap& map_;
  MemoryBudget& budget_;
  std::unique_ptr<Level> levels_[kLevels];
  // A bit per segment of the longest run, all clear between queries.
  mutable FlatArray<uint64_t> marks_;
  FlatArray<GeoBox> regionBoxes_;
  FlatArray<GeoBox> runwayBoxes_;           // grown by the centrelines, worked out once
  FlatArray<uint32_t> symbolIds_, fixIds_;  // the symbols of each grid below
  BoxGrid symbols_, fixes_, runways_, regions_, labels_;
};

}  // namespace pelmora::sectors
