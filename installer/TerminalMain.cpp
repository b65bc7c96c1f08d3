// The dialog's terminal stand-in: shows the dialog's texts, then reads one
// line per key press. A line that is empty or says "ok" presses OK, one that
// says "esc" or the end of input presses Esc (letter case and surrounding
// blanks do not matter). A message box is a line "CAPTION: TEXT". With the
// one argument "/remove" or "/uninstall" it removes the module instead, as
// PelmoraSetup does. Exit status 0 after a successful run, 1 otherwise.
//
// On Linux this is PelmoraSetup itself; the Windows build makes it as a
// console program for tests, with the real application-data folder.

#include <iostream>
#include <string>

#include "DialogTexts.h"
#include "InstallLog.h"
#include "RegisterModule.h"

namespace pelmora::installer {

namespace {

class TerminalPlatform : public SetupPlatform {
 public:
  // The text's own trailing line feed ends the line.
  void ShowMessage(const std::string& text, const std::string& caption, MessageIcon) override {
    std::cout << caption << ": " << text << std::flush;
  }
};

enum class Press { Ok, Esc, Other };

// The line without surrounding blanks, in lower case.
std::string Normalised(const std::string& line) {
  const std::size_t first = line.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  std::string word;
  for (std::size_t i = first; i <= line.find_last_not_of(" \t\r"); ++i) {
    word += (line[i] >= 'A' && line[i] <= 'Z') ? static_cast<char>(line[i] - 'A' + 'a') : line[i];
  }
  return word;
}

Press ReadPress() {
  std::string line;
  if (!std::getline(std::cin, line)) return Press::Esc;
  const std::string word = Normalised(line);
  if (word.empty() || word == "ok") return Press::Ok;
  return word == "esc" ? Press::Esc : Press::Other;
}

// Every text of the dialog, top to bottom as it shows them.
void ShowDialog(SetupMode mode) {
  std::cout << SETUP_DIALOG_CAPTION << "\n"
            << SETUP_DIALOG_GROUP << "\n"
            << (mode == SetupMode::Remove ? SETUP_DIALOG_REMOVAL_EXPLANATION : SETUP_DIALOG_EXPLANATION) << "\n"
            << SETUP_DIALOG_PROMPT << "\n"
            << "[" << SETUP_DIALOG_OK << "]" << std::endl;
}

// Like the dialog, OK only ends the program after a run that succeeded.
bool RunDialog(SetupMode mode) {
  TerminalPlatform platform;
  ShowDialog(mode);
  for (;;) {
    switch (ReadPress()) {
      case Press::Ok:
        if (RunSetup(platform, mode)) return true;
        break;
      case Press::Esc: return false;
      case Press::Other: break;
    }
  }
}

}  // namespace

}  // namespace pelmora::installer

// The arguments as one line, as Windows hands a program its command line.
int main(int argc, char** argv) {
  std::string arguments;
  for (int i = 1; i < argc; ++i) arguments += (i > 1 ? " " : "") + std::string(argv[i]);
  const bool done = pelmora::installer::RunDialog(pelmora::installer::ModeFromArguments(arguments));
  pelmora::installer::CloseInstallLog();
  return done ? 0 : 1;
}
