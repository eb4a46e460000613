// POSIX stand-in for CreateProcessW: the command line is split by the Windows
// rules and the program started directly with posix_spawn, never by a shell.
#include <spawn.h>

#include <string>
#include <vector>

#include "platform/command_line_split.h"
#include "platform/process.h"

extern char** environ;

namespace platform {
namespace system {

bool start_process(utf16_char* command_line) {
  if (command_line == nullptr) return false;
  const std::vector<std::u16string> args = split_command_line(command_line);
  if (args.empty() || args[0].empty()) return false;
  std::vector<std::string> narrow;
  narrow.reserve(args.size());
  for (const std::u16string& a : args) {
    const Utf8Text utf8 = utf16_to_utf8(a.c_str());
    if (!utf8) return false;
    narrow.emplace_back(utf8.get());
  }
  std::vector<char*> argv;
  for (std::string& a : narrow) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The child is not waited for: like the Windows launcher, we never learn how it ends.
  pid_t pid = 0;
  return ::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0;
}

}  // namespace system
}  // namespace platform
