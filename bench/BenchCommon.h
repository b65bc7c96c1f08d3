// What both benchmark programs share: the configurations measured, where
// recordings live, and the command line.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchScene.h"
#include "ThreadClock.h"

namespace bench {

// 626 x 552 and twice that, each with no traffic, 50 targets and all 556
// slots filled; the own aircraft standing, and moving as well.
std::vector<Configuration> Configurations(bool withMoving = false);

// 626 x 552 with all 556 targets and scope options on: declutter alone;
// the readable scope (altitude filter, history dots, trend arrows,
// declutter); the alerting one (conflict alert, leaders in minutes,
// heading-up); and all of them.
std::vector<Configuration> OptionConfigurations();

// What a recorded frame was drawn by: the module as it was before culling
// (the floor the other two are measured against), the module with
// culling, and with culling and fast text.
enum class Drawing { Before, Culling, FastText };

// The recorded steady frame of a configuration, in the recordings folder.
std::string RecordingPath(const std::string& folder, const Configuration& configuration, Drawing drawing);

// Takes "--recordings=FOLDER" out of the arguments and hands the rest to
// Google Benchmark. False, after saying how to call the program, when the
// folder is missing or an argument is unknown.
bool ReadArguments(int& argc, char** argv, std::string& recordingsFolder);

// Times two pieces of work that run in turn, each iteration the other one
// first, so that neither always finds the caches as the other left them
// and load on the machine falls on both alike.
class PairedTimer {
 public:
  template <typename First, typename Second>
  void Time(First first, Second second) {
    const double t0 = ThreadSeconds();
    if (firstLeads_) {
      first();
    } else {
      second();
    }
    const double t1 = ThreadSeconds();
    if (firstLeads_) {
      second();
    } else {
      first();
    }
    const double t2 = ThreadSeconds();
    lastFirst_ = firstLeads_ ? t1 - t0 : t2 - t1;
    firstSeconds_ += lastFirst_;
    secondSeconds_ += firstLeads_ ? t2 - t1 : t1 - t0;
    firstLeads_ = !firstLeads_;
  }
  double LastFirst() const { return lastFirst_; }
  double FirstSeconds() const { return firstSeconds_; }
  double SecondSeconds() const { return secondSeconds_; }

 private:
  bool firstLeads_ = true;
  double lastFirst_ = 0.0;
  double firstSeconds_ = 0.0;
  double secondSeconds_ = 0.0;
};

// Times pieces of work that run in turn, each iteration starting with the
// next piece, for the same reasons as PairedTimer.
class TurnTimer {
 public:
  explicit TurnTimer(size_t pieces) : seconds_(pieces, 0.0), last_(pieces, 0.0) {}
  void Time(const std::vector<std::function<void()>>& pieces) {
    for (size_t k = 0; k < pieces.size() && k < seconds_.size(); ++k) {
      const size_t piece = (first_ + k) % seconds_.size();
      const double start = ThreadSeconds();
      pieces[piece]();
      last_[piece] = ThreadSeconds() - start;
      seconds_[piece] += last_[piece];
    }
    first_ = (first_ + 1) % seconds_.size();
  }
  double Last(size_t piece) const { return last_[piece]; }
  double Seconds(size_t piece) const { return seconds_[piece]; }

 private:
  std::vector<double> seconds_;
  std::vector<double> last_;
  size_t first_ = 0;
};

// The benchmark's iterations: the host clock goes on by a frame, then the
// scope is redrawn and the recorded frame played back, in turn. The redraw's
// time is the iteration's (manual time); the timer keeps both sums.
template <typename Playback>
PairedTimer RedrawInTurnWith(benchmark::State& state, HostedScope& scope, Playback& playback) {
  PairedTimer timer;
  for (auto _ : state) {
    scope.AdvanceClock();
    timer.Time([&] { scope.Draw(); }, [&] { playback.Run(); });
    state.SetIterationTime(timer.LastFirst());
  }
  return timer;
}

}  // namespace bench
