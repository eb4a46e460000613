// A subcommand's output written as it is made: to a temporary file beside
// the path that takes the path's place only when committed, or, for "-",
// to memory that goes to standard output when committed. So a refused or
// failed run leaves whatever was there, and a large output is never held
// whole in memory.
#pragma once

#include <optional>
#include <sstream>
#include <string>

#include "tools/vexword/dictionary_file.h"
#include "tools/vexword/tool_io.h"

namespace vexword {

class OutputFile {
 public:
  OutputFile(const std::string& path, const ToolIo& io);

  bool IsOpen() const { return file_ ? file_->IsOpen() : true; }
  std::ostream& Stream() { return file_ ? file_->Stream() : memory_; }
  // Flushes and closes; false when a write failed.
  bool Close();
  // What was written, loaded as the launcher loads it (after Close).
  std::optional<LoadedDictionary> LoadBack();
  // Puts the output in place; false when it cannot.
  bool Commit();

 private:
  const ToolIo& io_;
  std::optional<FileReplacement> file_;
  std::ostringstream memory_{std::ios::binary};
};

}  // namespace vexword
