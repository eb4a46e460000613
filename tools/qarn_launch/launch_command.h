// What qarn-launch was asked to do, from its own command line.
#pragma once

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace qarn_launch {

struct LaunchCommand {
  // The launcher library; empty means the one beside qarn-launch.
  std::string library;
  std::string workflow;
  // In the order given; the library keeps the first of equal names.
  std::vector<std::pair<std::string, std::string>> parameters;
  // When set, message boxes are printed and closed after this long.
  std::optional<std::chrono::milliseconds> hold_message_box;
};

// Splits one NAME=VALUE argument at its first "=". The updater's parameter
// names are options that end in "=" themselves, so an argument beginning with
// "--" keeps that first "=" in the name: --appLocale=de_DE gives the name
// "--appLocale=" and the value "de_DE". False when there is no "=".
bool SplitParameter(const std::string& argument, std::string& name, std::string& value);

// Exit statuses besides the launcher's results 0, 1 and 2.
constexpr int kExitUsage = 64;
constexpr int kExitNoLibrary = 69;

// Parses the arguments (program name first, UTF-8). On --help or an error the
// text goes to `out` or `err` and the exit status comes back; otherwise the
// command is filled in and nothing is returned.
std::optional<int> ParseLaunchCommand(const std::vector<std::string>& arguments,
                                      LaunchCommand& command, std::ostream& out, std::ostream& err);

// Every option name the command line knows (-x and --long), for the bash
// completion's test.
std::vector<std::string> LaunchOptionNames();

}  // namespace qarn_launch
