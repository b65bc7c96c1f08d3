// The dialog's terminal stand-in: shows the dialog's texts, then reads one
// line per key press. An empty line or "ok" presses OK, "esc" or the end of
// input presses Esc. Exit status 0 after a successful registration, 1 otherwise.

#include "DialogTexts.h"
#include "InstallLog.h"
#include "RegisterModule.h"

#include <iostream>
#include <string>

namespace pelmora::installer {

namespace {

enum class Press { Ok, Esc, Other };

Press ReadPress() {
  std::string line;
  if (!std::getline(std::cin, line)) {
    return Press::Esc;
  }
  if (!line.empty() && line.back() == '\r') {
    line.pop_back();
  }
  if (line.empty() || line == "ok") {
    return Press::Ok;
  }
  return line == "esc" ? Press::Esc : Press::Other;
}

// Like the dialog, OK only ends the program after a run that succeeded.
bool RunDialog() {
  std::cout << SETUP_DIALOG_CAPTION << "\n" << SETUP_DIALOG_EXPLANATION << "\n" << SETUP_DIALOG_PROMPT << std::endl;
  for (;;) {
    switch (ReadPress()) {
      case Press::Ok:
        if (RegisterModule(kPelmoraModuleName, kPelmoraModulePath)) {
          return true;
        }
        break;
      case Press::Esc: return false;
      case Press::Other: break;
    }
  }
}

}  // namespace

}  // namespace pelmora::installer

int main() {
  const bool registered = pelmora::installer::RunDialog();
  pelmora::installer::CloseInstallLog();
  return registered ? 0 : 1;
}
