// The simulator's hold on the stand-in multiplayer gauge: loads and unloads
// WexnetPlayer.gau (the scope only ever finds it already loaded) and writes
// the players into its table.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "HostedModule.h"
#include "Scenario.h"
#include "WexnetTable.h"

namespace sim {

class WexnetGauge {
 public:
  explicit WexnetGauge(std::string path = DefaultPath()) : path_(std::move(path)) {}

  // The stand-in gauge built with the simulator.
  static std::string DefaultPath();

  // Loads the gauge if it is not loaded; false with a message on failure.
  // A fresh load starts with an empty table and the chosen result.
  bool Load(std::string& error);
  // Unloads it; the scope then finds no gauge.
  void Unload();
  bool Loaded() const { return library_ != nullptr; }

  // Writes the players into records 0 onward and marks the rest unused.
  void Publish(const std::vector<ScenarioPlayer>& players);
  // What get_main_data_pointer returns (1 on success, the start value); kept
  // across unload and load.
  void SetResult(int32_t result);
  // Whether a successful get_main_data_pointer writes the table's address
  // (a misbehaving gauge reports success without it); while loaded.
  void SetWritesAddress(bool writes);
  // Calls of get_main_data_pointer since the gauge was loaded; 0 unloaded.
  int32_t MainDataCalls() const;
  // The table itself, null unloaded; for tests that write odd records.
  WexnetRecord* Records() const { return records_; }

 private:
  std::string path_;
  std::unique_ptr<Library> library_;
  WexnetRecord* records_ = nullptr;
  WexnetSetResultFn setResult_ = nullptr;
  WexnetCallsFn calls_ = nullptr;
  int32_t result_ = 1;
};

// One player as the gauge keeps it.
WexnetRecord MakeRecord(const ScenarioPlayer& player);

}  // namespace sim
