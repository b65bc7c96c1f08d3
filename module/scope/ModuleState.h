// Values that exist once for the whole module and are shared by every scope.
#pragma once

#include <cstdint>

#include "GdiplusFlat.h"
#include "host/HostInterfaces.h"

namespace pelmora {

struct OwnPosition {
  double latitude = 0.0;   // degrees, north positive
  double longitude = 0.0;  // degrees, east positive
};

// Room for the ids of the options' variables (ScopeOptions.h checks it).
constexpr int kOptionVariableSlots = 16;

struct ModuleState {
  // Sweep line direction in degrees, clockwise from east.
  float sweepAngleDegrees = 360.0f;

  // Host clock (seconds) at the last timed AI refresh.
  double lastAiRefreshTime = 0.0;
  OwnPosition ownPosition;
  host::SimVariableRecord ownLatitudeRecord{host::kTokenOwnLatitude};
  host::SimVariableRecord ownLongitudeRecord{host::kTokenOwnLongitude};
  host::SimVariableRecord hostClockRecord{host::kTokenHostClockSeconds};
  host::SimVariableRecord magneticVariationRecord{host::kTokenMagneticVariation};

  // Named variables looked up on first use and kept for the module's life.
  bool sourceVariablesBound = false;
  int32_t sourceFsAiVar = 0;
  int32_t sourceWexnetVar = 0;
  bool interactionVariablesBound = false;
  int32_t userActionVar = 0;
  int32_t actionStepVar = 0;
  int32_t mouseXVar = 0;
  int32_t mouseYVar = 0;
  // The ids of the options' variables, indexed by OptionVariable.
  bool optionVariablesBound = false;
  int32_t optionVariableIds[kOptionVariableSlots] = {};

  // Measuring points in scope coordinates, never reset.
  gdip::PointF firstPoint = {0.0f, 0.0f};
  gdip::PointF secondPoint = {0.0f, 0.0f};

  // Label text buffers.
  gdip::Char ringLabel[50] = {};
  gdip::Char measureLabel[10] = {};
  gdip::Char dataBlockLabel[50] = {};

  // Scopes alive. When the last one shuts GDI+ down, the generic family
  // (which belongs to that GDI+ session) is forgotten, so a later scope
  // fetches it afresh instead of using a stale handle.
  int liveScopes = 0;

  // GDI+'s generic sans-serif family: fetched on first need, never released.
  bool fallbackFamilyFetched = false;
  gdip::GpFontFamily* fallbackFamily = nullptr;
  gdip::Status fallbackFamilyStatus = gdip::Ok;
};

ModuleState& Module();

// Back to the values at load; for tests that run many scopes in one process.
void ResetModuleState();

}  // namespace pelmora
