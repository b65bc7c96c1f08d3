#pragma once

#include <windows.h>

#include "RegisterModule.h"

namespace pelmora::installer {

// The installer's one modal dialog (template IDD_SETUP_DIALOG). OK runs the
// registration, or the removal, and closes the dialog only when it
// succeeded; Esc closes it without any change. The dialog manager does
// everything else.
class SetupDialog {
 public:
  // Loads the application icon, as the dialog shows it in its title bar,
  // on the taskbar and when minimised.
  SetupDialog(HINSTANCE instance, SetupMode mode);
  SetupDialog(const SetupDialog&) = delete;
  SetupDialog& operator=(const SetupDialog&) = delete;

  // Runs the dialog until it ends; returns IDOK or IDCANCEL.
  INT_PTR DoModal(HWND parent);

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR HandleMessage(HWND window, UINT message, WPARAM wParam);
  BOOL OnInitDialog(HWND window);
  bool OnPaint(HWND window);
  void OnCommand(HWND window, WPARAM wParam);

  HINSTANCE instance_;
  SetupMode mode_;
  HICON icon_;
};

}  // namespace pelmora::installer
