#pragma once
// A shell command run as a script would run it: its output, its standard error apart, and
// its exit status (-1 when it did not exit normally).
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace arvelle::test {

struct ShellRun {
  std::string out;
  std::string err;
  int status = -1;
};

// A file name in the temporary folder that no other run of the tests uses at the same time:
// two runs on one machine (a developer's and CI's) share /tmp, and ctest runs the cases of
// one run side by side.
inline std::string PrivateTempPath(const std::string& name) {
  return testing::TempDir() + "arvelle_" + std::to_string(::getpid()) + "_" + name;
}

inline ShellRun RunShell(const std::string& command) {
  // ctest runs the cases side by side, so each run gets a file of its own for its errors.
  std::string errFile = testing::TempDir() + "shell_run_stderr_XXXXXX";
  const int fd = mkstemp(errFile.data());
  if (fd >= 0) close(fd);
  ShellRun run;
  FILE* pipe = popen((command + " 2>'" + errFile + "'").c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[65536];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream err(errFile);
  std::stringstream text;
  text << err.rdbuf();
  run.err = text.str();
  std::remove(errFile.c_str());
  return run;
}

}  // namespace arvelle::test
