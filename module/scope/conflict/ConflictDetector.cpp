#include "ConflictDetector.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pelmora {

namespace {

constexpr float kNoConflict = -1.0f;
// The sweeps' radii and the lateral limit grow by a millionth, and their
// sum by a micro-NM: far more than the rounding of positions of some
// thousand NM in doubles.
constexpr double kSweepGrowth = 1.000001;
constexpr double kSweepMarginNm = 1e-6;

// The cells along one axis for values from low to high, each at least
// minimum wide; wider when more than maxCells would be needed.
template <typename Axis>
Axis MakeAxis(double low, double high, double minimum, int32_t maxCells) {
  Axis axis;
  axis.origin = low;
  axis.size = minimum;
  const double needed = std::floor((high - low) / minimum) + 1.0;
  if (needed <= maxCells) {
    axis.count = static_cast<int32_t>(needed);
  } else {
    axis.count = maxCells;
    axis.size = std::max(minimum, (high - low) / (maxCells - 1));
  }
  return axis;
}

void Keep(float& earliest, double cpaSeconds) {
  const float cpa = static_cast<float>(cpaSeconds);
  if (earliest < 0.0f || cpa < earliest) earliest = cpa;
}

}  // namespace

int32_t ConflictDetector::Axis::Index(double value) const {
  const double cell = std::floor((value - origin) / size);
  if (!(cell > 0.0)) return 0;
  return cell < count - 1 ? static_cast<int32_t>(cell) : count - 1;
}

bool ConflictDetector::Add(int32_t id, const Mover& mover, bool steady, uint8_t groups) {
  if (id < 0 || id >= kMaxMovers || count_ >= kMaxMovers || groups == 0 || !IsFinite(mover)) return false;
  movers_[count_] = mover;
  ids_[count_] = static_cast<int16_t>(id);
  steady_[count_] = steady;
  groups_[count_] = groups;
  ++count_;
  return true;
}

void ConflictDetector::Detect(const ConflictLimits& limits, uint32_t steadyGeneration) {
  work_ = Work();
  framePairCount_ = 0;
  std::fill(frameCpa_, frameCpa_ + kMaxMovers, kNoConflict);
  steadyCount_ = 0;
  for (int32_t i = 0; i < count_; ++i) {
    if (steady_[i]) steadyKeys_[steadyCount_++] = ids_[i] << 8 | groups_[i];
  }
  // Limits that nothing can break, or a look-ahead of no time, find nothing.
  const bool possible = limits.lateralNm > 0.0 && limits.verticalFeet > 0.0 && limits.lookAheadSeconds > 0.0 &&
                        std::isfinite(limits.lateralNm) && std::isfinite(limits.verticalFeet) &&
                        std::isfinite(limits.lookAheadSeconds);
  if (!possible) {
    steadyValid_ = false;
    steadyPairCount_ = 0;
    std::fill(steadyCpa_, steadyCpa_ + kMaxMovers, kNoConflict);
    return;
  }
  BuildGrid(limits);
  if (SteadySetChanged(limits, steadyGeneration)) {
    TestSteadyPairs(limits);
    steadyValid_ = true;
    steadyGeneration_ = steadyGeneration;
    steadyLimits_ = limits;
    std::copy(steadyKeys_, steadyKeys_ + steadyCount_, steadyKeysTested_);
    steadyCountTested_ = steadyCount_;
  }
  TestFramePairs(limits);
}

bool ConflictDetector::SteadySetChanged(const ConflictLimits& limits, uint32_t steadyGeneration) const {
  return !steadyValid_ || steadyGeneration != steadyGeneration_ || limits != steadyLimits_ ||
         steadyCount_ != steadyCountTested_ ||
         std::memcmp(steadyKeys_, steadyKeysTested_, sizeof(steadyKeys_[0]) * steadyCount_) != 0;
}

void ConflictDetector::BuildGrid(const ConflictLimits& limits) {
  SizeCells(limits);
  SortIntoCells(limits);
}

// Cell sizes from the fastest mover and the fastest climb of this frame: in
// the look-ahead two movers close by at most twice the fastest speed.
void ConflictDetector::SizeCells(const ConflictLimits& limits) {
  double fastestNmPerSecond = 0.0;
  double fastestFeetPerSecond = 0.0;
  double low[3] = {0.0, 0.0, 0.0};
  double high[3] = {0.0, 0.0, 0.0};
  for (int32_t i = 0; i < count_; ++i) {
    const Mover& m = movers_[i];
    fastestNmPerSecond =
        std::max(fastestNmPerSecond, std::sqrt(m.xNmPerSecond * m.xNmPerSecond + m.yNmPerSecond * m.yNmPerSecond));
    fastestFeetPerSecond = std::max(fastestFeetPerSecond, std::fabs(m.feetPerSecond));
    const double at[3] = {m.xNm, m.yNm, m.altitudeFeet};
    for (int axis = 0; axis < 3; ++axis) {
      low[axis] = i == 0 ? at[axis] : std::min(low[axis], at[axis]);
      high[axis] = i == 0 ? at[axis] : std::max(high[axis], at[axis]);
    }
  }
  const double reachNm = limits.lateralNm + 2.0 * fastestNmPerSecond * limits.lookAheadSeconds;
  const double reachFeet = limits.verticalFeet + 2.0 * fastestFeetPerSecond * limits.lookAheadSeconds;
  x_ = MakeAxis<Axis>(low[0], high[0], reachNm, kMaxCellsAcross);
  y_ = MakeAxis<Axis>(low[1], high[1], reachNm, kMaxCellsAcross);
  z_ = MakeAxis<Axis>(low[2], high[2], reachFeet, kMaxCellsUp);
  work_.cells = x_.count * y_.count * z_.count;
}

// Counting sort by cell: counts, then running ends, then each mover placed
// from its cell's end down, which leaves every cellStart_ at its cell's
// first mover and cellStart_[cells] at the count. Each mover's sweep over
// the look-ahead is worked out as it is placed.
void ConflictDetector::SortIntoCells(const ConflictLimits& limits) {
  const int32_t cells = work_.cells;
  std::fill(cellStart_, cellStart_ + cells + 1, 0);
  for (int32_t i = 0; i < count_; ++i) {
    const Mover& m = movers_[i];
    cellOf_[i] = (z_.Index(m.altitudeFeet) * y_.count + y_.Index(m.yNm)) * x_.count + x_.Index(m.xNm);
    ++cellStart_[cellOf_[i]];
  }
  for (int32_t c = 1; c <= cells; ++c) cellStart_[c] += cellStart_[c - 1];
  int32_t cellOfSorted[kMaxMovers];
  const double halfSeconds = 0.5 * limits.lookAheadSeconds;
  for (int32_t i = count_ - 1; i >= 0; --i) {
    const int32_t k = --cellStart_[cellOf_[i]];
    inCells_[k] = movers_[i];
    const Mover& mover = movers_[i];
    sweeps_[k] = {mover.xNm + mover.xNmPerSecond * halfSeconds, mover.yNm + mover.yNmPerSecond * halfSeconds,
                  std::sqrt(mover.xNmPerSecond * mover.xNmPerSecond + mover.yNmPerSecond * mover.yNmPerSecond) *
                      halfSeconds * kSweepGrowth};
    idsInCells_[k] = ids_[i];
    steadyInCells_[k] = steady_[i];
    groupsInCells_[k] = groups_[i];
    cellOfSorted[k] = cellOf_[i];
  }
  std::copy(cellOfSorted, cellOfSorted + count_, cellOf_);
  sweepSlackNm_ = limits.lateralNm * kSweepGrowth + kSweepMarginNm;
}

template <typename Test>
void ConflictDetector::ForNeighbours(int32_t k, Test test) const {
  const int32_t cell = cellOf_[k];
  const int32_t cx = cell % x_.count;
  const int32_t cy = (cell / x_.count) % y_.count;
  const int32_t cz = cell / (x_.count * y_.count);
  // The three cells of a row are one stretch.
  const int32_t fromX = std::max(cx - 1, 0);
  const int32_t toX = std::min(cx + 1, x_.count - 1);
  for (int32_t z = std::max(cz - 1, 0); z <= std::min(cz + 1, z_.count - 1); ++z) {
    for (int32_t y = std::max(cy - 1, 0); y <= std::min(cy + 1, y_.count - 1); ++y) {
      const int32_t row = (z * y_.count + y) * x_.count;
      const int32_t end = cellStart_[row + toX + 1];
      for (int32_t m = cellStart_[row + fromX]; m < end; ++m) test(m);
    }
  }
}

void ConflictDetector::Record(int32_t k, int32_t m, double cpaSeconds, ConflictPair* pairs, int32_t& pairCount,
                              float* cpaById) {
  Keep(cpaById[idsInCells_[k]], cpaSeconds);
  Keep(cpaById[idsInCells_[m]], cpaSeconds);
  if (pairCount < kMaxPairs) {
    pairs[pairCount++] = {idsInCells_[k], idsInCells_[m], static_cast<float>(cpaSeconds)};
  } else {
    ++work_.droppedPairs;
  }
}

void ConflictDetector::TestSteadyPairs(const ConflictLimits& limits) {
  work_.steadyPassRun = true;
  steadyPairCount_ = 0;
  std::fill(steadyCpa_, steadyCpa_ + kMaxMovers, kNoConflict);
  int32_t tests = 0;
  for (int32_t k = 0; k < count_; ++k) {
    if (!steadyInCells_[k]) continue;
    ForNeighbours(k, [&](int32_t m) {
      if (m <= k || !steadyInCells_[m] || (groupsInCells_[k] & groupsInCells_[m]) == 0) return;
      ++tests;
      if (!MayMeet(k, m)) return;
      const Encounter encounter = PredictEncounter(inCells_[k], inCells_[m], limits);
      if (encounter.conflict) Record(k, m, encounter.cpaSeconds, steadyPairs_, steadyPairCount_, steadyCpa_);
    });
  }
  work_.steadyPairTests = tests;
}

// Each pair with a volatile mover once: from its volatile side, and from the
// first in cell order when both are volatile.
void ConflictDetector::TestFramePairs(const ConflictLimits& limits) {
  int32_t tests = 0;
  for (int32_t k = 0; k < count_; ++k) {
    if (steadyInCells_[k]) continue;
    ForNeighbours(k, [&](int32_t m) {
      if ((m <= k && !steadyInCells_[m]) || (groupsInCells_[k] & groupsInCells_[m]) == 0) return;
      ++tests;
      if (!MayMeet(k, m)) return;
      const Encounter encounter = PredictEncounter(inCells_[k], inCells_[m], limits);
      if (encounter.conflict) Record(k, m, encounter.cpaSeconds, framePairs_, framePairCount_, frameCpa_);
    });
  }
  work_.framePairTests = tests;
}

}  // namespace pelmora
