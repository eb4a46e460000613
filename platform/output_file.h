// An output file written under a temporary name beside its target and put in
// the target's place in one step, so that readers see the old file or the
// whole new one, never a part.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace platform {

// The temporary file is created exclusively (never through an existing name
// or link) under a fresh random name in the target's folder, with the
// permissions a new file gets. It is removed when this object goes without
// Replace succeeding, and when the program is interrupted (Ctrl+C, SIGTERM)
// while it exists.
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

  bool IsOpen() const noexcept { return stream_ != nullptr; }
  // Binary stream of the temporary file while it is open; null otherwise.
  std::FILE* Stream() const noexcept { return stream_; }
  // The temporary file (UTF-8), to read back what was written.
  const std::string& TemporaryPath() const noexcept { return temporary_; }
  // Flushes the data to the disk and closes the stream; false when a write
  // failed.
  bool Close();
  // Closes the file when open, then puts it in the target's place in one
  // step (the data reaches the disk before the name changes).
  Outcome Replace();
  // After Replace: true while the target is still this file, not one that
  // another program has put there since.
  bool StillInPlace() const;

  // The name the temporary file of `target` gets with `random` (tests).
  static std::string TemporaryName(const std::string& target, std::uint64_t random);

 private:
  void Remove() noexcept;

  std::string target_;
  std::string temporary_;
  std::FILE* stream_ = nullptr;
  std::uint64_t volume_ = 0;  // and file_: which file the temporary one is
  std::uint64_t file_ = 0;
  int cleanup_slot_ = -1;  // in the interruption clean-up, or -1
  bool written_ = true;
  bool replaced_ = false;
};

}  // namespace platform
