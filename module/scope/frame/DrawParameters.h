// The element's draw parameters: one table of their names, types and
// defaults, whose index is the id. The gauge callback declares them to the
// host from it and the scope reads them by it every frame, so the two cannot
// disagree about an id.
#pragma once

#include <cstdint>

#include "host/HostInterfaces.h"

namespace pelmora {

enum DrawParameterId : int32_t {
  kBrightness,
  kThickness,
  kBckThickness,
  kRangeRings,
  kSweep,
  kLabelPosition,
  kRangeFontSize,
  kLabelFontSize,
  kDrawParameterCount,
};

// What a parameter's destination holds when the reader is asked: a host may
// read it, and one that supplies nothing leaves it as the value of the frame.
enum class BeforeRead : bool {
  kLastValue,  // the value the last frame read (at first the default)
  kDefault,    // the default, every frame
};

struct DrawParameter {
  const char* name;
  host::ParameterType type;
  double defaultValue;  // what a scope starts with, in the parameter's type
  BeforeRead beforeRead;
};

inline constexpr DrawParameter kDrawParameters[kDrawParameterCount] = {
    // Read as the host expects every declared parameter to be, and used by
    // nothing: the scope's colours are fixed.
    {"Brightness", host::kParamInt, 0.0, BeforeRead::kLastValue},
    {"Thickness", host::kParamDouble, 2.0, BeforeRead::kLastValue},
    {"BckThickness", host::kParamDouble, 2.0, BeforeRead::kLastValue},
    {"RangeRings", host::kParamBool, 1.0, BeforeRead::kLastValue},
    {"Sweep", host::kParamBool, 0.0, BeforeRead::kLastValue},
    {"LabelPosition", host::kParamInt, 1.0, BeforeRead::kLastValue},
    {"RangeFontSize", host::kParamDouble, 10.0, BeforeRead::kDefault},
    {"LabelFontSize", host::kParamDouble, 6.0, BeforeRead::kDefault},
};

// One value per parameter, each held in its own type.
class DrawParameterValues {
 public:
  DrawParameterValues();  // the defaults

  // Asks the reader for every parameter in id order, each with its type's
  // read, its destination holding what its row says; one the reader does not
  // supply keeps that value.
  void Read(host::ParameterReader& reader);

  int32_t Brightness() const { return ints_[kBrightness]; }
  double Thickness() const { return doubles_[kThickness]; }
  double BckThickness() const { return doubles_[kBckThickness]; }
  bool RangeRings() const { return bools_[kRangeRings]; }
  bool Sweep() const { return bools_[kSweep]; }
  int32_t LabelPosition() const { return ints_[kLabelPosition]; }
  double RangeFontSize() const { return doubles_[kRangeFontSize]; }
  double LabelFontSize() const { return doubles_[kLabelFontSize]; }

 private:
  void SetToDefault(int32_t id);

  // Only the entry of the parameter's own type is used.
  int32_t ints_[kDrawParameterCount] = {};
  double doubles_[kDrawParameterCount] = {};
  bool bools_[kDrawParameterCount] = {};
};

// Each accessor reads the array of its parameter's type.
static_assert(kDrawParameters[kBrightness].type == host::kParamInt);
static_assert(kDrawParameters[kThickness].type == host::kParamDouble);
static_assert(kDrawParameters[kBckThickness].type == host::kParamDouble);
static_assert(kDrawParameters[kRangeRings].type == host::kParamBool);
static_assert(kDrawParameters[kSweep].type == host::kParamBool);
static_assert(kDrawParameters[kLabelPosition].type == host::kParamInt);
static_assert(kDrawParameters[kRangeFontSize].type == host::kParamDouble);
static_assert(kDrawParameters[kLabelFontSize].type == host::kParamDouble);

}  // namespace pelmora
