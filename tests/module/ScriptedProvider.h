// Offers the scripted traffic interface (tests/fakes/ScriptedTraffic.h)
// through the simulator's panel host.
#pragma once

#include <cstring>

#include "HostSlots.h"
#include "ScriptedTraffic.h"

class ScriptedProvider final : public sim::InterfaceProviderSlots {
 public:
  void* QueryInterface(const char* name) override {
    return std::strcmp(name, "ITrafficInfo") == 0 ? &traffic : nullptr;
  }
  fake::ScriptedTraffic traffic;
};
