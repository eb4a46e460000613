// Splitting a Windows command line into arguments by the rules that
// CommandLineToArgvW applies, for the POSIX stand-in of process creation.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The first item is the program: up to the closing quote when it starts with
// one, else up to the first space or tab, with no backslash processing. Every
// later item follows the backslash and quote rules.
std::vector<std::u16string> split_command_line(std::u16string_view command_line);

}  // namespace platform
