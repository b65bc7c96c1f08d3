// One slot of the traffic list: a target's position, call sign and motion.
#pragma once

#include <cstdint>

#include "GdiplusFlat.h"

namespace pelmora {

enum class TrafficSource : int32_t { FsAi = 0, Wexnet = 1 };

constexpr int kCallsignCapacity = 50;  // 49 characters and a NUL

// One slot. Readers only look at slots below the list's count.
class TrafficTarget {
 public:
  void SetPosition(double latitudeDegrees, double longitudeDegrees) {
    latitude = latitudeDegrees;
    longitude = longitudeDegrees;
  }
  // Copies at most 49 bytes of text (it need not be terminated beyond them)
  // and widens each byte to one 16-bit unit of the same value.
  void SetCallsign(const char* text);
  void SetAltitudeFeet(int32_t feet) { altitudeFeet = feet; }
  void SetHeading(double degrees) { heading = degrees; }
  void SetGroundSpeed(double knots) { groundSpeed = knots; }
  void SetSource(TrafficSource value) { source = value; }

  double Latitude() const { return latitude; }
  double Longitude() const { return longitude; }
  const char* Callsign() const { return callsign; }
  const gdip::Char* CallsignWide() const { return callsignWide; }
  int32_t AltitudeFeet() const { return altitudeFeet; }
  double Heading() const { return heading; }
  double GroundSpeed() const { return groundSpeed; }
  TrafficSource Source() const { return source; }

 private:
  double latitude = 0.0;   // degrees, north positive
  double longitude = 0.0;  // degrees, east positive
  char callsign[kCallsignCapacity] = {};
  gdip::Char callsignWide[kCallsignCapacity + 1] = {};
  int32_t altitudeFeet = 0;
  double heading = 0.0;      // degrees, magnetic or true by source and mode
  double groundSpeed = 0.0;  // knots
  TrafficSource source = TrafficSource::FsAi;
};

}  // namespace pelmora
