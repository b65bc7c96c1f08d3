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

bool SetupApp::InitInstance(HINSTANCE instance) {
  // Registers the common-control classes, so the dialog is drawn with the
  // visual styles that the manifest asks for.
  InitCommonControls();
  settingsRegistryKey_ = kSettingsRegistryKey;
  {
    SetupDialog dialog(instance);
    dialog.DoModal(nullptr);  // OK and Esc both end the program
  }
  CloseInstallLog();
  return false;
}

}  // namespace pelmora::installer

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  pelmora::installer::theApp.InitInstance(instance);
  return 0;
}
