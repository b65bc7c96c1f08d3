/*
 * Writes sector files as text from seeded random numbers, and lays one beside a copy of a module
 * for a benchmark to load. Points, segments and chains are appended to one growing string, section
 * by section. Each text draws on a single generator passed along by reference, so adding, dropping
 * or reordering a draw changes the values drawn after it.
 */
#include "MapScene.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace bench {

namespace {

constexpr double kPi = 3.14159265358979323846;

class Lcg {
 public:
  explicit Lcg(unsigned seed) : state_(seed) {}
  // The state wraps at 32 bits, and its top 24 bits over 2^24 give a fraction from 0 up to, but
  // not including, 1. The low 8 bits are dropped because they repeat with short periods in such a
  // generator.
  double Between(double low, double high) {
    state_ = state_ * 1664525u + 1013904223u;
    return low + (high - low) * ((state_ >> 8) / 16777216.0);
  }

 private:
  unsigned state_;
};

void Coordinate(std::string& out, double degrees, char positive, char negative) {
  const char hemisphere = degrees < 0 ? negative : positive;
  const double value = std::fabs(degrees);
  const int whole = static_cast<int>(value);
  const int minutes = static_cast<int>((value - whole) * 60.0);
  // The cap keeps rounding to three decimals from printing 60.000, as 59.9996 would. A longitude
  // of -1.25 comes out as W001.15.00.000.
  const double seconds = std::fmin(((value - whole) * 60.0 - minutes) * 60.0, 59.999);
  char text[32];
  std::snprintf(text, sizeof text, "%c%03d.%02d.%06.3f", hemisphere, whole, minutes, seconds);
  out += text;
}

void Pair(std::string& out, double lat, double lon) {
  Coordinate(out, lat, 'N', 'S');
  out += ' ';
  Coordinate(out, lon, 'E', 'W');
}

// A null colour leaves the field off the line, as for the boundaries.
void Segment(std::string& out, double lat0, double lon0, double lat1, double lon1, const char* colour) {
  Pair(out, lat0, lon0);
  out += ' ';
  Pair(out, lat1, lon1);
  if (colour != nullptr) out += ' ', out += colour;
  out += '\n';
}

// Chains of steps of `stepNm` wandering from random starts within the
// country, `segments` in all, `perChain` at a time, turning up to `turn`
// radians a step.
void Chains(std::string& out, Lcg& random, const MapSize& size, int segments, int perChain, double stepNm, double turn,
            const char* colour) {
  double lat = 0, lon = 0, heading = 0;
  for (int i = 0; i < segments; ++i) {
    if (i % perChain == 0) {
      lat = size.centreLat + random.Between(-4.5, 4.5);
      lon = size.centreLon + random.Between(-6.0, 6.0);
      heading = random.Between(0.0, 2 * kPi);
    }
    heading += random.Between(-turn, turn);
    const double nextLat = lat + stepNm / 60.0 * std::cos(heading);
    // A degree of longitude shrinks with the cosine of the latitude, so dividing by it keeps the
    // step's length. At 46.5 degrees, 0.04 NM due east becomes about 0.00097 degrees.
    const double nextLon = lon + stepNm / 60.0 * std::sin(heading) / std::cos(lat * kPi / 180.0);
    Segment(out, lat, lon, nextLat, nextLon, colour);
    lat = nextLat, lon = nextLon;
  }
}

}  // namespace

std::string NationalSectorFile(const MapSize& size) {
  Lcg random(2027);
  std::string out = "#define coast 8421376\n#define boundary 8421504\n#define ground 4210752\n[FIXES]\n";
  double fixLat[8192], fixLon[8192];
  // The airways need these positions again, and the arrays hold 8192, so a larger count is cut to
  // that.
  const int fixes = size.fixes < 8192 ? size.fixes : 8192;
  for (int i = 0; i < fixes; ++i) {
    fixLat[i] = size.centreLat + random.Between(-4.5, 4.5);
    fixLon[i] = size.centreLon + random.Between(-6.0, 6.0);
    out += "FX" + std::to_string(i) + ' ';
    Pair(out, fixLat[i], fixLon[i]);
    out += '\n';
  }
  out += "[AIRPORT]\n";
  // Filled in the airports' loop to share their positions, but held apart until the airport
  // section is complete.
  std::string runways = "[RUNWAY]\n";
  for (int i = 0; i < size.airports; ++i) {
    const double lat = size.centreLat + random.Between(-4.5, 4.5), lon = size.centreLon + random.Between(-6.0, 6.0);
    out += "AP" + std::to_string(i) + " 118.100 ";
    Pair(out, lat, lon);
    out += " D\n";
    for (int r = 0; r < 2; ++r) {
      runways += r == 0 ? "09 27 090 270 " : "18 36 180 360 ";
      Pair(runways, lat, lon);
      runways += ' ';
      Pair(runways, lat + (r == 0 ? 0.0 : 0.03), lon + (r == 0 ? 0.04 : 0.0));
      runways += '\n';
    }
  }
  out += runways + "[VOR]\n";
  for (int i = 0; i < 400; ++i) {
    out += "VR" + std::to_string(i) + " 113.450 ";
    Pair(out, size.centreLat + random.Between(-4.5, 4.5), size.centreLon + random.Between(-6.0, 6.0));
    out += '\n';
  }
  out += "[GEO]\n";
  // A coastline of 4,000 NM in 0.04 NM steps, 4,000 NM of boundaries in
  // 0.2 NM steps, ground layouts of 0.4 NM in 0.01 NM steps.
  Chains(out, random, size, size.coastSegments, 5000, 0.04, 0.15, "coast");
  Chains(out, random, size, size.groundSegments, 40, 0.01, 0.8, "ground");
  out += "[ARTCC]\n";
  Chains(out, random, size, size.boundarySegments, 1000, 0.2, 0.05, nullptr);
  out += "[HIGH AIRWAY]\n";
  // Each airway segment from a fix to one of the nearest few (fixes are
  // 7 NM apart on average, segments some 10 to 40 NM long).
  for (int i = 0; i < size.airwaySegments; ++i) {
    const int a = static_cast<int>(random.Between(0, fixes - 1));
    int b = a == 0 ? 1 : 0;
    double nearest = 1e9;
    // The nearest of 200 random candidates stands in for a scan of all fixes: 1.6 million
    // distances for 8,000 segments instead of 40 million.
    for (int tries = 0; tries < 200; ++tries) {
      const int c = static_cast<int>(random.Between(0, fixes - 1));
      // 0.69 is about the cosine of 46.5 degrees and makes both differences comparable. The
      // squared distance is enough for ranking.
      const double dLat = fixLat[c] - fixLat[a], dLon = (fixLon[c] - fixLon[a]) * 0.69;
      const double d = dLat * dLat + dLon * dLon;
      if (c != a && d < nearest) nearest = d, b = c;
    }
    // Each fix is named twice, in place of its latitude and its longitude.
    out += "UN" + std::to_string(i % 300) + " FX" + std::to_string(a) + " FX" + std::to_string(a) + " FX" +
           std::to_string(b) + " FX" + std::to_string(b) + '\n';
  }
  return out;
}

// The size is checked between batches of 1,000 segments, so the text can overshoot by nearly one
// batch.
std::string CoastlineOfBytes(size_t bytes, unsigned seed) {
  Lcg random(seed);
  std::string out = "#define coast 8421376\n[GEO]\n";
  out.reserve(bytes + 200);
  while (out.size() < bytes) Chains(out, random, MapSize(), 1000, 1000, 0.04, 0.15, "coast");
  return out;
}

std::string ModuleBesideNationalMap(const std::string& modulePath, const MapSize& size) {
  namespace fs = std::filesystem;
  // With the process id, this gives each call in a process its own folder.
  static int made = 0;
  const fs::path folder =
      fs::temp_directory_path() / ("pelmora-map-module-" + std::to_string(getpid()) + "-" + std::to_string(made++));
  std::error_code error;
  fs::create_directories(folder / "Pelmora", error);
  const fs::path module = folder / fs::path(modulePath).filename();
  fs::copy_file(modulePath, module, fs::copy_options::overwrite_existing, error);
  if (error) return "";
  std::ofstream(folder / "Pelmora" / "national.sct", std::ios::binary) << NationalSectorFile(size);
  return module.string();
}

// Deletes the whole folder holding the given file, so pass only a path returned by
// ModuleBesideNationalMap. An empty path, its failure result, does nothing.
void RemoveMapFolder(const std::string& copiedModulePath) {
  std::error_code ignored;
  if (!copiedModulePath.empty())
    std::filesystem::remove_all(std::filesystem::path(copiedModulePath).parent_path(), ignored);
}

}  // namespace bench
