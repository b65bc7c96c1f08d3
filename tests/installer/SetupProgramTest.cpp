// Runs the Linux PelmoraSetup program as real processes: its dialog stand-in
// on standard input and output, its exit status, what it leaves in the FSX
// folder, and installers that run at the same time as others.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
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

  // Reads until a line feed or the end of the output, or until the program
  // has said nothing for 20 s, so that a program that hangs fails the test
  // instead of stopping it.
  std::string ReadLine() {
    std::string line;
    char byte;
    pollfd ready = {output_, POLLIN, 0};
    while (poll(&ready, 1, 20000) == 1 && read(output_, &byte, 1) == 1) {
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

ProgramRun RunSetup(const std::string& appData, const std::string& input,
                    const std::vector<std::string>& arguments = {}) {
  std::vector<std::string> command = {PELMORA_SETUP_PROGRAM};
  command.insert(command.end(), arguments.begin(), arguments.end());
  Child setup(command, appData);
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

mode_t ModeOf(const std::string& path) {
  struct stat status = {};
  stat(path.c_str(), &status);
  return status.st_mode & 07777;
}

// A file at the end of a chain of folders whose path is longer than the
// system's limit for a path (PATH_MAX), with a link half-way down that leads
// to it: the file can be reached through links, but its whole name cannot
// be written out. Made and removed through folder descriptors, since no
// call takes its full path.
class FileBeyondPathLimit {
 public:
  static constexpr int kLevels = 18;  // 18 names of 250 bytes: over 4096 in all

  FileBeyondPathLimit(const std::string& base, const std::string& bytes) : base_(base) {
    MakeFolder(base);
    folders_.push_back(open(base.c_str(), O_DIRECTORY | O_CLOEXEC));
    for (int level = 0; level < kLevels; ++level) {
      mkdirat(folders_.back(), kName.c_str(), 0755);
      folders_.push_back(openat(folders_.back(), kName.c_str(), O_DIRECTORY | O_CLOEXEC));
    }
    const int file = openat(folders_.back(), "target.xml", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    EXPECT_EQ(write(file, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    close(file);
    std::string rest;
    for (int level = kLevels / 2; level < kLevels; ++level) rest += kName + "/";
    symlinkat((rest + "target.xml").c_str(), folders_[kLevels / 2], "half");
  }
  ~FileBeyondPathLimit() {
    unlinkat(folders_.back(), "target.xml", 0);
    unlinkat(folders_[kLevels / 2], "half", 0);
    for (int level = kLevels; level > 0; --level) {
      close(folders_[level]);
      unlinkat(folders_[level - 1], kName.c_str(), AT_REMOVEDIR);
    }
    close(folders_[0]);
  }
  FileBeyondPathLimit(const FileBeyondPathLimit&) = delete;
  FileBeyondPathLimit& operator=(const FileBeyondPathLimit&) = delete;

  // A path to the link half-way down, well within the limit.
  std::string LinkPath() const {
    std::string path = base_;
    for (int level = 0; level < kLevels / 2; ++level) path += "/" + kName;
    return path + "/half";
  }
  std::string Bytes() const {
    const int file = openat(folders_.back(), "target.xml", O_RDONLY | O_CLOEXEC);
    std::string bytes;
    char buffer[4096];
    for (ssize_t count; (count = read(file, buffer, sizeof buffer)) > 0;) bytes.append(buffer, std::size_t(count));
    close(file);
    return bytes;
  }

 private:
  const std::string kName = std::string(250, 'd');
  std::string base_;
  std::vector<int> folders_;
};

// Files around dll.xml that a run must neither write through nor destroy:
// the log is opened only as a regular file of its own (a FIFO would block
// the run for good), dll.xml may not lead onto the installer's own files,
// and dll.xml's permissions stay as they were. Each case runs the program
// to its end, with a limit on how long it may stay silent.
TEST(SetupProgram, HostileFilesAroundDllXml) {
  struct Case {
    const char* what;
    std::function<void(const Scratch&)> arrange;
    int exitStatus;
    std::function<std::string(const Scratch&)> outputAfterDialog;
    std::function<void(const Scratch&)> check;  // besides the exit status and the output
  };
  using Names = std::vector<std::string>;
  const auto unlogged = [](const Scratch& s) {
    return kSuccess + "The install log " + s.fsx + "Pelmora.log could not be written, so this run is not in it.\n";
  };
  const auto registered = [](const Scratch& s) {
    EXPECT_EQ(ReadBytes(s.fsx + "dll.xml"), kRegistered);
    EXPECT_EQ(ReadBytes(s.fsx + "dll.xml.before_Pelmora"), kDllXml);
  };
  const auto error = [](const std::string& what) {
    return [what](const Scratch& s) { return "ERROR: " + s.fsx + "dll.xml " + what + " dll.xml was not changed.\n"; };
  };
  const auto ownFile = [&error](const std::string& name) {
    return [name, &error](const Scratch& s) {
      return error("and " + s.fsx + name +
                   " are one file (through a link), which this program would write as both.")(s);
    };
  };
  // dll.xml replaced by a link to one of the installer's own files holding
  // the old bytes, which must stay as they are.
  const auto linkedOnto = [](const std::string& name) {
    return [name](const Scratch& s) {
      ASSERT_EQ(rename((s.fsx + "dll.xml").c_str(), (s.fsx + name).c_str()), 0);
      ASSERT_EQ(symlink(name.c_str(), (s.fsx + "dll.xml").c_str()), 0);
    };
  };
  const auto keptOnto = [](const std::string& name) {
    return [name](const Scratch& s) {
      EXPECT_EQ(LinkTarget(s.fsx + "dll.xml"), name);
      EXPECT_EQ(ReadBytes(s.fsx + name), kDllXml);
      Names names = {"dll.xml", name};
      std::sort(names.begin(), names.end());
      EXPECT_EQ(ListFolder(s.fsx), names);
    };
  };
  std::unique_ptr<FileBeyondPathLimit> deep;
  const std::vector<Case> cases = {
      {"the log is a FIFO", [](const Scratch& s) { ASSERT_EQ(mkfifo((s.fsx + "Pelmora.log").c_str(), 0644), 0); }, 0,
       unlogged,
       [&](const Scratch& s) {
         registered(s);
         struct stat status;
         EXPECT_TRUE(lstat((s.fsx + "Pelmora.log").c_str(), &status) == 0 && S_ISFIFO(status.st_mode));
       }},
      {"the log is a link to a file elsewhere",
       [](const Scratch& s) {
         WriteBytes(s.folder.path() + "/other.txt", "someone else's\n");
         ASSERT_EQ(symlink("../../../other.txt", (s.fsx + "Pelmora.log").c_str()), 0);
       },
       0, unlogged,
       [&](const Scratch& s) {
         registered(s);
         EXPECT_EQ(ReadBytes(s.folder.path() + "/other.txt"), "someone else's\n");
       }},
      {"the log is a link to nothing",
       [](const Scratch& s) { ASSERT_EQ(symlink("../../../new.log", (s.fsx + "Pelmora.log").c_str()), 0); }, 0,
       unlogged,
       [&](const Scratch& s) {
         registered(s);
         EXPECT_FALSE(Exists(s.folder.path() + "/new.log"));
       }},
      {"the log is a link to a dll.xml that lists the module",
       [](const Scratch& s) {
         WriteBytes(s.fsx + "dll.xml", kRegistered);
         ASSERT_EQ(symlink("dll.xml", (s.fsx + "Pelmora.log").c_str()), 0);
       },
       0, unlogged, [](const Scratch& s) { EXPECT_EQ(ReadBytes(s.fsx + "dll.xml"), kRegistered); }},
      {"the log is a second name of a dll.xml that lists the module",
       [](const Scratch& s) {
         WriteBytes(s.fsx + "dll.xml", kRegistered);
         ASSERT_EQ(link((s.fsx + "dll.xml").c_str(), (s.fsx + "Pelmora.log").c_str()), 0);
       },
       0, unlogged, [](const Scratch& s) { EXPECT_EQ(ReadBytes(s.fsx + "dll.xml"), kRegistered); }},
      {"dll.xml is a link to the backup", linkedOnto("dll.xml.before_Pelmora"), 1, ownFile("dll.xml.before_Pelmora"),
       keptOnto("dll.xml.before_Pelmora")},
      {"dll.xml is a link to the log", linkedOnto("Pelmora.log"), 1, ownFile("Pelmora.log"), keptOnto("Pelmora.log")},
      {"dll.xml is a link to a temporary file", linkedOnto("dll.xml.tmp"), 1, ownFile("dll.xml.tmp"),
       keptOnto("dll.xml.tmp")},
      {"dll.xml is a link to the backup's temporary file", linkedOnto("dll.xml.before_Pelmora.tmp"), 1,
       ownFile("dll.xml.before_Pelmora.tmp"), keptOnto("dll.xml.before_Pelmora.tmp")},
      {"dll.xml is a link to the lock file",
       [](const Scratch& s) {
         std::remove((s.fsx + "dll.xml").c_str());
         ASSERT_EQ(symlink("Pelmora.lock", (s.fsx + "dll.xml").c_str()), 0);
       },
       1, ownFile("Pelmora.lock"),
       [](const Scratch& s) {
         EXPECT_EQ(LinkTarget(s.fsx + "dll.xml"), "Pelmora.lock");
         EXPECT_EQ(ListFolder(s.fsx), Names{"dll.xml"});
       }},
      {"dll.xml leads to a file whose path is too long to be written out",
       [&deep](const Scratch& s) {
         deep = std::make_unique<FileBeyondPathLimit>(s.folder.path() + "/deep", kDllXml);
         std::remove((s.fsx + "dll.xml").c_str());
         ASSERT_EQ(symlink(deep->LinkPath().c_str(), (s.fsx + "dll.xml").c_str()), 0);
         ASSERT_EQ(ReadBytes(s.fsx + "dll.xml"), kDllXml);
       },
       1, error("is a symbolic link that could not be followed to the file it leads to."),
       [&deep](const Scratch& s) {
         EXPECT_EQ(LinkTarget(s.fsx + "dll.xml"), deep->LinkPath());
         EXPECT_EQ(deep->Bytes(), kDllXml);
         EXPECT_EQ(ListFolder(s.fsx), Names{"dll.xml"});
         deep.reset();
       }},
      {"a private dll.xml", [](const Scratch& s) { chmod((s.fsx + "dll.xml").c_str(), 0600); }, 0,
       [](const Scratch&) { return kSuccess; },
       [&](const Scratch& s) {
         registered(s);
         EXPECT_EQ(ModeOf(s.fsx + "dll.xml"), 0600u);
         EXPECT_EQ(ModeOf(s.fsx + "dll.xml.before_Pelmora"), 0600u);
       }},
      {"a dll.xml that only its group may write", [](const Scratch& s) { chmod((s.fsx + "dll.xml").c_str(), 0464); }, 0,
       [](const Scratch&) { return kSuccess; },
       [&](const Scratch& s) {
         registered(s);
         EXPECT_EQ(ModeOf(s.fsx + "dll.xml"), 0464u);
         EXPECT_EQ(ModeOf(s.fsx + "dll.xml.before_Pelmora"), 0464u);
       }},
      {"a read-only dll.xml", [](const Scratch& s) { chmod((s.fsx + "dll.xml").c_str(), 0444); }, 1,
       error("is read-only, so the module could not be added. To add it, make the file writable (in its "
             "Properties, clear Read-only) and run this program again."),
       [](const Scratch& s) {
         EXPECT_EQ(ReadBytes(s.fsx + "dll.xml"), kDllXml);
         EXPECT_EQ(ModeOf(s.fsx + "dll.xml"), 0444u);
         EXPECT_EQ(ListFolder(s.fsx), (Names{"Pelmora.log", "dll.xml"}));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scratch scratch;
    c.arrange(scratch);

    const ProgramRun run = RunSetup(scratch.appData, "ok\nesc\n");

    EXPECT_EQ(run.exitStatus, c.exitStatus);
    EXPECT_EQ(run.output, kDialog + c.outputAfterDialog(scratch));
    c.check(scratch);
  }
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

const std::string kRemovalDialog =
    "Pelmora module Registration\n"
    "Information\n"
    "This application will remove the Pelmora module from FSX. Before updating the 'dll.xml' file, a backup copy "
    "named 'dll.xml.before_Pelmora_removal' will be created.\n"
    "Click OK to proceed.\n"
    "[OK]\n";

// "/remove" or "/uninstall" alone, in any letter case, removes; without an
// argument and with any other, the program registers as always. The exit
// status tells whether the run did what it was asked.
TEST(SetupProgram, ArgumentsChooseRemoval) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    bool registered;  // dll.xml holds the entry before the run
    std::string input;
    int exitStatus;
    bool removes;
  };
  const std::vector<Case> cases = {
      {"/remove", {"/remove"}, true, "ok\n", 0, true},
      {"/UNINSTALL", {"/UNINSTALL"}, true, "ok\n", 0, true},
      {"/Remove with blanks around", {" /Remove\t"}, true, "ok\n", 0, true},
      {"/remove when not listed", {"/remove"}, false, "ok\n", 0, true},
      {"/remove, then Esc", {"/remove"}, true, "esc\n", 1, true},
      {"/remove with a second argument registers", {"/remove", "now"}, false, "ok\n", 0, false},
      {"remove without the slash registers", {"remove"}, false, "ok\n", 0, false},
      {"-uninstall registers", {"-uninstall"}, false, "ok\n", 0, false},
      {"/removeall registers", {"/removeall"}, false, "ok\n", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scratch scratch;
    if (c.registered) WriteBytes(scratch.fsx + "dll.xml", kRegistered);

    const ProgramRun run = RunSetup(scratch.appData, c.input, c.arguments);

    EXPECT_EQ(run.exitStatus, c.exitStatus);
    if (!c.removes) {
      EXPECT_EQ(run.output, kDialog + kSuccess);
      EXPECT_EQ(ReadBytes(scratch.fsx + "dll.xml"), kRegistered);
      continue;
    }
    const bool pressedOk = c.exitStatus == 0;
    const std::string message = c.registered ? "Success: Pelmora removed\n" : "Success: Pelmora was not listed\n";
    EXPECT_EQ(run.output, kRemovalDialog + (pressedOk ? message : ""));
    EXPECT_EQ(ReadBytes(scratch.fsx + "dll.xml"), pressedOk ? kDllXml : c.registered ? kRegistered : kDllXml);
    EXPECT_EQ(ReadBytes(scratch.fsx + "dll.xml.before_Pelmora_removal"),
              pressedOk && c.registered ? kRegistered : "<missing>");
  }
}

// A removal and an installation told OK at the same moment take turns:
// whichever runs second sees what the first left, so dll.xml ends either
// registered (removal first, nothing to remove) or as it was (installation
// first, then removed), never with half of either.
TEST(SetupProgram, RemovalAndInstallationAtOnce) {
  constexpr int kPairs = 20;
  for (int pair = 0; pair < kPairs; ++pair) {
    SCOPED_TRACE("pair " + std::to_string(pair));
    Scratch scratch;
    Child removal({PELMORA_SETUP_PROGRAM, "/remove"}, scratch.appData);
    Child installation({PELMORA_SETUP_PROGRAM}, scratch.appData);
    removal.Send("ok\n");
    installation.Send("ok\n");
    removal.CloseInput();
    installation.CloseInput();

    const std::string removed = removal.ReadAll();
    EXPECT_EQ(installation.ReadAll(), kDialog + kSuccess);
    EXPECT_EQ(removal.Wait(), 0);
    EXPECT_EQ(installation.Wait(), 0);

    const std::string dllXml = ReadBytes(scratch.fsx + "dll.xml");
    if (removed == kRemovalDialog + "Success: Pelmora removed\n") {
      EXPECT_EQ(dllXml, kDllXml);
      EXPECT_EQ(ReadBytes(scratch.fsx + "dll.xml.before_Pelmora_removal"), kRegistered);
    } else {
      EXPECT_EQ(removed, kRemovalDialog + "Success: Pelmora was not listed\n");
      EXPECT_EQ(dllXml, kRegistered);
      EXPECT_FALSE(Exists(scratch.fsx + "dll.xml.before_Pelmora_removal"));
    }
    EXPECT_EQ(ReadBytes(scratch.fsx + "dll.xml.before_Pelmora"), kDllXml);
    const std::string log = ReadBytes(scratch.fsx + "Pelmora.log");
    EXPECT_EQ(Count(log, "INSTALLATION START"), 1u);
    EXPECT_EQ(Count(log, "REMOVAL START"), 1u);
    EXPECT_FALSE(Exists(scratch.fsx + "Pelmora.lock"));
  }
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
    const std::string holdersLog = "----- INSTALLATION START - Date:05/01/2025 - 18:32 -----\r\n";
    WriteBytes(scratch.fsx + "Pelmora.log", holdersLog);

    const ProgramRun busy = RunSetup(scratch.appData, "ok\n");

    EXPECT_EQ(busy.exitStatus, 1);
    EXPECT_EQ(busy.output, kDialog + "ERROR: Another installation is running in " + scratch.fsx +
                               ". Try again when it has finished. dll.xml was not changed.\n");
    EXPECT_EQ(ReadBytes(scratch.fsx + "dll.xml"), kDllXml);
    // The log belongs to the run that holds the lock: nothing is written to it.
    EXPECT_EQ(ReadBytes(scratch.fsx + "Pelmora.log"), holdersLog);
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
