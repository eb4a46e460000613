#include "tools/vexword/tool_io.h"

#include "tools/vexword/dictionary_file.h"

namespace vexword {

std::optional<std::string> ReadInput(const std::string& path, const ToolIo& io) {
  if (path != kStandardInputName) return ReadFileBytes(path, io.err);
  std::optional<std::string> bytes;
  if (io.read_standard_input) bytes = io.read_standard_input();
  if (!bytes) io.err << "vexword: cannot read standard input\n";
  return bytes;
}

std::optional<LoadedDictionary> LoadInput(const std::string& path, const ToolIo& io) {
  if (path != kStandardInputName) return LoadDictionaryFile(path, io.err);
  const std::optional<std::string> bytes = ReadInput(path, io);
  if (!bytes) return std::nullopt;
  return LoadDictionary(*bytes);
}

int WriteOutput(const std::string& path, const std::string& bytes, const ToolIo& io) {
  if (path == kStandardInputName) {
    io.out << bytes;
    return 0;
  }
  if (!WriteFileWhole(path, bytes)) {
    io.err << "vexword: " << path << ": cannot write the file\n";
    return kExitCannotWrite;
  }
  return 0;
}

std::string InputLabel(const std::string& path) {
  return path == kStandardInputName ? "<stdin>" : path;
}

}  // namespace vexword
