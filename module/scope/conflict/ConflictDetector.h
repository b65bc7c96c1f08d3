// Conflicts among every aircraft on the scope, found without testing every
// pair. Fixed storage: nothing is allocated after construction.
//
// Movers are sorted into a grid whose cells are at least as wide as two of
// the fastest movers can close on each other within the look-ahead, plus the
// lateral limit, and at least as tall as the same reckoning with the fastest
// climb and the vertical limit. Two movers that can conflict therefore lie in
// the same or in neighbouring cells, and only those pairs are tested.
//
// Steady movers are those whose data the caller refreshes now and then (the
// host's AI list, about once a second); volatile ones change every frame (the
// players, the own aircraft). Conflicts among steady movers are kept from the
// pass that found them for as long as the caller's steady generation, the
// limits and the set of steady ids stay the same; each frame tests only the
// pairs with a volatile mover in them. The conflict of a pair does not depend
// on where the frame's origin lies or how it is turned, so steady movers may
// shift and turn with the scope between refreshes.
//
// Each mover belongs to one or more groups (bits of a mask); two movers are
// compared only when they share a group. One aircraft can so take part twice
// with different figures, each copy against its own kind of mover: the own
// aircraft by its height above ground against traffic reported that way, by
// its altitude against the rest.
#pragma once

#include <cstdint>

#include "Encounter.h"

namespace pelmora {

struct ConflictPair {
  int16_t first;  // ids as given to Add
  int16_t second;
  float cpaSeconds;
};

class ConflictDetector {
 public:
  static constexpr int32_t kMaxMovers = 558;  // every traffic slot and the own aircraft twice
  static constexpr uint8_t kEveryGroup = 0xFF;
  static constexpr int32_t kMaxPairs = 1024;  // of each kind; more are counted, not kept

  // Starts a frame: no movers.
  void Begin() { count_ = 0; }
  // A mover under id, 0 to kMaxMovers - 1, each id at most once a frame,
  // in the groups of the mask. Movers that are not finite, ids out of range,
  // movers in no group and movers beyond kMaxMovers take no part; the
  // result says whether this one does.
  bool Add(int32_t id, const Mover& mover, bool steady, uint8_t groups = kEveryGroup);
  // Finds this frame's conflicts among the movers added since Begin.
  void Detect(const ConflictLimits& limits, uint32_t steadyGeneration);

  bool InConflict(int32_t id) const { return CpaSeconds(id) >= 0.0f; }
  // The time to closest approach of the id's earliest conflict, or -1.
  // Inline: the drawing asks for every target's, several times a frame.
  float CpaSeconds(int32_t id) const {
    if (id < 0 || id >= kMaxMovers) return -1.0f;
    const float steady = steadyCpa_[id];
    const float frame = frameCpa_[id];
    if (steady < 0.0f) return frame;
    if (frame < 0.0f) return steady;
    return frame < steady ? frame : steady;
  }

  // Conflict pairs of this frame, steady ones first; at most 2 x kMaxPairs.
  int32_t PairCount() const { return steadyPairCount_ + framePairCount_; }
  const ConflictPair& Pair(int32_t index) const {
    return index < steadyPairCount_ ? steadyPairs_[index] : framePairs_[index - steadyPairCount_];
  }

  // What the last Detect did.
  struct Work {
    bool steadyPassRun = false;  // the steady pairs were tested afresh
    int32_t steadyPairTests = 0;
    int32_t framePairTests = 0;
    int32_t droppedPairs = 0;  // conflicts beyond the pair storage (their movers still count)
    int32_t cells = 0;
  };
  const Work& LastWork() const { return work_; }

 private:
  static constexpr int32_t kMaxCellsAcross = 16;  // east-west and north-south
  static constexpr int32_t kMaxCellsUp = 64;
  static constexpr int32_t kMaxCells = kMaxCellsAcross * kMaxCellsAcross * kMaxCellsUp;

  // Cells along one axis: index = floor((value - origin) / size), clamped.
  struct Axis {
    double origin = 0.0;
    double size = 1.0;
    int32_t count = 1;
    int32_t Index(double value) const;
  };

  void BuildGrid(const ConflictLimits& limits);
  void SizeCells(const ConflictLimits& limits);
  void SortIntoCells(const ConflictLimits& limits);
  bool SteadySetChanged(const ConflictLimits& limits, uint32_t steadyGeneration) const;
  void TestSteadyPairs(const ConflictLimits& limits);
  void TestFramePairs(const ConflictLimits& limits);
  // Calls test(m) for every mover m (in cell order) in the cells around
  // mover k's, k included.
  template <typename Test>
  void ForNeighbours(int32_t k, Test test) const;
  // False only when movers k and m (cell order) cannot come within the
  // lateral limit in the look-ahead, so that PredictEncounter would find no
  // conflict: their sweeps do not reach each other.
  bool MayMeet(int32_t k, int32_t m) const {
    const Sweep& a = sweeps_[k];
    const Sweep& b = sweeps_[m];
    const double dx = b.xNm - a.xNm;
    const double dy = b.yNm - a.yNm;
    const double reach = a.radiusNm + b.radiusNm + sweepSlackNm_;
    return dx * dx + dy * dy < reach * reach;
  }
  // Movers k and m (cell order) are in conflict: into the pairs and the
  // ids' earliest times.
  void Record(int32_t k, int32_t m, double cpaSeconds, ConflictPair* pairs, int32_t& pairCount, float* cpaById);

  // This frame's movers, in the order added.
  int32_t count_ = 0;
  Mover movers_[kMaxMovers];
  int16_t ids_[kMaxMovers] = {};
  bool steady_[kMaxMovers] = {};
  uint8_t groups_[kMaxMovers] = {};
  // The steady movers' ids and groups (id << 8 | groups), which the steady
  // conflicts are kept for.
  int32_t steadyKeys_[kMaxMovers] = {};
  int32_t steadyCount_ = 0;

  // The grid: cells run x fastest, then y, then altitude, and the movers are
  // copied in cell order so that a cell's movers lie side by side.
  Axis x_, y_, z_;
  uint16_t cellStart_[kMaxCells + 1] = {};
  int32_t cellOf_[kMaxMovers] = {};  // by added order, then by cell order
  Mover inCells_[kMaxMovers];
  // Where each mover (cell order) flies within the look-ahead: a disc about
  // its middle position, as wide as the track. Two movers whose positions
  // at one moment are within the lateral limit have discs that lie closer
  // than their radii and the limit; the slack is that sum, and a margin
  // far beyond the rounding of either side.
  struct Sweep {
    double xNm;
    double yNm;
    double radiusNm;
  };
  Sweep sweeps_[kMaxMovers] = {};
  double sweepSlackNm_ = 0.0;
  int16_t idsInCells_[kMaxMovers] = {};
  bool steadyInCells_[kMaxMovers] = {};
  uint8_t groupsInCells_[kMaxMovers] = {};

  // Steady conflicts and what they were found for.
  bool steadyValid_ = false;
  uint32_t steadyGeneration_ = 0;
  ConflictLimits steadyLimits_;
  int32_t steadyKeysTested_[kMaxMovers] = {};
  int32_t steadyCountTested_ = 0;
  ConflictPair steadyPairs_[kMaxPairs] = {};
  int32_t steadyPairCount_ = 0;
  float steadyCpa_[kMaxMovers] = {};

  // This frame's conflicts with a volatile mover in them.
  ConflictPair framePairs_[kMaxPairs] = {};
  int32_t framePairCount_ = 0;
  float frameCpa_[kMaxMovers] = {};

  Work work_;
};

}  // namespace pelmora
