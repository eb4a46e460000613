// An output file written under a temporary name beside its target and put in
// the target's place in one step, so that readers see the old file or the
// whole new one, never a part.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace platform {
namespace system {

struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
};

// A temporary file being written: its stream, and a second handle that
// keeps the file (and gives it a name, its target's mode, ...) once the
// stream is closed; kNoHandle where none is needed.
constexpr std::intptr_t kNoHandle = -1;
struct TemporaryFile {
  std::FILE* stream = nullptr;
  std::intptr_t kept = kNoHandle;
  FileIdentity identity;
};

}  // namespace system

// The temporary file has no name where the system allows (Linux's O_TMPFILE):
// nothing is left behind however the program ends, and it gets a name of its
// own beside the target only for the step that puts it in place. Elsewhere it
// is created exclusively (never through an existing name or link) under a
// fresh random name in the target's folder; on Windows the system removes it
// if the program ends before it is closed, and it is removed when this object
// goes without Replace succeeding, and when the program is interrupted
// (Ctrl+C, SIGTERM) while it exists. It gets the permissions a new file gets,
// or those of the file it replaces.
class OutputFile {
 public:
  enum class Outcome {
    kReplaced,          // the target is this file now
    kFailed,            // nothing replaced
    kReplacedMeanwhile  // replaced, but another program has put a file of
                        // its own there since: the target is not this file
  };

  // `target` is a UTF-8 path.
  explicit OutputFile(const std::string& target);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  bool IsOpen() const noexcept { return file_.stream != nullptr; }
  // Binary stream of the temporary file while it is open; null otherwise.
  std::FILE* Stream() const noexcept { return file_.stream; }
  // A path (UTF-8) to read back what was written, until Replace: the
  // temporary file's name, or the name the system gives an open unnamed
  // file.
  const std::string& TemporaryPath() const noexcept { return temporary_; }
  // Flushes the data to the disk and closes the stream; false when a write
  // failed.
  bool Close();
  // Closes the file when open, then puts it in the target's place in one
  // step (the data reaches the disk before the name changes), with the
  // permissions of the file it replaces.
  Outcome Replace();
  // Whether the temporary file has no name (yet): nothing of it can be left
  // behind.
  bool Unnamed() const noexcept { return unnamed_; }
  // After Replace: true while the target is still this file, not one that
  // another program has put there since.
  bool StillInPlace() const;

  // The name the temporary file of `target` gets with `random` (tests).
  static std::string TemporaryName(const std::string& target, std::uint64_t random);

 private:
  void Remove() noexcept;
  // Gives the unnamed file a fresh name beside the target.
  bool NameUnnamed();

  std::string target_;
  std::string temporary_;
  system::TemporaryFile file_;
  int cleanup_slot_ = -1;  // in the interruption clean-up, or -1
  bool unnamed_ = false;   // the file has no name yet
  bool written_ = true;
  bool replaced_ = false;
};

}  // namespace platform
