#include "SetupDialog.h"

#include "DialogTexts.h"

namespace pelmora::installer {

namespace {

// Message boxes without an owner window.
class MessageBoxPlatform : public SetupPlatform {
 public:
  void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) override {
    UINT iconFlag = MB_ICONINFORMATION;
    if (icon == MessageIcon::Error) iconFlag = MB_ICONERROR;
    if (icon == MessageIcon::Warning) iconFlag = MB_ICONWARNING;
    MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK | iconFlag);
  }
};

// The template places the dialog at 0,0: it is meant to open centred on the
// work area of the screen it is on, as dialogs of application frameworks do.
void CentreOnScreen(HWND window) {
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof monitor;
  RECT frame;
  if (!GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor) ||
      !GetWindowRect(window, &frame)) {
    return;
  }
  const RECT& area = monitor.rcWork;
  const int x = area.left + (area.right - area.left - (frame.right - frame.left)) / 2;
  const int y = area.top + (area.bottom - area.top - (frame.bottom - frame.top)) / 2;
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The template is the registration's; removing, the explanation says so
// instead. Its static control has no id of its own, so it is found by its
// text. The longer text takes a fourth line, for which the control grows
// downwards (32 dialog units: four lines of the dialog's font), still
// inside the group box.
void ShowRemovalTexts(HWND window) {
  HWND explanation = FindWindowExA(window, nullptr, "Static", SETUP_DIALOG_EXPLANATION);
  if (explanation == nullptr) return;
  SetWindowTextA(explanation, SETUP_DIALOG_REMOVAL_EXPLANATION);
  RECT size = {0, 0, 187, 32};
  if (MapDialogRect(window, &size)) {
    SetWindowPos(explanation, nullptr, 0, 0, size.right, size.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

}  // namespace

SetupDialog::SetupDialog(HINSTANCE instance, SetupMode mode)
    : instance_(instance), mode_(mode), icon_(LoadIconA(instance, MAKEINTRESOURCEA(IDI_SETUP_ICON))) {}

INT_PTR SetupDialog::DoModal(HWND parent) {
  return DialogBoxParamA(instance_, MAKEINTRESOURCEA(IDD_SETUP_DIALOG), parent, DialogProc,
                         reinterpret_cast<LPARAM>(this));
}

// The dialog object travels in WM_INITDIALOG's lParam and is kept in the
// window's user data for every later message.
INT_PTR CALLBACK SetupDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrA(window, GWLP_USERDATA, lParam);
  }
  auto* dialog = reinterpret_cast<SetupDialog*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  return dialog != nullptr ? dialog->HandleMessage(window, message, wParam) : FALSE;
}

// FALSE leaves a message to the dialog manager's default handling.
INT_PTR SetupDialog::HandleMessage(HWND window, UINT message, WPARAM wParam) {
  switch (message) {
    case WM_INITDIALOG: return OnInitDialog(window);
    case WM_PAINT: return OnPaint(window) ? TRUE : FALSE;
    case WM_QUERYDRAGICON:
      // One of the few messages whose result a dialog procedure returns directly.
      return reinterpret_cast<INT_PTR>(icon_);
    case WM_COMMAND: OnCommand(window, wParam); return TRUE;
    default: return FALSE;
  }
}

// TRUE lets the dialog manager put the focus on the first control that takes it.
BOOL SetupDialog::OnInitDialog(HWND window) {
  if (mode_ == SetupMode::Remove) ShowRemovalTexts(window);
  CentreOnScreen(window);
  SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
  SendMessageA(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
  return TRUE;
}

// A minimised dialog paints its icon centred in the client area; otherwise
// the default painting applies.
bool SetupDialog::OnPaint(HWND window) {
  if (!IsIconic(window)) {
    return false;
  }
  PAINTSTRUCT paint;
  HDC deviceContext = BeginPaint(window, &paint);
  SendMessageA(window, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(deviceContext), 0);
  const int iconWidth = GetSystemMetrics(SM_CXICON);
  const int iconHeight = GetSystemMetrics(SM_CYICON);
  RECT client;
  GetClientRect(window, &client);
  const int x = (client.right - client.left - iconWidth + 1) / 2;
  const int y = (client.bottom - client.top - iconHeight + 1) / 2;
  DrawIcon(deviceContext, x, y, icon_);
  EndPaint(window, &paint);
  return true;
}

void SetupDialog::OnCommand(HWND window, WPARAM wParam) {
  if (HIWORD(wParam) != BN_CLICKED) {
    return;
  }
  switch (LOWORD(wParam)) {
    case IDOK: {
      // A failed run leaves the dialog up, so the user can try again.
      MessageBoxPlatform platform;
      if (RunSetup(platform, mode_)) {
        EndDialog(window, IDOK);
      }
      break;
    }
    case IDCANCEL:
      // Esc: the dialog ends and nothing is touched.
      EndDialog(window, IDCANCEL);
      break;
    default: break;
  }
}

}  // namespace pelmora::installer
