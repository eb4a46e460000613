// Where a subcommand reads and writes: its output and error streams, and
// standard input for the file name "-".
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "tools/vexword/dictionary_file.h"

namespace vexword {

// Asked after each piece of standard input with the bytes read so far:
// whether to read on.
using ReadOn = std::function<bool(const std::string&)>;

struct ToolIo {
  std::ostream& out;
  std::ostream& err;
  // Standard input in binary, read until its end or until `read_on` says no;
  // nullopt when it cannot be read. An input that goes on past
  // LargestInputBytes() may stop a little after that; it is refused.
  std::function<std::optional<std::string>(const ReadOn& read_on)> read_standard_input;
};

// The name "-" stands for standard input.
constexpr const char* kStandardInputName = "-";

// The bytes of `path` ("-": standard input), or nullopt with a message on
// io.err; kept as InputBound keeps them for an input of that kind.
std::optional<std::string> ReadInput(const std::string& path, const ToolIo& io,
                                     InputKind kind = InputKind::kDictionary);

// Loads `path` in block mode straight from the file, as the launcher does
// (standard input for "-", read whole); nullopt with a message on io.err.
std::optional<LoadedDictionary> LoadInput(const std::string& path, const ToolIo& io);

// How findings name the input: the path, or "<stdin>".
std::string InputLabel(const std::string& path);

}  // namespace vexword
