// Tests only: gettext and translate-toolkit, the translators' tools that
// the PO files must pass through, run on the build machine.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

namespace vexword {
namespace testing {

// True when `program` is on PATH. Never under Windows, where the tools of
// the build machine cannot be started.
inline bool HavePeer(const std::string& program) {
#ifdef _WIN32
  (void)program;
  return false;
#else
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
#endif
}

// Runs the program with its arguments (each quoted), output discarded; its
// exit status.
inline int RunPeer(const std::vector<std::string>& command) {
  std::string line;
  for (const std::string& word : command) {
    std::string quoted = "'";
    for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    line += quoted + "' ";
  }
  return std::system((line + ">/dev/null 2>&1").c_str());
}

}  // namespace testing
}  // namespace vexword
