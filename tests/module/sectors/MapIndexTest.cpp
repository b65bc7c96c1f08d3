// The map's spatial index and its simplified levels, against brute force:
// a query hands over exactly the entries whose boxes touch its box, each
// once, also across the antimeridian and at the poles; a level's lines stay
// within their tolerance of the lines as read.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "MapText.h"

namespace {

using namespace pelmora::sectors;

std::string Coordinate(double degrees, char positive, char negative) {
  const char hemisphere = degrees < 0 ? negative : positive;
  double rest = std::fabs(degrees);
  const int whole = static_cast<int>(rest);
  rest = (rest - whole) * 60.0;
  const int minutes = static_cast<int>(rest);
  const double seconds = (rest - minutes) * 60.0;
  char text[40];
  std::snprintf(text, sizeof text, "%c%03d.%02d.%06.3f", hemisphere, whole, minutes, std::min(seconds, 59.999));
  return text;
}

std::string Pair(double lat, double lon) { return Coordinate(lat, 'N', 'S') + " " + Coordinate(lon, 'E', 'W'); }

double WrapLongitude(double lon) { return lon >= 180.0 ? lon - 360.0 : (lon < -180.0 ? lon + 360.0 : lon); }

// Segments, symbols, runways, regions and labels around the given centres,
// up to `spreadDegrees` away, some long.
std::string RandomMap(std::mt19937& random, const std::vector<std::pair<double, double>>& centres,
                      double spreadDegrees) {
  std::uniform_real_distribution<double> offset(-spreadDegrees, spreadDegrees), unit(0.0, 1.0);
  auto point = [&](std::pair<double, double> c, double scale) {
    const double lat = std::max(-89.999, std::min(89.999, c.first + offset(random) * scale));
    return Pair(lat, WrapLongitude(c.second + offset(random) * scale));
  };
  std::string geo = "[GEO]\n", fixes = "[FIXES]\n", runways = "[RUNWAY]\n", regions = "[REGIONS]\n",
              labels = "[LABELS]\n";
  for (int i = 0; i < 3000; ++i) {
    const auto& c = centres[i % centres.size()];
    const std::string a = point(c, 1.0);
    // Mostly short segments near a; some long ones anywhere around.
    const std::string b = unit(random) < 0.9 ? point(c, 0.02) : point(c, 1.0);
    geo += a + " " + b + " " + std::to_string(i % 3) + "\n";
    if (i % 6 == 0) fixes += "FX" + std::to_string(i) + " " + point(c, 1.0) + "\n";
    if (i % 30 == 0) runways += "09 27 090 270 " + point(c, 1.0) + " " + point(c, 1.0) + "\n";
    if (i % 30 == 0) regions += "1 " + point(c, 1.0) + "\n " + point(c, 1.0) + "\n " + point(c, 1.0) + "\n";
    if (i % 10 == 0) labels += "\"L" + std::to_string(i) + "\" " + point(c, 1.0) + "\n";
  }
  return geo + fixes + runways + regions + labels;
}

GeoBox RandomBox(std::mt19937& random, std::pair<double, double> centre, double spreadDegrees) {
  std::uniform_real_distribution<double> offset(-spreadDegrees, spreadDegrees), size(0.0, spreadDegrees);
  const double lat = std::max(-89.5, std::min(89.5, centre.first + offset(random)));
  const GeoPoint p = PointFromDegrees(lat, WrapLongitude(centre.second + offset(random)));
  return GrownBy(BoxOf(p, p), size(random) * 60.0);
}

struct Collect final : SegmentVisitor,
                       EntryVisitor<Symbol>,
                       EntryVisitor<Runway>,
                       EntryVisitor<RegionShape>,
                       EntryVisitor<Label> {
  const Segment* base = nullptr;  // the level's segments
  uint32_t runColour = 0;
  std::multiset<size_t> segments;
  std::multiset<const void*> entries;
  const Region* regionBase = nullptr;  // the level's outlines
  std::multiset<size_t> regions;
  std::vector<std::string> problems;
  const SegmentRun* run = nullptr;
  size_t previous = 0;  // the segment before, in this run
  void Run(const SegmentRun& r) override {
    run = &r;
    previous = 0;
  }
  void Visit(const Segment& s) override {
    const size_t index = static_cast<size_t>(&s - base);
    if (run == nullptr || index < run->first || index >= run->first + run->count) {
      problems.push_back("segment outside the run announced before it");
    }
    // In the run's order, so that a chain's segments follow one another.
    if (index < previous) problems.push_back("a run's segments out of their order");
    previous = index + 1;
    segments.insert(index);
  }
  void Visit(const Symbol& e) override { entries.insert(&e); }
  void Visit(const Runway& e) override { entries.insert(&e); }
  void Visit(const RegionShape& e) override {
    regions.insert(static_cast<size_t>(e.region - regionBase));
    if (e.count < 3 || e.count != e.region->count) problems.push_back("an outline of fewer than 3 points");
  }
  void Visit(const Label& e) override { entries.insert(&e); }
};

// A region's box: its points' latitudes, and their longitudes taken from
// the first point's the shorter way round.
GeoBox RegionBox(const SectorMap& map, const Region& region) {
  const GeoPoint* p = map.RegionPoints().Data() + region.first;
  int64_t westmost = 0, eastmost = 0;
  GeoBox box = BoxOf(p[0], p[0]);
  for (uint32_t i = 1; i < region.count; ++i) {
    const int32_t east = static_cast<int32_t>(static_cast<uint32_t>(p[i].lon) - static_cast<uint32_t>(p[0].lon));
    westmost = std::min<int64_t>(westmost, east);
    eastmost = std::max<int64_t>(eastmost, east);
    box.south = std::min(box.south, p[i].lat);
    box.north = std::max(box.north, p[i].lat);
  }
  box.west = static_cast<int32_t>(static_cast<uint32_t>(p[0].lon) + static_cast<uint32_t>(westmost));
  box.eastSpan = static_cast<uint32_t>(eastmost - westmost);
  return box;
}

void CheckQueries(const LoadedMap& loaded, std::mt19937& random, const std::vector<std::pair<double, double>>& centres,
                  double spread) {
  const SectorMap& map = loaded.map;
  for (int q = 0; q < 300; ++q) {
    GeoBox box = RandomBox(random, centres[q % centres.size()], spread);
    if (q % 50 == 0) box.eastSpan = 0xFFFFFFFFu;  // every longitude
    const int level = q % MapIndex::kLevels;
    Collect got;
    got.base = loaded.index.LevelSegments(level).Data();
    got.regionBase = loaded.index.LevelRegions(level).Data();
    loaded.index.VisitLevel(box, level, got);
    loaded.index.VisitSymbols(box, got);
    loaded.index.VisitRunways(box, got);
    loaded.index.VisitRegions(box, 2.0 * MapIndex::ToleranceNm(level), got);  // the same level
    loaded.index.VisitLabels(box, got);
    EXPECT_TRUE(got.problems.empty()) << got.problems.front();
    std::multiset<size_t> segments;
    const auto& levelSegments = loaded.index.LevelSegments(level);
    for (size_t i = 0; i < levelSegments.Size(); ++i) {
      if (BoxOf(levelSegments[i].a, levelSegments[i].b).Touches(box)) segments.insert(i);
    }
    std::multiset<const void*> entries;
    for (const Symbol& s : map.Symbols()) {
      if (box.Contains(s.at)) entries.insert(&s);
    }
    for (const Runway& r : map.Runways()) {
      if (GrownBy(BoxOf(r.ends[0], r.ends[1]), MapIndex::kCentrelineNm).Touches(box)) entries.insert(&r);
    }
    std::multiset<size_t> regions;
    for (size_t i = 0; i < map.Regions().Size(); ++i) {
      const bool outlined = loaded.index.LevelRegions(level)[i].count > 0;
      if (outlined && RegionBox(map, map.Regions()[i]).Touches(box)) regions.insert(i);
    }
    for (const Label& l : map.Labels()) {
      if (box.Contains(l.at)) entries.insert(&l);
    }
    // Without fixes: the other symbols alone.
    Collect noFixes;
    loaded.index.VisitSymbols(box, noFixes, false);
    std::multiset<const void*> symbols;
    for (const Symbol& s : map.Symbols()) {
      if (s.kind != SymbolKind::Fix && box.Contains(s.at)) symbols.insert(&s);
    }
    ASSERT_EQ(noFixes.entries, symbols) << "query " << q;
    ASSERT_EQ(got.segments, segments) << "query " << q << " at level " << level;
    ASSERT_EQ(got.entries, entries) << "query " << q;
    ASSERT_EQ(got.regions, regions) << "query " << q << " at level " << level;
  }
}

TEST(MapIndex, HandsOverWhatTouchesTheBoxOnceAsBruteForceFinds) {
  const struct {
    const char* why;
    std::vector<std::pair<double, double>> centres;
    double spreadDegrees;
  } cases[] = {
      {"a country at mid latitudes", {{46.5, 2.5}}, 5.0},
      {"both sides of the antimeridian", {{-41.0, 179.8}, {-41.0, -179.8}}, 1.0},
      {"near both poles", {{89.6, 0.0}, {-89.6, 120.0}}, 0.5},
      {"one terminal area", {{51.47, -0.46}}, 0.3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    std::mt19937 random(42);
    auto loaded = maptest::LoadText(RandomMap(random, c.centres, c.spreadDegrees));
    ASSERT_NE(loaded.map, nullptr);
    ASSERT_EQ(loaded.Report().SkippedCount(), 0u) << pelmora::sectors::ReasonText(loaded.Report().Kept(0).reason);
    CheckQueries(*loaded.map, random, c.centres, c.spreadDegrees);
  }
}

TEST(MapIndex, ChoosesTheCoarsestLevelWithinHalfAPixel) {
  auto loaded = maptest::LoadText("[GEO]\nN046.00.00.000 E002.00.00.000 N046.10.00.000 E002.00.00.000\n");
  ASSERT_NE(loaded.map, nullptr);
  const MapIndex& index = loaded.map->index;
  const struct {
    const char* why;
    double nmPerPixel;
    int level;
  } cases[] = {
      {"1 NM on 1252 x 1104: the lines as read", 1.0 / 552.0, 0},
      {"1 NM on 626 x 552", 1.0 / 276.0, 1},
      {"20 NM on 626 x 552", 20.0 / 276.0, 5},
      {"20 NM on 1252 x 1104", 20.0 / 552.0, 4},
      {"500 NM on 626 x 552: the last level", 500.0 / 276.0, 10},
      {"coarser than any scope: still the last", 100.0, 10},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(index.LevelFor(c.nmPerPixel), c.level) << c.why;
    EXPECT_LE(MapIndex::ToleranceNm(index.LevelFor(c.nmPerPixel)), c.nmPerPixel / 2 + 1e-12) << c.why;
  }
}

// Distance in NM from p to segment ab, in a plane about p.
double DistanceNm(GeoPoint p, GeoPoint a, GeoPoint b) {
  const double cosLat = std::cos(DegreesFromAngle(p.lat) * M_PI / 180.0);
  auto place = [&](GeoPoint q, double& x, double& y) {
    y = (static_cast<double>(q.lat) - p.lat) / kUnitsPerNmLatitude;
    x = static_cast<int32_t>(static_cast<uint32_t>(q.lon) - static_cast<uint32_t>(p.lon)) * cosLat /
        kUnitsPerNmLatitude;
  };
  double ax, ay, bx, by;
  place(a, ax, ay);
  place(b, bx, by);
  const double dx = bx - ax, dy = by - ay, l2 = dx * dx + dy * dy;
  const double t = l2 > 0 ? std::max(0.0, std::min(1.0, -(ax * dx + ay * dy) / l2)) : 0.0;
  return std::hypot(ax + t * dx, ay + t * dy);
}

TEST(MapIndex, SimplifiedLevelsStayWithinTheirToleranceAndDropSubPixelSegments) {
  // A wiggly coastline of 4,000 segments (about 0.05 NM each) and a little
  // closed ground layout far smaller than the coarse levels' tolerance.
  std::mt19937 random(7);
  std::normal_distribution<double> turn(0.0, 0.6);
  std::string geo = "#define coast 12345\n[GEO]\n";
  double lat = 46.0, lon = 2.0, heading = 0.5;
  std::string from = Pair(lat, lon);
  for (int i = 0; i < 4000; ++i) {
    heading += turn(random);
    lat += 0.05 / 60.0 * std::cos(heading);
    lon += 0.05 / 60.0 * std::sin(heading) / std::cos(lat * M_PI / 180.0);
    const std::string to = Pair(lat, lon);
    geo += from + " " + to + " coast\n";
    from = to;
  }
  const char* square[] = {"N046.30.00.000 E002.30.00.000", "N046.30.00.100 E002.30.00.000",
                          "N046.30.00.100 E002.30.00.100", "N046.30.00.000 E002.30.00.100"};
  for (int i = 0; i < 4; ++i) geo += std::string(square[i]) + " " + square[(i + 1) % 4] + "\n";
  geo += "[REGIONS]\n";
  for (int k = 0; k < 72; ++k) {
    const double a = k * 5.0 * M_PI / 180.0;
    geo += (k == 0 ? "coast " : " ") + Pair(45.0 + 3.0 / 60.0 * std::cos(a), 3.0 + 3.0 / 60.0 * std::sin(a) / 0.7071) +
           "\n";
  }
  geo += "coast N045.30.00.000 E003.30.00.000\n N045.30.00.300 E003.30.00.000\n N045.30.00.300 E003.30.00.300\n";
  auto loaded = maptest::LoadText(geo);
  ASSERT_NE(loaded.map, nullptr);
  const SectorMap& map = loaded.map->map;
  const MapIndex& index = loaded.map->index;
  ASSERT_EQ(map.Segments().Size(), 4004u);
  size_t before = map.Segments().Size();
  for (int level = 1; level < MapIndex::kLevels; ++level) {
    SCOPED_TRACE(level);
    const double tolerance = MapIndex::ToleranceNm(level);
    const auto& segments = index.LevelSegments(level);
    const auto& runs = index.LevelRuns(level);
    EXPECT_LE(segments.Size(), before);
    before = segments.Size();
    // Every vertex as read lies within twice the tolerance of its run's
    // simplified line (Douglas-Peucker's tolerance, and the thinning's).
    for (const SegmentRun& original : map.Runs()) {
      const SegmentRun* simplified = nullptr;
      for (const SegmentRun& r : runs) {
        if (r.kind == original.kind && r.colour == original.colour) simplified = &r;
      }
      ASSERT_NE(simplified, nullptr);
      for (uint32_t i = original.first; i < original.first + original.count; ++i) {
        double nearest = 1e9;
        for (uint32_t j = simplified->first; j < simplified->first + simplified->count; ++j) {
          nearest = std::min(nearest, DistanceNm(map.Segments()[i].b, segments[j].a, segments[j].b));
        }
        ASSERT_LE(nearest, 2.0 * tolerance * 1.01 + 1e-6) << "vertex " << i;
      }
    }
    // No segment shorter than the tolerance but a chain's last one, or the
    // one segment a chain smaller than the tolerance becomes (unless the
    // level shares the finer one).
    if (&segments == &index.LevelSegments(level - 1)) continue;
    for (size_t j = 0; j + 1 < segments.Size(); ++j) {
      if (segments[j + 1].a == segments[j].b) {
        EXPECT_GE(DistanceNm(segments[j].a, segments[j].b, segments[j].b), tolerance * 0.99) << j;
      }
    }
  }
  // A lake of 3 NM (72 points) keeps an outline of its own points at every
  // level; a pond of 10 m is kept while the tolerance is smaller than it and
  // is gone at the coarsest level.
  ASSERT_EQ(map.Regions().Size(), 2u);
  for (int level = 0; level < MapIndex::kLevels; ++level) {
    const Region& lake = index.LevelRegions(level)[0];
    const Region& pond = index.LevelRegions(level)[1];
    EXPECT_GE(lake.count, 3u) << level;
    EXPECT_LE(lake.count, 72u) << level;
    // (A level may share a finer one's outlines, so the pond stays a while.)
    if (MapIndex::ToleranceNm(level) < 0.005) {
      EXPECT_EQ(pond.count, 3u) << level;
    }
    for (uint32_t k = 0; k < lake.count; ++k) {
      const GeoPoint p = index.LevelRegionPoints(level)[lake.first + k];
      bool original = false;
      for (uint32_t j = 0; j < 72; ++j) original = original || p == map.RegionPoints()[j];
      EXPECT_TRUE(original) << level;
    }
  }
  EXPECT_LT(index.LevelRegions(MapIndex::kLevels - 1)[0].count, 40u);
  EXPECT_EQ(index.LevelRegions(MapIndex::kLevels - 1)[1].count, 0u);
  // The coarsest level keeps a handful of the coastline's segments and the
  // ground layout as one short segment.
  EXPECT_LT(index.LevelSegments(MapIndex::kLevels - 1).Size(), 200u);
  EXPECT_EQ(index.LevelRuns(MapIndex::kLevels - 1).Size(), 2u);
}

}  // namespace
