// The own aircraft's climb or descent, from the altitude the gauge reports
// every frame. Like a target's track (TrackStore), it samples the altitude
// every 4 s of host clock and measures over at least that long; the own
// aircraft needs only the two newest samples.
#pragma once

namespace pelmora {

class OwnClimb {
 public:
  static constexpr double kSampleSeconds = 4.0;

  // The altitude at host time now; returns feet per minute, climbing
  // positive: 0 until there is a sample 4 s old, and again after the clock
  // has gone back (another flight) or a value that is not a number.
  double Update(double nowSeconds, double altitudeFeet);

 private:
  struct Sample {
    double seconds;
    double feet;
  };
  Sample newest_ = {0.0, 0.0};
  Sample older_ = {0.0, 0.0};
  int count_ = 0;
};

}  // namespace pelmora
