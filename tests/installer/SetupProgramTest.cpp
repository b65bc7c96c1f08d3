// Runs the Linux PelmoraSetup program: its dialog stand-in on standard
// input and output, its exit status, and what it leaves in the FSX folder.

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

namespace pelmora::installer {

namespace {

const std::string kDialog =
    "Pelmora module Registration\n"
    "This application will register the Pelmora module in FSX. Before updating the 'dll.xml' file, a backup "
    "copy named 'dll.xml.before_Pelmora' will be created.\n"
    "Click OK to proceed.\n";

const std::string kDllXml =
    "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\r\n"
    "<SimBase.Document Type=\"Launch\" version=\"1,0\">\r\n"
    "  <Descr>Launch</Descr>\r\n"
    "</SimBase.Document>\r\n";

struct ProgramRun {
  int exitStatus;
  std::string output;
};

// `environment` goes before the program on the shell's command line.
ProgramRun RunSetup(const TempFolder& scratch, const std::string& environment, const std::string& input) {
  const std::string inputPath = scratch.path() + "/stdin.txt";
  const std::string outputPath = scratch.path() + "/stdout.txt";
  WriteBytes(inputPath, input);
  const std::string command =
      "env -u APPDATA " + environment + " '" PELMORA_SETUP_PROGRAM "' < '" + inputPath + "' > '" + outputPath + "'";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadBytes(outputPath)};
}

struct ProgramCase {
  const char* what;
  bool appDataSet;
  std::string input;
  int exitStatus;
  std::string outputAfterDialog;
  bool registered;
};

TEST(SetupProgram, PressesDecideOutcome) {
  const std::string success = "Success: The module has been successfully registered in FSX.\n";
  const std::string noAppData = "ERROR: Error in locating Application Data folder\n";
  const std::vector<ProgramCase> cases = {
      {"empty line presses OK", true, "\n", 0, success, true},
      {"ok presses OK, later lines are not read", true, "ok\nesc\n", 0, success, true},
      {"unknown lines are ignored", true, "hello\r\nok\r\n", 0, success, true},
      {"esc cancels", true, "esc\n", 1, "", false},
      {"end of input cancels", true, "", 1, "", false},
      {"without APPDATA each OK fails and the dialog stays", false, "ok\n\nesc\n", 1, noAppData + noAppData, false},
  };
  for (const ProgramCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder scratch;
    const std::string fsx = scratch.path() + "/AppData/Microsoft/FSX/";
    MakeFolder(scratch.path() + "/AppData");
    MakeFolder(scratch.path() + "/AppData/Microsoft");
    MakeFolder(fsx);
    WriteBytes(fsx + "dll.xml", kDllXml);
    const std::string environment = c.appDataSet ? "APPDATA='" + scratch.path() + "/AppData'" : "APPDATA=";

    const ProgramRun run = RunSetup(scratch, environment, c.input);

    EXPECT_EQ(run.exitStatus, c.exitStatus);
    EXPECT_EQ(run.output, kDialog + c.outputAfterDialog);
    if (c.registered) {
      EXPECT_NE(ReadBytes(fsx + "dll.xml").find("<Name>Pelmora</Name>"), std::string::npos);
      EXPECT_EQ(ReadBytes(fsx + "dll.xml.before_Pelmora"), kDllXml);
      EXPECT_EQ(ListFolder(fsx), (std::vector<std::string>{"Pelmora.log", "dll.xml", "dll.xml.before_Pelmora"}));
    } else {
      // Cancel and failed runs leave dll.xml alone and write no log.
      EXPECT_EQ(ReadBytes(fsx + "dll.xml"), kDllXml);
      EXPECT_EQ(ListFolder(fsx), std::vector<std::string>{"dll.xml"});
    }
  }
}

}  // namespace

}  // namespace pelmora::installer
