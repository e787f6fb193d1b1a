#include "support/SimRun.h"

#include <cstdio>
#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace yztest {

std::string RunSim(const std::vector<std::string>& args, int& status) {
  std::string cmd = std::string("\"") + YZ_BINARY_DIR + "/yuzumaru-sim" YZ_EXE_SUFFIX "\"";
  for (const std::string& a : args) cmd += " \"" + a + "\"";
  cmd += " 2>&1";
#ifdef _WIN32
  // cmd.exe drops the first and last quote of a command that starts with one.
  FILE* p = _popen(("\"" + cmd + "\"").c_str(), "rb");
#else
  FILE* p = popen(cmd.c_str(), "r");
#endif
  std::string out, last;
  char buf[4096];
  while (p && std::fgets(buf, sizeof buf, p)) out += buf;
#ifdef _WIN32
  status = p ? _pclose(p) : -1;  // the exit status itself
#else
  status = p ? pclose(p) : -1;
  status = status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
  size_t end = out.find_last_not_of('\n');
  if (end == std::string::npos) return "";
  size_t start = out.rfind('\n', end);
  return out.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

}  // namespace yztest
