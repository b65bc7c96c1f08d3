// Finds the multiplayer gauge "WexnetPlayer.gau" among the modules already
// loaded in this process. It never loads the gauge: the gauge is someone
// else's, and it is either there or not.
#pragma once

#include <cstdint>

namespace pelmora {

// The gauge's export get_main_data_pointer: a plain (caller-cleans)
// function that writes the base of its record table into *data and returns
// 1 on success.
#if defined(_WIN32)
using WexnetMainDataFn = int32_t(__cdecl*)(void** data);
#else
using WexnetMainDataFn = int32_t (*)(void** data);
#endif

constexpr const char* kWexnetModuleName = "WexnetPlayer.gau";

struct WexnetLookup {
  bool present = false;                   // the gauge is loaded
  WexnetMainDataFn mainDataFn = nullptr;  // its export, or null when it lacks it
};

// Asked afresh on every call, so the gauge may come and go between frames.
WexnetLookup LocateWexnet();

}  // namespace pelmora
