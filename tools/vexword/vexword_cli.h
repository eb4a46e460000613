// The vexword command line: subcommands over the dictionary engine.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tools/vexword/tool_io.h"

namespace vexword {

// Parses the arguments (program name first, UTF-8) and runs the subcommand;
// returns the exit status. --help and usage errors print CLI11's texts.
int RunVexword(const std::vector<std::string>& arguments, const ToolIo& io);

// The same with no standard input ("-" cannot be read).
int RunVexword(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

// The names the command line knows, for shell completion: the program's own
// options, then each subcommand with its options (as -x and --long).
struct CommandLineNames {
  struct Subcommand {
    std::string name;
    std::vector<std::string> options;
  };
  std::vector<std::string> options;
  std::vector<Subcommand> subcommands;
};
CommandLineNames VexwordCommandLineNames();

}  // namespace vexword
