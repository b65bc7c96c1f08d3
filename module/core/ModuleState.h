// Values that exist once for the whole module and are shared by every scope,
// field by field with the part of the module that uses them. Everything
// module-wide is here and nowhere else; ResetModuleState() puts all of it
// back to the values at load.
#pragma once

#include <cstdint>

#include "GdiplusFlat.h"
#include "host/HostInterfaces.h"

namespace pelmora {

struct OwnPosition {
  double latitude = 0.0;   // degrees, north positive
  double longitude = 0.0;  // degrees, east positive
};

// GDI+'s generic sans-serif family as the module has it: asked for once, on
// first need, while any GDI+ session lasts. GDI+ owns it; it is never deleted
// and stops being valid when the last session ends (drawing/GdiplusSession).
struct GenericFamilyCache {
  bool fetched = false;
  gdip::GpFontFamily* family = nullptr;  // null when GDI+ gave none
  gdip::Status status = gdip::Ok;        // GDI+'s answer when it was asked
};

// Room for the ids of the options' variables (scope/ScopeOptions.h checks it).
constexpr int kOptionVariableSlots = 16;

struct ModuleState {
  // scope: the sweep line's direction in degrees, clockwise from east. Every
  // scope that draws a sweep turns the same line.
  float sweepAngleDegrees = 360.0f;

  // traffic: host clock (seconds) at the last timed AI refresh, shared by
  // every scope's list.
  double lastAiRefreshTime = 0.0;
  // traffic: the own aircraft's position as last read.
  OwnPosition ownPosition;
  // Records handed to the host's ReadSimVariable. They live as long as the
  // module, as the host keeps its own data in their reserved fields from
  // their initialization on (BindPanelServices).
  bool simVariableRecordsInitialized = false;
  host::SimVariableRecord ownLatitudeRecord{host::kTokenOwnLatitude};
  host::SimVariableRecord ownLongitudeRecord{host::kTokenOwnLongitude};
  host::SimVariableRecord hostClockRecord{host::kTokenHostClockSeconds};
  host::SimVariableRecord magneticVariationRecord{host::kTokenMagneticVariation};

  // scope: named variables, looked up on first use and kept for the
  // module's life.
  bool sourceVariablesBound = false;
  int32_t sourceFsAiVar = 0;
  int32_t sourceWexnetVar = 0;
  bool interactionVariablesBound = false;
  int32_t userActionVar = 0;
  int32_t actionStepVar = 0;
  int32_t mouseXVar = 0;
  int32_t mouseYVar = 0;
  // scope: the ids of the options' variables, indexed by OptionVariable.
  bool optionVariablesBound = false;
  int32_t optionVariableIds[kOptionVariableSlots] = {};

  // scope: measuring points in scope coordinates, never reset.
  gdip::PointF firstPoint = {0.0f, 0.0f};
  gdip::PointF secondPoint = {0.0f, 0.0f};

  // scope: label text buffers.
  gdip::Char ringLabel[50] = {};
  gdip::Char measureLabel[10] = {};
  gdip::Char dataBlockLabel[50] = {};

  // drawing: GDI+ sessions alive (one per scope), and the generic family,
  // which belongs to them as a whole.
  int liveGdiplusSessions = 0;
  GenericFamilyCache genericFamily;
};

ModuleState& Module();

// Points the module at the host's service table and has the host initialize
// each simulator-variable record there, once for the module's life and
// before anything reads one. module_init calls it; so does every harness
// that hands the module a table without module_init.
void BindPanelServices(const host::PanelServiceTable* services);

// Back to the values at load; for tests that run many scopes in one process.
void ResetModuleState();

}  // namespace pelmora
