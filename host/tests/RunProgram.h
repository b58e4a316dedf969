#pragma once
// A program run by its command line (through the shell, for the tests'
// environment prefixes), its standard output and error read together.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

namespace hosttest {

struct ProgramRun {
  int status = -1;  // the exit status; 128 + the signal for a program killed
  std::string output;
};

inline ProgramRun RunProgram(const std::string& commandLine) {
  ProgramRun r;
  std::unique_ptr<FILE, int (*)(FILE*)> p(popen((commandLine + " 2>&1").c_str(), "r"), pclose);
  if (!p) return r;
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p.get())) > 0) r.output.append(buf.data(), n);
  const int status = pclose(p.release());
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

// The same, for tests that keep the status apart.
inline std::string Executa(const std::string& commandLine, int& status) {
  ProgramRun r = RunProgram(commandLine);
  status = r.status;
  return r.output;
}

}  // namespace hosttest
