/*
 * Chooses between file and memory once, in the constructor, by setting file_ or leaving it empty;
 * the later calls follow that choice.
 */
#include "tools/vexword/output_file.h"

namespace vexword {

OutputFile::OutputFile(const std::string& path, const ToolIo& io) : io_(io) {
  if (path != kStandardInputName) file_.emplace(path);
}

bool OutputFile::Close() { return file_ ? file_->Close() : static_cast<bool>(memory_); }

std::optional<LoadedDictionary> OutputFile::LoadBack() {
  if (!file_) return LoadDictionary(memory_.str());
  std::ostringstream ignored;
  // Reads the temporary file, since the final path does not hold the new output until Commit.
  return LoadDictionaryFile(file_->TemporaryPath(), ignored);
}

bool OutputFile::Commit() {
  if (file_) return file_->Commit();
  io_.out << memory_.str();
  return static_cast<bool>(io_.out);
}

}  // namespace vexword
