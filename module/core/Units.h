// Constants of angles and distances, each defined once for the module. Some
// are float or rounded on purpose: the scope's pictures depend on the exact
// values.
#pragma once

namespace pelmora {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kRadiansPerDegree = kPi / 180.0;
// 180/pi as a float: the screen angles of targets and bearings are worked
// out in single precision.
constexpr float kDegreesPerRadian = 57.29578f;
// pi/180 rounded to single precision, as the great circle and the placement
// of targets have it.
constexpr double kRadiansPerDegreeRounded = 0.01745329238474369;
constexpr double kNmPerRadian = 3437.746810913086;

constexpr double kMetresPerNm = 1852.0;

constexpr double kSecondsPerMinute = 60.0;

}  // namespace pelmora
