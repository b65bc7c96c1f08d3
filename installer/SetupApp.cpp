#include "SetupApp.h"

#include "InstallLog.h"
#include "SetupDialog.h"

#include <commctrl.h>

namespace pelmora::installer {

namespace {

// Windows code page 1252: 0xE9 is e with an acute accent.
constexpr char kSettingsRegistryKey[] =
    "Applications locales g\xE9n\xE9r\xE9"
    "es par AppWizard";

SetupApp theApp;

}  // namespace

bool SetupApp::InitInstance(HINSTANCE instance, const char* arguments) {
  // Registers the common-control classes, so the dialog is drawn with the
  // visual styles that the manifest asks for.
  InitCommonControls();
  settingsRegistryKey_ = kSettingsRegistryKey;
  {
    // OK and Esc both end the program; only a removal tells which it was.
    const SetupMode mode = ModeFromArguments(arguments != nullptr ? arguments : "");
    SetupDialog dialog(instance, mode);
    const INT_PTR result = dialog.DoModal(nullptr);
    if (mode == SetupMode::Remove && result != IDOK) exitStatus_ = 1;
  }
  CloseInstallLog();
  return false;
}

}  // namespace pelmora::installer

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR arguments, int) {
  pelmora::installer::theApp.InitInstance(instance, arguments);
  return pelmora::installer::theApp.ExitStatus();
}
