/*
 * Supplies the arguments and the raw command line as UTF-8, both read from the process's wide
 * command line instead of main's parameters.
 */
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

#include "platform/program_arguments.h"
#include "platform/win32/windows_text.h"

namespace platform {
namespace {
std::string narrow(const wchar_t* text) {
  const Utf8Text utf8 = utf16_to_utf8(reinterpret_cast<const utf16_char*>(text));
  return utf8 ? std::string(utf8.get()) : std::string();
}
}  // namespace

std::vector<std::string> program_arguments(int, char**) {
  std::vector<std::string> out;
  int count = 0;
  wchar_t** args = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (args == nullptr) return out;
  // An argument that fails to convert becomes an empty string, so later ones keep their positions.
  for (int i = 0; i < count; ++i) out.push_back(narrow(args[i]));
  ::LocalFree(args);
  return out;
}

std::string raw_command_line() { return narrow(::GetCommandLineW()); }

}  // namespace platform
