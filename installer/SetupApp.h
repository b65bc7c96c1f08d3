#pragma once

#include <windows.h>

namespace pelmora::installer {

// The application: one process-wide instance whose start-up shows the dialog
// and then lets the program end, without a message loop of its own.
class SetupApp {
 public:
  // Runs the start-up sequence; returns false, meaning "end the program".
  // `arguments` is the command line after the program's name.
  bool InitInstance(HINSTANCE instance, const char* arguments);

  // What the program ends with: 0, but after /remove 1 unless the removal
  // succeeded.
  int ExitStatus() const { return exitStatus_; }

  // The key under which application settings would live. The installer
  // keeps no settings, so nothing reads or writes under it.
  const char* SettingsRegistryKey() const { return settingsRegistryKey_; }

 private:
  const char* settingsRegistryKey_ = nullptr;
  int exitStatus_ = 0;
};

}  // namespace pelmora::installer
