// Runs the pelmora-sim program for tests of its command line.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

// Runs pelmora-sim with arguments; returns its exit status (-1 if it did not
// exit normally, 124 if it ran longer than 5 minutes and was stopped), with
// standard output and error in output. A non-empty environment is handed to
// env(1) first, e.g. "-u DISPLAY SDL_VIDEODRIVER=x".
inline int RunSimulator(const std::string& arguments, std::string& output, const std::string& environment = "") {
  const std::string command = "timeout 300 " + (environment.empty() ? "" : "env " + environment + " ") +
                              std::string(PELMORA_SIM_BINARY) + " " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[512];
  output.clear();
  while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr) output += buffer;
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
