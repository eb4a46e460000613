// A program's own command line, as UTF-8.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The arguments as the system splits them (CommandLineToArgvW on Windows,
// where main's argv would be in the ANSI code page), program first.
std::vector<std::string> program_arguments(int argc, char** argv);

// The command line exactly as the process received it; empty on POSIX, where
// a process receives its arguments already split.
std::string raw_command_line();

}  // namespace platform
