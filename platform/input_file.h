// Dictionary files opened for reading by UTF-16 path: as the engine reads
// them (InputFile, FileBytes) and as a standard stream for the tools.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "platform/text.h"

namespace platform {

// Bytes of a file held in memory: a private mapping of the file, or
// page-aligned memory they were read into. Writable; changes stay in this
// process and never reach the file. Move-only; released with the object.
class FileBytes {
 public:
  FileBytes() noexcept = default;
  FileBytes(FileBytes&& other) noexcept;
  FileBytes& operator=(FileBytes&& other) noexcept;
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;
  ~FileBytes();

  // Page-aligned memory of `size` bytes (at least 1), contents unset; large
  // sizes ask for huge pages where the system allows. Raises std::bad_alloc.
  static FileBytes Allocate(std::size_t size);

  unsigned char* data() const noexcept { return data_; }
  std::size_t size() const noexcept { return size_; }
  bool mapped() const noexcept { return mapped_; }
  explicit operator bool() const noexcept { return data_ != nullptr; }

 private:
  friend class InputFile;
  void Release() noexcept;
  // Holds what the system gave: `extent` bytes at `base`, of which the
  // caller's are `size` from `lead` on.
  static FileBytes Hold(void* base, std::size_t extent, std::size_t lead, std::size_t size,
                        bool mapped) noexcept;
  // Gives what the system gave back to it.
  static void Free(void* base, std::size_t extent, bool mapped) noexcept;

  void* base_ = nullptr;    // what the system gave: mapping or allocation
  std::size_t extent_ = 0;  // its length
  unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
  bool mapped_ = false;
};

// How InputFile::Bytes holds a file's bytes.
enum class FileBytesForm : std::uint8_t {
  kMapped,  // a private mapping, or none when the file cannot be mapped
  kRead,    // read into page-aligned memory
  // Mapped where a mapping stays readable whatever other programs do to the
  // file, otherwise read. No system here promises that: on POSIX reading a
  // mapped page beyond a new end raises a signal, and on Windows a file on a
  // medium that goes away raises an in-page error.
  kBest,
};

// A file opened for reading, shared with every other program (they may read,
// write, rename and delete it meanwhile). The open never waits and only a
// regular file stays open: the type is asked of the handle that was opened,
// never of the path, so nothing swapped in between can block a read.
class InputFile {
 public:
  InputFile() noexcept = default;  // not open
  // A missing path, a folder, a pipe, a device or null gives a file that is
  // not open.
  explicit InputFile(const utf16_char* path);
  InputFile(InputFile&& other) noexcept;
  InputFile& operator=(InputFile&& other) noexcept;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();

  bool is_open() const noexcept { return handle_ != kClosed; }
  // The size when the file was opened.
  std::uint64_t size() const noexcept { return size_; }

  // Reads up to `count` bytes at the file position; the number read (0 at
  // the end), or -1 when the read fails.
  std::int64_t Read(void* out, std::size_t count) noexcept;
  // Moves the file position; false when the file is not open or refuses.
  bool Seek(std::uint64_t offset) noexcept;
  // Reads up to `count` bytes from `offset`, wherever the file position is
  // (which the read may move); the number read (fewer only at the end of
  // the file), or -1 when the file is not open or a read fails.
  std::int64_t ReadAt(std::uint64_t offset, void* out, std::size_t count) noexcept;

  // `count` bytes from `offset` held in memory in the form asked; none when
  // the file is not open, the range lies beyond the file's size, or a read
  // fails or ends early. Reading moves the file position to after the range.
  // Raises std::bad_alloc when memory runs out.
  FileBytes Bytes(std::uint64_t offset, std::size_t count, FileBytesForm form);

  // Whether a mapping stays readable whatever others do to the file.
  static const bool kMappingsSurviveTruncation;

 private:
  FileBytes Map(std::uint64_t offset, std::size_t count) noexcept;
  FileBytes ReadBytes(std::uint64_t offset, std::size_t count);
  void Close() noexcept;
  static void CloseSystemHandle(std::intptr_t handle) noexcept;

  static constexpr std::intptr_t kClosed = -1;
  std::intptr_t handle_ = kClosed;  // a descriptor or a HANDLE
  std::uint64_t size_ = 0;
};

// Opens `path` for reading in binary mode, with no sharing restriction: other
// programs may still open, read and write the file while the stream is open.
// A path that cannot be opened, a folder, or null gives a stream in its
// failed state that delivers no bytes; never an error.
std::ifstream open_input_file(const utf16_char* path);

enum class OpenFailure : std::uint8_t {
  kNone,          // the path opens for reading
  kNotFound,      // no such file, or a folder on the way is missing
  kFolder,        // the path names a folder
  kAccessDenied,  // the system refuses access
  kOther,         // any other reason: see the system's text
};

struct OpenFailureReason {
  OpenFailure failure = OpenFailure::kNone;
  std::string system_text;  // the system's own words for it (UTF-8), empty for kNone
};

// Why open_input_file(path) gives a failed stream, asked of the system again
// by opening the path the same way; kNone when it opens now. Null gives
// kNotFound.
OpenFailureReason input_file_failure(const utf16_char* path);

}  // namespace platform
