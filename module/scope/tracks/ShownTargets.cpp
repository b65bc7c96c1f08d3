/*
 * Tests what slot 0 holds at each call; an empty slot 0 is not skipped.
 */
#include "ShownTargets.h"

namespace pelmora {

bool SkipsSlot(const TrafficList& traffic, uint32_t slot, bool reducedMode) {
  if (slot != 0 || reducedMode) return false;
  const TrafficTarget* first = traffic.GetTarget(0);
  return first != nullptr && first->Source() == TrafficSource::FsAi;
}

}  // namespace pelmora
