// Runs the Linux PelmoraSetup program as real processes: its dialog stand-in
// on standard input and output, its exit status, what it leaves in the FSX
// folder, and installers that run at the same time as others.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "ExpectedEntry.h"
#include "TestSupport.h"

extern char** environ;

namespace pelmora::installer {

namespace {

const std::string kDialog =
    "Pelmora module Registration\n"
    "Information\n"
    "This application will register the Pelmora module in FSX. Before updating the 'dll.xml' file, a backup "
    "copy named 'dll.xml.before_Pelmora' will be created.\n"
    "Click OK to proceed.\n"
    "[OK]\n";
const std::string kSuccess = "Success: The module has been successfully registered in FSX.\n";

const std::string kHead =
    "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\r\n"
    "<SimBase.Document Type=\"Launch\" version=\"1,0\">\r\n"
    "  <Descr>Launch</Descr>\r\n";
const std::string kTagLine = "</SimBase.Document>\r\n";
const std::string kDllXml = kHead + kTagLine;
const std::string kRegistered = kHead + ExpectedEntry("\r\n") + kTagLine;

// A program started with a pipe to its input and one from its output, and
// with the environment of the tests but for APPDATA. Killed if still running
// at the end.
class Child {
 public:
  Child(const std::vector<std::string>& arguments, const std::string& appData) {
    int input[2];
    int output[2];
    // Close-on-exec, so that no other child keeps this one's input open.
    if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    std::vector<std::string> environment = {"APPDATA=" + appData};
    for (char** variable = environ; *variable != nullptr; ++variable) {
      if (std::strncmp(*variable, "APPDATA=", 8) != 0) environment.push_back(*variable);
    }
    pid_ = fork();
    if (pid_ == 0) {
      dup2(input[0], 0);
      dup2(output[1], 1);
      for (const int fd : {input[0], input[1], output[0], output[1]}) close(fd);
      execve(arguments[0].c_str(), Pointers(arguments).data(), Pointers(environment).data());
      _exit(127);
    }
    close(input[0]);
    close(output[1]);
    input_ = input[1];
    output_ = output[0];
  }
  ~Child() {
    CloseInput();
    if (pid_ > 0) Kill();
    close(output_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  void Send(const std::string& text) { ASSERT_EQ(write(input_, text.data(), text.size()), ssize_t(text.size())); }
  void CloseInput() {
    if (input_ >= 0) close(input_);
    input_ = -1;
  }

  // Reads until a line feed or the end of the output.
  std::string ReadLine() {
    std::string line;
    char byte;
    while (read(output_, &byte, 1) == 1) {
      line += byte;
      if (byte == '\n') break;
    }
    return line;
  }

  // The exit status, or -1 when a signal ended the program.
  int Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  bool Running() { return waitpid(pid_, nullptr, WNOHANG) == 0; }

  void Kill() {
    kill(pid_, SIGKILL);
    Wait();
  }

  std::string ReadAll() {
    std::string text;
    for (std::string line = ReadLine(); !line.empty(); line = ReadLine()) text += line;
    return text;
  }

 private:
  static std::vector<char*> Pointers(const std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (const std::string& text : strings) pointers.push_back(const_cast<char*>(text.c_str()));
    pointers.push_back(nullptr);
    return pointers;
  }

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
};

struct ProgramRun {
  int exitStatus;
  std::string output;
};

ProgramRun RunSetup(const std::string& appData, const std::string& input) {
  Child setup({PELMORA_SETUP_PROGRAM}, appData);
  setup.Send(input);
  setup.CloseInput();
  const std::string output = setup.ReadAll();
  return {setup.Wait(), output};
}

// An application-data folder with an FSX folder holding dll.xml.
struct Scratch {
  TempFolder folder;
  std::string appData = folder.path() + "/AppData";
  std::string fsx = appData + "/Microsoft/FSX/";

  Scratch() {
    MakeFolder(appData);
    MakeFolder(appData + "/Microsoft");
    MakeFolder(fsx);
    WriteBytes(fsx + "dll.xml", kDllXml);
  }
};

TEST(SetupProgram, PressesDecideOutcome) {
  struct Case {
    const char* what;
    bool appDataSet;
    std::string input;
    int exitStatus;
    std::string outputAfterDialog;
  };
  const std::string noAppData = "ERROR: Error in locating Application Data folder\n";
  const std::vector<Case> cases = {
      {"empty line presses OK", true, "\n", 0, kSuccess},
      {"ok presses OK, later lines are not read", true, "ok\nesc\n", 0, kSuccess},
      {"OK in capitals", true, "OK\n", 0, kSuccess},
      {"Ok with blanks around", true, " \tOk \r\n", 0, kSuccess},
      {"unknown lines are ignored", true, "hello\r\nokay\r\n ok\r\n", 0, kSuccess},
      {"esc cancels", true, "esc\n", 1, ""},
      {"ESC with blanks cancels", true, "  ESC \n", 1, ""},
      {"end of input cancels", true, "", 1, ""},
      {"without APPDATA each OK fails and the dialog stays", false, "ok\n\nesc\n", 1, noAppData + noAppData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scratch scratch;

    const ProgramRun run = RunSetup(c.appDataSet ? scratch.appData : "", c.input);

    EXPECT_EQ(run.exitStatus, c.exitStatus);
    EXPECT_EQ(run.output, kDialog + c.outputAfterDialog);
    if (c.exitStatus == 0) {
      EXPECT_EQ(ReadBytes(scratch.fsx + "dll.xml"), kRegistered);
      EXPECT_EQ(ReadBytes(scratch.fsx + "dll.xml.before_Pelmora"), kDllXml);
      EXPECT_EQ(ListFolder(scratch.fsx),
                (std::vector<std::string>{"Pelmora.log", "dll.xml", "dll.xml.before_Pelmora"}));
    } else {
      // Cancel and failed runs leave dll.xml alone and write no log.
      EXPECT_EQ(ReadBytes(scratch.fsx + "dll.xml"), kDllXml);
      EXPECT_EQ(ListFolder(scratch.fsx), std::vector<std::string>{"dll.xml"});
    }
  }
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Pairs of installers on one folder, both told OK at the same moment: one
// adds the entry and makes the backup, the other finds the module listed;
// the backup is never lost and the entry is there once.
TEST(SetupProgram, TwoInstallersAtOnce) {
  constexpr int kPairs = 30;
  for (int pair = 0; pair < kPairs; ++pair) {
    SCOPED_TRACE("pair " + std::to_string(pair));
    Scratch scratch;
    Child first({PELMORA_SETUP_PROGRAM}, scratch.appData);
    Child second({PELMORA_SETUP_PROGRAM}, scratch.appData);
    first.Send("ok\n");
    second.Send("ok\n");
    first.CloseInput();
    second.CloseInput();

    EXPECT_EQ(first.ReadAll(), kDialog + kSuccess);
    EXPECT_EQ(second.ReadAll(), kDialog + kSuccess);
    EXPECT_EQ(first.Wait(), 0);
    EXPECT_EQ(second.Wait(), 0);

    EXPECT_EQ(ReadBytes(scratch.fsx + "dll.xml"), kRegistered);
    EXPECT_EQ(ReadBytes(scratch.fsx + "dll.xml.before_Pelmora"), kDllXml);
    EXPECT_EQ(ListFolder(scratch.fsx), (std::vector<std::string>{"Pelmora.log", "dll.xml", "dll.xml.before_Pelmora"}));
    const std::string log = ReadBytes(scratch.fsx + "Pelmora.log");
    EXPECT_EQ(Count(log, "INSTALLATION START"), 2u);
    EXPECT_EQ(Count(log, "Rename successful.\r\nUpdate successful.\r\n"), 1u);
    EXPECT_EQ(Count(log, "Module name already in dll.xml\r\ndll.xml not changed.\r\n"), 1u);
  }
}

// Another process holding the folder's lock: a run waits for it, then says
// another installation is running and changes nothing. The lock goes with
// a killed holder; a holder that finishes within the wait is waited for.
TEST(SetupProgram, AnotherInstallationHoldsTheLock) {
  Scratch scratch;
  const std::string lockFile = scratch.fsx + "Pelmora.lock";
  {
    Child holder({PELMORA_LOCK_HOLDER, lockFile}, scratch.appData);
    ASSERT_EQ(holder.ReadLine(), "held\n");

    const ProgramRun busy = RunSetup(scratch.appData, "ok\n");

    EXPECT_EQ(busy.exitStatus, 1);
    EXPECT_EQ(busy.output, kDialog + "ERROR: Another installation is running in " + scratch.fsx +
                               ". Try again when it has finished. dll.xml was not changed.\n");
    EXPECT_EQ(ReadBytes(scratch.fsx + "dll.xml"), kDllXml);
    const std::string log = ReadBytes(scratch.fsx + "Pelmora.log");
    EXPECT_EQ(Count(log, "\r\n"), 2u);
    EXPECT_EQ(log.rfind("----- INSTALLATION START", 0), 0u);
    EXPECT_NE(log.find(" -----\r\nAnother installation is running: nothing changed.\r\n"), std::string::npos);
    EXPECT_EQ(ListFolder(scratch.fsx), (std::vector<std::string>{"Pelmora.lock", "Pelmora.log", "dll.xml"}));

    holder.Kill();
  }
  // The killed holder left its lock file, but no lock.
  const ProgramRun afterKill = RunSetup(scratch.appData, "ok\n");
  EXPECT_EQ(afterKill.exitStatus, 0);
  EXPECT_EQ(afterKill.output, kDialog + kSuccess);
  EXPECT_EQ(ReadBytes(scratch.fsx + "dll.xml"), kRegistered);
  EXPECT_EQ(ListFolder(scratch.fsx), (std::vector<std::string>{"Pelmora.log", "dll.xml", "dll.xml.before_Pelmora"}));

  Child holder({PELMORA_LOCK_HOLDER, lockFile}, scratch.appData);
  ASSERT_EQ(holder.ReadLine(), "held\n");
  Child waiting({PELMORA_SETUP_PROGRAM}, scratch.appData);
  waiting.Send("ok\n");
  waiting.CloseInput();
  usleep(300000);
  EXPECT_TRUE(waiting.Running());
  holder.CloseInput();
  EXPECT_EQ(holder.Wait(), 0);
  EXPECT_EQ(waiting.ReadAll(), kDialog + kSuccess);
  EXPECT_EQ(waiting.Wait(), 0);
  EXPECT_EQ(ListFolder(scratch.fsx), (std::vector<std::string>{"Pelmora.log", "dll.xml", "dll.xml.before_Pelmora"}));
}

}  // namespace

}  // namespace pelmora::installer
