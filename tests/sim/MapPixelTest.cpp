// The map's index, levels of detail and culling against drawing every
// entry as read, by libgdiplus' pixels: the module and its flavour built
// without culling (which draws the whole map at full detail) load the same
// sector files from the folder beside them and draw them, the traffic
// hidden, at the zoom steps where the levels change, north up and turned.
// The two may differ only where a simplified line runs within a pixel of
// the line as read. A differing pair is written as map-*.png.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PixelDifference.h"
#include "Simulation.h"

namespace {

namespace fs = std::filesystem;

// "N046.30.00.000" or "E002.30.00.000".
std::string Angle(double degrees, char positive, char negative) {
  const long long ms = std::llround(std::fabs(degrees) * 3600000.0);
  char text[32];
  std::snprintf(text, sizeof text, "%c%03lld.%02lld.%02lld.%03lld", degrees < 0 ? negative : positive, ms / 3600000,
                ms / 60000 % 60, ms / 1000 % 60, ms % 1000);
  return text;
}

// A coastline of 0.05 NM steps that wanders around the demo's field 60 NM
// out, and boundaries of long straight segments: lines of every length for
// the levels to simplify or keep.
std::string DenseCoastline() {
  std::string text = "#define shore 12615744\n[GEO]\n";
  const double lat0 = 46.5, lon0 = 2.5, kPi = 3.141592653589793;
  const int steps = 7200;
  double prevLat = 0, prevLon = 0;
  for (int i = 0; i <= steps; ++i) {
    const double a = 2.0 * kPi * i / steps;
    const double r = 60.0 + 6.0 * std::sin(7.0 * a) + 2.0 * std::sin(53.0 * a) + 0.3 * std::sin(611.0 * a);
    const double lat = lat0 + r * std::cos(a) / 60.0;
    const double lon = lon0 + r * std::sin(a) / 60.0 / std::cos(lat0 * kPi / 180.0);
    if (i > 0) {
      text += Angle(prevLat, 'N', 'S') + " " + Angle(prevLon, 'E', 'W') + " " + Angle(lat, 'N', 'S') + " " +
              Angle(lon, 'E', 'W') + " shore\n";
    }
    prevLat = lat;
    prevLon = lon;
  }
  // Great circles from the field out to 700 NM every 10 degrees, in 1 NM
  // segments: lines in every corner of the element at every range, north
  // up or turned, and straight on the scope, so that their levels keep them
  // where they are.
  for (int ray = 0; ray < 36; ++ray) {
    const double theta = 2.0 * kPi * (ray + 0.25) / 36.0, phi = lat0 * kPi / 180.0;
    const auto at = [&](double nm) {
      const double delta = nm / 3437.7468;
      const double phi2 =
          std::asin(std::sin(phi) * std::cos(delta) + std::cos(phi) * std::sin(delta) * std::cos(theta));
      const double dLambda = std::atan2(std::sin(theta) * std::sin(delta) * std::cos(phi),
                                        std::cos(delta) - std::sin(phi) * std::sin(phi2));
      return Angle(phi2 * 180.0 / kPi, 'N', 'S') + " " + Angle(lon0 + dLambda * 180.0 / kPi, 'E', 'W');
    };
    for (int nm = 0; nm < 700; ++nm) text += at(nm) + " " + at(nm + 1) + " shore\n";
  }
  text += "[ARTCC]\nFIR " + Angle(40.0, 'N', 'S') + " " + Angle(-5.0, 'E', 'W') + " " + Angle(52.0, 'N', 'S') + " " +
          Angle(9.0, 'E', 'W') + "\n";
  return text;
}

// The two module files copied beside a "Pelmora" folder with the demo's
// sector file and the coastline, removed afterwards.
class MapFolder {
 public:
  MapFolder() {
    root_ = fs::temp_directory_path() / ("pelmora-map-pixels-" + std::to_string(getpid()));
    fs::create_directories(root_ / "Pelmora");
    fs::copy_file(PELMORA_MODULE, ModuleFile(), fs::copy_options::overwrite_existing);
    fs::copy_file(PELMORA_NO_CULLING_MODULE, WholeModuleFile(), fs::copy_options::overwrite_existing);
    fs::copy_file(PELMORA_DEMO_MAP, root_ / "Pelmora" / "demo.sct2", fs::copy_options::overwrite_existing);
    std::ofstream(root_ / "Pelmora" / "coast.sct", std::ios::binary) << DenseCoastline();
  }
  ~MapFolder() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  std::string ModuleFile() const { return (root_ / "Pelmora.so").string(); }
  std::string WholeModuleFile() const { return (root_ / "PelmoraNoCulling.so").string(); }

 private:
  fs::path root_;
};

struct Scene {
  int zoomStep;
  bool headingUp;
};
const Scene kScenes[] = {{9, false}, {13, false}, {17, false}, {20, false}, {13, true}, {17, true}};

// Every scene's frame by one module, the traffic hidden, every layer on;
// with the map off too when asked.
// Four frames a scene, the last kept: time for fast text to keep the
// background with the map in it.
std::vector<std::vector<uint32_t>> Frames(const std::string& module, int width, int height, double mapLayers,
                                          double fastText = 0.0, double knots = 180.0) {
  sim::Options options;
  options.width = width;
  options.height = height;
  options.modulePath = module;
  std::string error;
  std::unique_ptr<sim::Simulation> simulation = sim::Simulation::Start(options, error);
  EXPECT_TRUE(simulation) << error;
  std::vector<std::vector<uint32_t>> frames;
  if (!simulation) return frames;
  sim::PanelHost& host = simulation->Host();
  host.SetVariable("SourceFSAI", 0.0);
  host.SetVariable("SourceWEXNET", 0.0);
  host.SetVariable("Pelmora_Map", mapLayers);
  host.SetVariable("Pelmora_HeadingUp", 0.0);
  host.SetVariable("Pelmora_FastText", fastText);
  simulation->Traffic().Model().State().own.headingTrue = 70.0;
  simulation->Traffic().Model().State().own.groundSpeedKnots = knots;
  for (const Scene& scene : kScenes) {
    host.SetVariable("ZoomStep0", scene.zoomStep);
    host.SetVariable("Pelmora_HeadingUp", scene.headingUp ? 1.0 : 0.0);
    for (int i = 0; i < 4; ++i) simulation->Frame();
    frames.push_back(simulation->Surface().ReadPixels());
  }
  return frames;
}

int Brightest(uint32_t p) { return static_cast<int>(std::max({(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF})); }

// Pixels clearly inked in one picture (a quarter of the dimmest map line's
// brightness) with nothing inked within a pixel of them in the other: what
// a line left out or misplaced by more than a pixel leaves, where a line
// simplified within half a pixel only shades its pixels differently.
long Unmatched(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width, int height) {
  long unmatched = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (Brightest(a[static_cast<size_t>(y) * width + x]) < 20) continue;
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; ++dy) {
        for (int dx = -1; dx <= 1 && !near; ++dx) {
          const int nx = x + dx, ny = y + dy;
          near = nx >= 0 && ny >= 0 && nx < width && ny < height &&
                 Brightest(b[static_cast<size_t>(ny) * width + nx]) >= 6;
        }
      }
      unmatched += near ? 0 : 1;
    }
  }
  return unmatched;
}

long LitPixels(const std::vector<uint32_t>& pixels) {
  long lit = 0;
  for (uint32_t p : pixels) lit += (p & 0x00FFFFFF) != 0;
  return lit;
}

void Save(const std::vector<uint32_t>& pixels, int width, int height, const std::string& name) {
  std::ofstream out(std::string(PELMORA_TEST_OUTPUT) + "/" + name + ".ppm", std::ios::binary);
  out << "P6\n" << width << " " << height << "\n255\n";
  for (uint32_t p : pixels) out.put(char((p >> 16) & 0xFF)).put(char((p >> 8) & 0xFF)).put(char(p & 0xFF));
}

TEST(MapPixels, IndexLevelsAndCullingDrawWhatDrawingEverythingDraws) {
  const MapFolder folder;
  for (const auto& size : {std::pair<int, int>{626, 552}, std::pair<int, int>{1252, 1104}}) {
    const auto whole = Frames(folder.WholeModuleFile(), size.first, size.second, 127);
    const auto tested = Frames(folder.ModuleFile(), size.first, size.second, 127);
    const auto off = Frames(folder.ModuleFile(), size.first, size.second, 0);
    ASSERT_EQ(whole.size(), std::size(kScenes));
    ASSERT_EQ(tested.size(), whole.size());
    for (size_t i = 0; i < whole.size(); ++i) {
      const std::string name = std::to_string(size.first) + "x" + std::to_string(size.second) + " zoom step " +
                               std::to_string(kScenes[i].zoomStep) + (kScenes[i].headingUp ? " heading-up" : "");
      // The map is drawn at all: it lights many pixels the rings leave dark.
      const long mapPixels = LitPixels(whole[i]) - LitPixels(off[i]);
      EXPECT_GT(mapPixels, 2000) << name;
      const PixelDifference d = ComparePixels(tested[i], whole[i]);
      const long missing = Unmatched(whole[i], tested[i], size.first, size.second);
      const long extra = Unmatched(tested[i], whole[i], size.first, size.second);
      std::printf("%s: %ld map pixels, %ld differ (%ld by more than a level), %ld missing, %ld extra\n", name.c_str(),
                  mapPixels, d.pixels, d.beyondOne, missing, extra);
      if (missing + extra > 10 || std::getenv("PELMORA_SAVE_MAP") != nullptr) {
        Save(tested[i], size.first, size.second, "map-tested-" + std::to_string(size.first) + "-" + std::to_string(i));
        Save(whole[i], size.first, size.second, "map-whole-" + std::to_string(size.first) + "-" + std::to_string(i));
      }
      EXPECT_LE(missing, 10) << name;
      EXPECT_LE(extra, 10) << name;
    }
  }
}

// With fast text the map and the rings are kept apart and the rings put
// over the map as memory: standing or flying, the frame gives the pixels of
// the map drawn directly, within a level, and differs at all only in a few
// pixels (where two of the rings' inks cross).
TEST(MapPixels, TheKeptMapGivesTheDirectPixels) {
  const MapFolder folder;
  for (double knots : {0.0, 450.0}) {
    const auto direct = Frames(folder.ModuleFile(), 626, 552, 127, 0.0, knots);
    const auto kept = Frames(folder.ModuleFile(), 626, 552, 127, 1.0, knots);
    ASSERT_EQ(kept.size(), direct.size());
    for (size_t i = 0; i < kept.size(); ++i) {
      EXPECT_GT(LitPixels(direct[i]), 10000) << "scene " << i;
      const PixelDifference d = ComparePixels(kept[i], direct[i]);
      EXPECT_EQ(d.beyondOne, 0) << "scene " << i << ", " << knots << " kt";
      EXPECT_LE(d.pixels, 626 * 552 / 1000) << "scene " << i << ", " << knots << " kt";
    }
  }
}

}  // namespace
