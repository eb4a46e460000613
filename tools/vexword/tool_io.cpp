#include "tools/vexword/tool_io.h"

#include "tools/vexword/dictionary_file.h"

namespace vexword {

std::optional<std::string> ReadInput(const std::string& path, const ToolIo& io, InputKind kind) {
  if (path != kStandardInputName) return ReadFileBytes(path, io.err, LargestInputBytes(), kind);
  // Looked at piece by piece as a file is, so that the readers after never
  // meet a line longer than any entry, nor anything after the end.
  InputBound bound(kind);
  const ReadOn read_on = [&bound](const std::string& so_far) {
    return bound.Scan(so_far, false) == InputBound::Verdict::kMore;
  };
  std::optional<std::string> bytes;
  if (io.read_standard_input) bytes = io.read_standard_input(read_on);
  if (!bytes) {
    io.err << "vexword: cannot read standard input\n";
  } else if (bytes->size() > LargestInputBytes()) {
    io.err << TooLargeMessage(InputLabel(path), LargestInputBytes());
    bytes.reset();
  } else if (bound.Scan(*bytes, true) == InputBound::Verdict::kRefused) {
    io.err << bound.Refusal(InputLabel(path));
    bytes.reset();
  } else {
    bytes->resize(bound.End());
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
