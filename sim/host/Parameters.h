// The custom-draw element's side of the draw parameters: what the module
// declared, and a reader that supplies the values a gauge gives.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "HostSlots.h"

namespace sim {

// Values the element supplies; an empty one is not supplied, so the
// module keeps its own.
struct DrawParameters {
  std::optional<int32_t> brightness;
  std::optional<double> thickness;
  std::optional<double> bckThickness;
  std::optional<bool> rangeRings;
  std::optional<bool> sweep;
  std::optional<int32_t> labelPosition;
  std::optional<double> rangeFontSize;
  std::optional<double> labelFontSize;
};

class ParameterReader final : public ParameterReaderSlots {
 public:
  explicit ParameterReader(const DrawParameters& parameters) : parameters_(parameters) {}
  bool ReadBool(int32_t id, bool* value) override;
  bool ReadInt(int32_t id, int32_t* value) override;
  bool ReadDouble(int32_t id, double* value) override;
  int reads = 0;

 private:
  const DrawParameters& parameters_;
};

struct DeclaredParameter {
  std::string name;
  int32_t id;
  int32_t type;
};

class ParameterDeclarer final : public ParameterDeclarerSlots {
 public:
  void DeclareParameter(const char* name, int32_t id, int32_t type) override {
    declared.push_back({name, id, type});
  }
  std::vector<DeclaredParameter> declared;
};

}  // namespace sim
