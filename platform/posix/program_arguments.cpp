/*
 * Copies the argc entries of argv unchanged and reports no raw command line.
 */
#include "platform/program_arguments.h"

namespace platform {

std::vector<std::string> program_arguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

std::string raw_command_line() { return std::string(); }

}  // namespace platform
