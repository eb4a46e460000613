/*
 * Reads or loads a subcommand's input, from the ToolIo callback for "-" and from the file
 * functions otherwise; a refused standard input gives nullopt after its message is written.
 */
#include "tools/vexword/tool_io.h"

#include "tools/vexword/dictionary_file.h"

namespace vexword {

std::optional<std::string> ReadInput(const std::string& path, const ToolIo& io) {
  if (path != kStandardInputName) return ReadFileBytes(path, io.err);
  std::optional<std::string> bytes;
  // Calling an empty std::function would throw, so a callback that is not set counts as unreadable
  // input.
  if (io.read_standard_input) bytes = io.read_standard_input();
  if (!bytes) {
    io.err << "vexword: cannot read standard input\n";
  } else if (bytes->size() > LargestInputBytes()) {
    io.err << TooLargeMessage(InputLabel(path), LargestInputBytes());
    bytes.reset();
  }
  return bytes;
}

std::optional<LoadedDictionary> LoadInput(const std::string& path, const ToolIo& io) {
  if (path != kStandardInputName) return LoadDictionaryFile(path, io.err);
  const std::optional<std::string> bytes = ReadInput(path, io);
  if (!bytes) return std::nullopt;
  return LoadDictionary(*bytes);
}

std::string InputLabel(const std::string& path) {
  return path == kStandardInputName ? "<stdin>" : path;
}

}  // namespace vexword
