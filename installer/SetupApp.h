#pragma once

#include <windows.h>

namespace pelmora::installer {

// The application: one process-wide instance whose start-up shows the dialog
// and then lets the program end, without a message loop of its own.
class SetupApp {
 public:
  // Runs the start-up sequence; returns false, meaning "end the program".
  bool InitInstance(HINSTANCE instance);

  // The key under which application settings would live. The installer
  // keeps no settings, so nothing reads or writes under it.
  const char* SettingsRegistryKey() const { return settingsRegistryKey_; }

 private:
  const char* settingsRegistryKey_ = nullptr;
};

}  // namespace pelmora::installer
