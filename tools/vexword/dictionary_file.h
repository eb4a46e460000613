// A dictionary file read whole and loaded as the launcher loads it (block
// mode).
#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>

#include "dictionary/vexword_dictionary.h"
#include "platform/input_file.h"
#include "tools/vexword/dictionary_form.h"

namespace vexword {

// Exit statuses shared by the subcommands.
constexpr int kExitFindings = 1;  // absent key, lint errors, refused compile
constexpr int kExitBadInput = 2;  // unreadable file, bad usage
constexpr int kExitCannotWrite = 3;

// Why a file cannot be opened, for people: "no such file", "it is a
// folder", "permission denied", or the system's own words.
std::string OpenFailureText(const platform::OpenFailureReason& reason);

// The file's bytes, or nullopt (with a message on `err`) when it cannot be
// opened or read. `path` is UTF-8.
std::optional<std::string> ReadFileBytes(const std::string& path, std::ostream& err);

struct LoadedDictionary {
  DictionaryForm form;
  varnel_private::VexwordDictionary dictionary{true};
  // The conversion failure that stopped loading, or empty.
  std::string failure;
};

// Loads the file in block mode straight from its stream, as the launcher
// does, with no copy of the file in memory; nullopt (with a message on
// `err`) when it cannot be opened or a read fails. A conversion failure is
// recorded as by LoadDictionary.
std::optional<LoadedDictionary> LoadDictionaryFile(const std::string& path, std::ostream& err);

// Writes `bytes` as the whole file at `path` (UTF-8) through a temporary
// file beside it, so that a failed write never leaves a cut file behind.
bool WriteFileWhole(const std::string& path, const std::string& bytes);

// A file written as a temporary file beside `path` (UTF-8) and put in its
// place only by Commit, so that a failed or refused write leaves whatever
// was at `path` untouched; the temporary file is removed unless committed.
class FileReplacement {
 public:
  explicit FileReplacement(const std::string& path);
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  ~FileReplacement();

  bool IsOpen() const { return stream_.is_open(); }
  std::ostream& Stream() { return stream_; }
  // The temporary file (UTF-8), to read back what was written.
  std::string TemporaryPath() const { return temporary_.u8string(); }
  // Flushes and closes the stream; false when a write failed.
  bool Close();
  // Replaces `path` by the closed temporary file; false when it cannot.
  bool Commit();

 private:
  std::filesystem::path target_;
  std::filesystem::path temporary_;
  std::ofstream stream_;
  bool committed_ = false;
};

// Loads the bytes in block mode. A conversion failure is recorded, not
// raised; the entries read before it stay.
LoadedDictionary LoadDictionary(const std::string& bytes);

}  // namespace vexword
