// Runs the module's test flavour (linked with the recording fake) in the
// simulator's panel system: one host, one freshly loaded module, and one
// aircraft -> gauge -> element chain. Each harness loads the module anew, so
// module-wide state (sweep angle, measuring points, variable ids) starts as
// after a real load.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "GdiplusFake.h"
#include "HostedModule.h"
#include "PanelHost.h"

class ScopeHarness {
 public:
  // A device context the fake accepts; any non-null value does.
  static inline void* const kDc = reinterpret_cast<void*>(0x1000);

  explicit ScopeHarness(bool withChain = true) {
    fake::Reset();
    std::string error;
    module = sim::HostedModule::Load(host, PELMORA_FAKE_MODULE, error);
    if (!module) {
      ADD_FAILURE() << error;
      return;
    }
    module->Start();
    if (withChain) chain = NewChain();
  }

  ~ScopeHarness() {
    chain.reset();
    module.reset();
    EXPECT_EQ(host.UninitializedReads(), 0) << "a simulator variable was read before it was initialized";
  }

  std::unique_ptr<sim::ScopeChain> NewChain() {
    return std::make_unique<sim::ScopeChain>(module ? module->Callback() : nullptr);
  }

  // One redraw of the element with the current parameters (or a null reader).
  bool Frame(int32_t width = 626, int32_t height = 552, void* dc = kDc) {
    return chain->Draw(dc, width, height, &parameters);
  }
  bool FrameWithoutReader(int32_t width = 626, int32_t height = 552) {
    return chain->Draw(kDc, width, height, nullptr);
  }

  void SetZoom(double step) { host.SetVariable("ZoomStep0", step); }

  sim::PanelHost host;
  std::unique_ptr<sim::HostedModule> module;
  std::unique_ptr<sim::ScopeChain> chain;
  sim::DrawParameters parameters;
};
