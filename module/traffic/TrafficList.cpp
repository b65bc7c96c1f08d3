// Placeholder until traffic acquisition lands: an empty list.
#include "TrafficList.h"

#include <cmath>
#include <cstring>

namespace pelmora {

void TrafficTarget::SetCallsign(const char* text) {
  std::strncpy(callsign_, text, kCallsignCapacity - 1);
  callsign_[kCallsignCapacity - 1] = '\0';
  int i = 0;
  for (; callsign_[i] != '\0'; ++i) callsignWide_[i] = static_cast<unsigned char>(callsign_[i]);
  callsignWide_[i] = 0;
}

TrafficList::TrafficList() : rangeNm_(std::nan("")) {}
void TrafficList::SetRange(float radiusNm) { rangeNm_ = radiusNm; }
void TrafficList::Refresh() { count_ = aiCount_ + wexnetCount_; }
TrafficTarget* TrafficList::GetTarget(uint32_t index) { return index < kTrafficSlots ? &targets_[index] : nullptr; }
uint32_t TrafficList::IsReducedMode() { return trafficInfo_ != nullptr ? trafficInfo_->IsReducedMode() : 0; }
void TrafficList::RefreshAi() {}
void TrafficList::RefreshWexnet() {}
void TrafficList::LocateWexnet() {}

const OwnPosition& ReadOwnPosition() { return Module().ownPosition; }
RangeBearing ComputeRangeBearing(const OwnPosition&, const TrafficTarget&) { return {0.0f, 0.0f}; }

}  // namespace pelmora
