// The map under the traffic, through the scope on the recording fake: where
// its points land against targets at the same positions (every zoom step,
// the antimeridian, near a pole, heading-up), which layers each bit of
// Pelmora_Map draws, the runways' extended centrelines, that with the map
// off the calls are those of the scope without a map, and that the steady
// state allocates nothing.
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AllocationCount.h"
#include "TrafficScope.h"
#include "scope/frame/Viewport.h"
#include "scope/frame/ZoomSteps.h"
#include "scope/map/MapInks.h"
#include "scope/map/MapSource.h"
#include "sectors/MapLoad.h"

namespace {

using fake::Call;
using pelmora::MapInks;
using pelmora::sectors::LoadedMap;

constexpr double kPi = 3.141592653589793;
constexpr gdip::Argb kGrey = 0xFF505050;
constexpr gdip::Argb kRunwayInk = 0xFF787878;

std::unique_ptr<LoadedMap> MapOf(const std::string& text) {
  pelmora::sectors::MapLoader loader;
  loader.BeginFile("test.sct", text.size());
  loader.Feed(text.data(), text.size());
  loader.EndFile(false);
  return loader.Finish();
}

std::unique_ptr<LoadedMap> DemoMap() {
  pelmora::sectors::Path path;
  path.Append(PELMORA_DEMO_MAP);
  return pelmora::sectors::LoadMapFiles(&path, 1);
}

// "N046.30.00.000 E002.30.00.000" to the thousandth of a second.
std::string Coordinate(double latitude, double longitude) {
  longitude = std::remainder(longitude, 360.0);
  char text[96];
  const auto part = [](double degrees, char positive, char negative, char* out) {
    const long long ms = std::llround(std::fabs(degrees) * 3600000.0);
    std::sprintf(out, "%c%03lld.%02lld.%02lld.%03lld", degrees < 0 ? negative : positive, ms / 3600000, ms / 60000 % 60,
                 ms / 1000 % 60, ms % 1000);
  };
  char lat[40], lon[40];
  part(latitude, 'N', 'S', lat);
  part(longitude, 'E', 'W', lon);
  std::snprintf(text, sizeof text, "%s %s", lat, lon);
  return text;
}

// The position `nm` along the great circle from (lat, lon) on a bearing.
sim::GeoPoint Along(double lat, double lon, double bearingDegrees, double nm) {
  const double phi = lat * kPi / 180.0, theta = bearingDegrees * kPi / 180.0, delta = nm / 3437.7468;
  const double phi2 = std::asin(std::sin(phi) * std::cos(delta) + std::cos(phi) * std::sin(delta) * std::cos(theta));
  const double dLambda =
      std::atan2(std::sin(theta) * std::sin(delta) * std::cos(phi), std::cos(delta) - std::sin(phi) * std::sin(phi2));
  return {phi2 * 180.0 / kPi, std::remainder(lon + dLambda * 180.0 / kPi, 360.0)};
}

class MapLayerTest : public TrafficScope {
 protected:
  void TearDown() override {
    pelmora::UseSectorMap(nullptr);
    TrafficScope::TearDown();
  }
  // The own aircraft stands there heading ownHeading, which the traffic
  // stand-ins write into Pelmora_OwnHeading every frame.
  void StartAt(double lat, double lon, std::vector<sim::ScenarioAircraft> ai, double zoomStep = 13,
               double ownHeading = 0) {
    sim::Scenario scenario = EmptyArea();
    scenario.own.position = {lat, lon};
    scenario.own.headingTrue = ownHeading;
    scenario.ai = std::move(ai);
    Start(scenario, zoomStep);
  }
  void SetOption(const char* name, double value) { host.SetVariable(std::string("Pelmora_") + name, value); }

  // The points of the paths drawn with a pen of that colour, this frame.
  static std::vector<std::vector<gdip::PointF>> PathsIn(gdip::Argb colour) {
    std::vector<std::vector<gdip::PointF>> paths;
    const std::vector<Call> made = fake::CallsNamed("GdipCreatePath2");
    for (const Call& draw : fake::CallsNamed("GdipDrawPath")) {
      if (ColourOf(draw.handles[1]) != colour) continue;
      for (const Call& c : made) {
        if (c.result == draw.handles[2]) paths.push_back(c.points);
      }
    }
    return paths;
  }
  static std::set<gdip::Argb> Colours(const char* call, int handle) {
    std::set<gdip::Argb> colours;
    for (const Call& c : fake::CallsNamed(call)) colours.insert(ColourOf(c.handles[handle]));
    return colours;
  }
  static std::set<std::string> Names() {
    std::set<std::string> names;
    for (const Call& c : fake::CallsNamed("GdipDrawString")) {
      if (ColourOf(c.handles[3]) != 0xFFB4B4B4) names.insert(Narrow(c.text));
    }
    return names;
  }

  std::unique_ptr<LoadedMap> map;
};

// A [GEO] line starting at a position and a standing target at exactly
// that position: the line's first point and the target's triangle centre
// agree within a quarter of a design unit at every zoom step, wherever the
// pair lies from the own aircraft (0.6 of the range away), and while the
// own aircraft drifts under the map's anchor.
TEST_F(MapLayerTest, MapPointsLandOnTargetsAtTheSamePosition) {
  struct Case {
    const char* where;
    double lat, lon, bearing;
    bool headingUp;
    double ownHeading;
  };
  const Case cases[] = {
      {"equator, north-east", 0.0, 0.0, 45.0, false, 0.0},
      {"mid-latitude, south-west", 46.5, 2.5, 225.0, false, 0.0},
      {"across the antimeridian eastwards", 10.0, 179.95, 90.0, false, 0.0},
      {"across the antimeridian westwards", -20.0, -179.98, 280.0, false, 0.0},
      {"near the north pole, over it", 89.6, 30.0, 10.0, false, 0.0},
      {"near the south pole", -89.2, -100.0, 135.0, false, 0.0},
      {"heading-up, mid-latitude", 46.5, 2.5, 300.0, true, 70.0},
      {"heading-up, antimeridian", 10.0, 179.95, 100.0, true, 250.0},
  };
  for (const Case& c : cases) {
    for (int step : {6, 9, 13, 17, 20}) {
      const double rangeNm = pelmora::ZoomStepOf(step)->rangeNm;
      const sim::GeoPoint p = Along(c.lat, c.lon, c.bearing, 0.6 * rangeNm);
      const sim::GeoPoint q = Along(p.latitude, p.longitude, c.bearing + 90.0, 0.01 * rangeNm);
      map = MapOf("[GEO]\n" + Coordinate(p.latitude, p.longitude) + " " + Coordinate(q.latitude, q.longitude) + "\n");
      ASSERT_NE(map, nullptr);
      const pelmora::sectors::GeoPoint read = map->map.Segments()[0].a;
      const sim::GeoPoint at = {pelmora::sectors::DegreesFromAngle(read.lat),
                                pelmora::sectors::DegreesFromAngle(read.lon)};
      StartAt(c.lat, c.lon, {Ai("TGT", at, 5000, 0, 0)}, step, c.ownHeading);
      SetOption("HeadingUp", c.headingUp);
      SetOption("Map", 1);
      pelmora::UseSectorMap(map.get());
      Frame();
      // Then the own aircraft drifts north-east by 0.07 design units a
      // frame: the map keeps its place for a few frames, then follows.
      const double driftDegrees = 0.07 / pelmora::Viewport::kDesignHeight * 2.0 * rangeNm / 60.0;
      for (int drift = 0; drift < 6; ++drift) {
        if (drift > 0) {
          traffic->Model().State().own.position.latitude += driftDegrees;
          traffic->Model().State().own.position.longitude += driftDegrees;
        }
        FreshFrame();
        std::vector<Call> targets;
        for (const Call& polygon : fake::CallsNamed("GdipDrawPolygon")) {
          if (ColourOf(polygon.handles[1]) == 0xFFFF6E00) targets.push_back(polygon);  // not the own mark
        }
        const auto lines = PathsIn(kGrey);
        ASSERT_EQ(targets.size(), 1u) << c.where << " step " << step;
        ASSERT_EQ(lines.size(), 1u) << c.where << " step " << step;
        const gdip::PointF target = {targets[0].points[0].X, targets[0].points[0].Y + 8.0f};
        const gdip::PointF mapped = lines[0][0];
        EXPECT_LE(std::hypot(mapped.X - target.X, mapped.Y - target.Y), 0.25)
            << c.where << " step " << step << " drift " << drift << ": map (" << mapped.X << ", " << mapped.Y
            << "), target (" << target.X << ", " << target.Y << ")";
      }
      pelmora::UseSectorMap(nullptr);
      TrafficScope::TearDown();
    }
  }
}

// Each bit draws its layer alone: the inks of its paths and fills, and its
// names (the demo's sector file, around its field at 20 NM).
TEST_F(MapLayerTest, EachBitOfTheMaskDrawsItsLayer) {
  const gdip::Argb coast = MapInks::Dimmed(12615744), water = MapInks::Dimmed(6303768);
  const gdip::Argb runwayColour = MapInks::Dimmed(13158600), sid = MapInks::Dimmed(4227232);
  const gdip::Argb star = MapInks::Dimmed(6332480);
  struct Case {
    int bit;
    std::set<gdip::Argb> lines;
    std::set<gdip::Argb> fills;
    std::set<std::string> names;
  };
  const Case cases[] = {
      {1, {coast, runwayColour, kGrey}, {water}, {}},  // coast, the runway drawn as a line, the ARTCC lines
      {2, {kRunwayInk}, {}, {}},
      {4, {0xFF4E7A7A}, {}, {"PLMF"}},
      {8, {0xFF4E7A4E, 0xFF7A6A46}, {}, {"PLM", "VKT", "PM"}},
      // NORDY and SUDEL lie 22 NM north and south: beyond the element.
      {16, {0xFF5A5A7A}, {}, {"PELMA", "KOLAS", "ARNIX", "EMBER", "ORSIN", "VESTA"}},
      {32, {sid, star, kGrey}, {}, {}},           // airways have no colour
      {64, {}, {}, {"PELMORA", "LAC DE VEYRE"}},  // the TMA's label lies 21 NM south
      {0, {}, {}, {}},
  };
  map = DemoMap();
  ASSERT_NE(map, nullptr);
  for (const Case& c : cases) {
    StartAt(46.5, 2.5, {}, 13);
    SetOption("Map", c.bit);
    pelmora::UseSectorMap(map.get());
    Frame();
    FreshFrame();
    EXPECT_EQ(Colours("GdipDrawPath", 1), c.lines) << "bit " << c.bit;
    EXPECT_EQ(Colours("GdipFillPath", 1), c.fills) << "bit " << c.bit;
    EXPECT_EQ(Names(), c.names) << "bit " << c.bit;
    // Each ink once: a path a colour and pen.
    EXPECT_EQ(fake::CountOf("GdipDrawPath"), c.lines.size()) << "bit " << c.bit;
    EXPECT_EQ(fake::CountOf("GdipCreatePath2"), fake::CountOf("GdipDeletePath"));
    pelmora::UseSectorMap(nullptr);
    TrafficScope::TearDown();
  }
}

// SIDs, STARs and airways go at scales coarser than an eighth of a mile a
// design unit (from zoom step 16 on), where a national airway web would
// cover the scope; the coast stays.
TEST_F(MapLayerTest, ProceduresGoAtLongRange) {
  const gdip::Argb coast = MapInks::Dimmed(12615744), sid = MapInks::Dimmed(4227232);
  map = DemoMap();
  ASSERT_NE(map, nullptr);
  for (int step : {15, 16}) {
    StartAt(46.5, 2.5, {}, step);
    SetOption("Map", 1 + 32);
    pelmora::UseSectorMap(map.get());
    Frame();
    FreshFrame();
    const std::set<gdip::Argb> inks = Colours("GdipDrawPath", 1);
    EXPECT_EQ(inks.count(coast), 1u) << "step " << step;
    EXPECT_EQ(inks.count(sid), step == 15 ? 1u : 0u) << "step " << step;
    pelmora::UseSectorMap(nullptr);
    TrafficScope::TearDown();
  }
}

// A runway between its ends, with a 10 NM centreline ticked at 5 and 10 NM
// from the end whose heading the file gives, along the line of the ends
// (here due east, whatever the written 270), and none from the end given
// 000.
TEST_F(MapLayerTest, RunwaysHaveCentrelinesFromTheirEndsOnly) {
  map = MapOf("[RUNWAY]\n09 27 000 270 N000.00.00.000 E000.00.00.000 N000.00.00.000 E000.01.00.000\n");
  ASSERT_NE(map, nullptr);
  StartAt(0.0, 0.0, {}, 13, 90);
  SetOption("Map", 2);
  SetOption("HeadingUp", 0);
  pelmora::UseSectorMap(map.get());
  FreshFrame();
  const auto paths = PathsIn(kRunwayInk);
  ASSERT_EQ(paths.size(), 1u);
  const std::vector<gdip::PointF>& p = paths[0];
  ASSERT_EQ(p.size(), 8u);  // the runway, one centreline, two ticks
  const float unitsPerNm = 552.0f / 20.0f;
  const auto near = [](gdip::PointF a, float x, float y) { return std::hypot(a.X - x, a.Y - y) < 0.05f; };
  EXPECT_TRUE(near(p[0], 0.0f, 0.0f) && near(p[1], unitsPerNm, 0.0f));
  EXPECT_TRUE(near(p[2], unitsPerNm, 0.0f) && near(p[3], 11.0f * unitsPerNm, 0.0f));
  EXPECT_TRUE(near(p[4], 6.0f * unitsPerNm, -6.0f) && near(p[5], 6.0f * unitsPerNm, 6.0f));
  EXPECT_TRUE(near(p[6], 11.0f * unitsPerNm, -6.0f) && near(p[7], 11.0f * unitsPerNm, 6.0f));
  const std::vector<Call> made = fake::CallsNamed("GdipCreatePath2");
  ASSERT_EQ(made.size(), 1u);
  const std::vector<uint8_t> types = {0, 1, 0, 1, 0, 1, 0, 1};  // four figures of one line each
  EXPECT_EQ(made[0].types, types);

  // Heading-up on 090: the same runway points up.
  SetOption("HeadingUp", 1);
  FreshFrame();
  const auto turned = PathsIn(kRunwayInk);
  ASSERT_EQ(turned.size(), 1u);
  EXPECT_TRUE(near(turned[0][3], 0.0f, -11.0f * unitsPerNm)) << turned[0][3].X << " " << turned[0][3].Y;
}

// With Pelmora_Map 0 or never set, a scope with a map loaded makes the
// calls of a scope without one, frame for frame, fast text on and off.
TEST_F(MapLayerTest, MapOffGivesTheCallsOfTheScopeWithoutAMap) {
  map = DemoMap();
  ASSERT_NE(map, nullptr);
  const std::vector<sim::ScenarioAircraft> ai = {Ai("NE", At(5, 5)), Ai("SW", At(-8, -3), 12000, 90)};
  for (double fastText : {0.0, 1.0}) {
    std::vector<std::string> runs[3];
    for (int run = 0; run < 3; ++run) {
      StartAt(46.5, 2.5, ai, 13);
      SetOption("FastText", fastText);
      if (run == 2) SetOption("Map", 0);
      pelmora::UseSectorMap(run == 0 ? nullptr : map.get());
      for (int frame = 0; frame < 4; ++frame) Frame();
      runs[run] = Described(fake::Calls());
      pelmora::UseSectorMap(nullptr);
      TrafficScope::TearDown();
    }
    EXPECT_GT(runs[0].size(), 20u);
    EXPECT_EQ(runs[1], runs[0]) << "never set, fast text " << fastText;
    EXPECT_EQ(runs[2], runs[0]) << "0, fast text " << fastText;
  }
}

// With fast text the map is kept in the background bitmap with the rings
// while the own aircraft stands still or has moved less than a fifth of a
// design unit since the map was placed; once it has moved further the map
// is drawn afresh, clear first, and the rings go over it from their own
// kept layer: a copy never shows the map of a position further away.
TEST_F(MapLayerTest, TheKeptBackgroundHoldsTheMapOfThisPositionOnly) {
  map = DemoMap();
  ASSERT_NE(map, nullptr);
  StartAt(46.5, 2.5, {}, 13);
  SetOption("FastText", 1);
  SetOption("Map", 127);
  pelmora::UseSectorMap(map.get());
  const auto copies = [] { return fake::CountOf("GdipDrawImagePointRectI") + fake::CountOf("GdipDrawImageRectI"); };
  size_t pathsBefore = 0;
  for (int frame = 0; frame < 4; ++frame) {
    FreshFrame();
    pathsBefore += fake::CountOf("GdipDrawPath");
  }
  EXPECT_GT(pathsBefore, 0u);
  FreshFrame();
  // Standing still the map is kept with the rings: neither is drawn, and
  // the kept background goes into the back buffer as memory, so the back
  // buffer's copy onto the element is the frame's only one.
  EXPECT_EQ(copies(), 1u);
  EXPECT_EQ(fake::CountOf("GdipDrawPath"), 0u);
  EXPECT_EQ(fake::CountOf("GdipDrawEllipse"), 0u) << "standing still, the map is kept with the rings";

  double& latitude = traffic->Model().State().own.position.latitude;
  latitude += 0.00005;  // 0.003 NM: 0.08 design units
  FreshFrame();
  EXPECT_EQ(fake::CountOf("GdipDrawPath"), 0u) << "a drift of 0.08 design units keeps the map";
  latitude += 0.001;  // 0.06 NM: 1.7 design units
  FreshFrame();
  EXPECT_EQ(copies(), 1u) << "the back buffer's alone";
  EXPECT_EQ(fake::CountOf("GdipDrawEllipse"), 0u) << "the rings come from their kept layer";
  ASSERT_GT(fake::CountOf("GdipDrawPath"), 0u);
  const std::vector<Call>& calls = fake::Calls();
  size_t clear = 0, firstPath = 0;
  for (size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].name == "GdipGraphicsClear" && clear == 0) clear = i + 1;
    if (calls[i].name == "GdipFillPath" && firstPath == 0) firstPath = i + 1;
  }
  EXPECT_TRUE(clear > 0 && clear < firstPath) << clear << " " << firstPath;
  SetOption("Map", 0);
  for (int frame = 0; frame < 3; ++frame) Frame();
  FreshFrame();
  EXPECT_EQ(fake::CountOf("GdipDrawPath"), 0u);
}

// Every layer, the own aircraft flying: once the buffers have grown to the
// frame's needs, frames take nothing from the heap.
TEST_F(MapLayerTest, SteadyStateFramesAllocateNothing) {
  map = DemoMap();
  ASSERT_NE(map, nullptr);
  sim::Scenario scenario = EmptyArea();
  scenario.own = {"OWN", "Own aircraft", {46.5, 2.5}, 5000, 0, 70, 250};
  scenario.ai = {Ai("NE", At(5, 5)), Ai("SW", At(-8, -3), 12000, 90)};
  Start(scenario, 13);
  SetOption("Map", 127);
  SetOption("FastText", 1);
  SetOption("HeadingUp", 1);
  pelmora::UseSectorMap(map.get());
  for (int i = 0; i < 10; ++i) Frame();
  fake::SetRecording(false);
  allocations::SetGdiplusAttributor(&fake::Busy);
  allocations::Start();
  for (int i = 0; i < 50; ++i) Frame();
  const long made = allocations::Stop().others;
  fake::SetRecording(true);
  EXPECT_EQ(made, 0);
}

}  // namespace

// The map's picture, the rings' layer and the two together are each made on
// first need: when one cannot be made, the frame still draws the map and the
// rings, and the picture is made in a later frame, after which a standing
// frame draws nothing again.
TEST_F(MapLayerTest, APictureThatCannotBeMadeIsMadeLater) {
  map = DemoMap();
  ASSERT_NE(map, nullptr);
  for (int nth = 1; nth <= 3; ++nth) {  // of the bitmaps made from the second frame on
    StartAt(46.5, 2.5, {}, 13);
    SetOption("FastText", 1);
    SetOption("Map", 127);
    pelmora::UseSectorMap(map.get());
    FreshFrame();
    fake::Reset();
    fake::FailCall("GdipCreateBitmapFromScan0", gdip::OutOfMemory, nth);
    Frame();
    EXPECT_GT(fake::CountOf("GdipDrawPath"), 0u) << nth;
    EXPECT_GT(fake::CountOf("GdipDrawEllipse"), 0u) << nth;
    for (int frame = 0; frame < 3; ++frame) Frame();
    FreshFrame();
    EXPECT_EQ(fake::CountOf("GdipDrawPath"), 0u) << nth;
    EXPECT_EQ(fake::CountOf("GdipDrawEllipse"), 0u) << nth;
    pelmora::UseSectorMap(nullptr);
    TrafficScope::TearDown();
  }
}
