/*
 * Reads regular files through a descriptor, copying bytes out or mapping them into memory. The
 * constructor admits only a regular file and records its size as of that moment. Read and Seek
 * share the descriptor's position, while ReadAt and Map take their own offset and leave that
 * position alone. Blocks from Map and Allocate both end up in a FileBytes, whose flag tells Free
 * how to release them. After a failed open, input_file_failure looks at the path afresh to find
 * the reason.
 */
#include "platform/input_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string>

#include "platform/page_memory.h"

namespace platform {
namespace {

constexpr std::size_t kPage = 4096;

int Descriptor(std::intptr_t handle) { return static_cast<int>(handle); }

}  // namespace

// Another program may cut a mapped file; a read of a page beyond the new end
// then raises SIGBUS.
const bool InputFile::kMappingsSurviveTruncation = false;

FileBytes FileBytes::Allocate(std::size_t size) {
  if (size == 0) size = 1;
  return Hold(allocate_pages(size), size, 0, size, false);
}

// The extent has to be the one the block was made with: munmap needs the whole mapped length, and
// free_pages derives the alignment from the size.
void FileBytes::Free(void* base, std::size_t extent, bool mapped) noexcept {
  if (mapped) {
    ::munmap(base, extent);
  } else {
    free_pages(base, extent);
  }
}

InputFile::InputFile(const utf16_char* path) {
  if (path == nullptr) return;
  const Utf8Text narrow = utf16_to_utf8(path);
  if (!narrow) return;
  // O_NONBLOCK: opening a FIFO without a writer would wait for one.
  const int fd = ::open(narrow.get(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return;
  struct stat st {};
  // Checking the open descriptor rather than the path means the file tested is the file read, even
  // if the name changes meanwhile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
    ::close(fd);
    return;
  }
  // Reads of a regular file never wait anyway; the flag only matters for
  // what the descriptor is not.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  handle_ = fd;
  size_ = static_cast<std::uint64_t>(st.st_size);
}

void InputFile::CloseSystemHandle(std::intptr_t handle) noexcept { ::close(Descriptor(handle)); }

// May give fewer bytes than asked, and 0 at the end of the file; a call interrupted by a signal is
// repeated.
std::int64_t InputFile::Read(void* out, std::size_t count) noexcept {
  if (!is_open()) return -1;
  // Linux reads at most about 2 GiB at a time.
  constexpr std::size_t kMaxRead = std::size_t{1} << 30;
  for (;;) {
    const ssize_t n = ::read(Descriptor(handle_), out, count < kMaxRead ? count : kMaxRead);
    if (n >= 0) return n;
    if (errno != EINTR) return -1;
  }
}

bool InputFile::Seek(std::uint64_t offset) noexcept {
  if (!is_open() || offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
    return false;
  }
  return ::lseek(Descriptor(handle_), static_cast<off_t>(offset), SEEK_SET) != -1;
}

// Goes on after short reads, so a result below count means the file ended there. A count above 1
// GiB is refused, not cut, and subtracting count from the limit keeps the check itself from
// overflowing.
std::int64_t InputFile::ReadAt(std::uint64_t offset, void* out, std::size_t count) noexcept {
  constexpr std::size_t kMaxRead = std::size_t{1} << 30;
  if (!is_open() || count > kMaxRead ||
      offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()) - count) {
    return -1;
  }
  std::size_t got = 0;
  while (got < count) {
    const ssize_t n = ::pread(Descriptor(handle_), static_cast<char*>(out) + got, count - got,
                              static_cast<off_t>(offset + got));
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    got += static_cast<std::size_t>(n);
  }
  return static_cast<std::int64_t>(got);
}

// mmap wants a page-aligned offset, so the mapping starts earlier and lead covers the extra bytes:
// offset 5000 with count 100 maps 1004 bytes from 4096, with a lead of 904.
FileBytes InputFile::Map(std::uint64_t offset, std::size_t count) noexcept {
  const std::uint64_t start = offset / kPage * kPage;
  const auto lead = static_cast<std::size_t>(offset - start);
  if (count == 0 || count > std::numeric_limits<std::size_t>::max() - lead ||
      start > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
    return FileBytes();
  }
  const std::size_t extent = lead + count;
  // Private: in-place changes of the engine stay in this process.
  void* base = ::mmap(nullptr, extent, PROT_READ | PROT_WRITE, MAP_PRIVATE, Descriptor(handle_),
                      static_cast<off_t>(start));
  if (base == MAP_FAILED) return FileBytes();
  return FileBytes::Hold(base, extent, lead, count, true);
}

OpenFailureReason input_file_failure(const utf16_char* path) {
  Utf8Text narrow = path != nullptr ? utf16_to_utf8(path) : nullptr;
  if (!narrow) return {OpenFailure::kNotFound, std::strerror(ENOENT)};
  struct stat st {};
  // Asked first because opening a folder read-only succeeds on POSIX and would look like no
  // failure.
  if (::stat(narrow.get(), &st) == 0 && S_ISDIR(st.st_mode)) {
    return {OpenFailure::kFolder, std::strerror(EISDIR)};
  }
  const int fd = ::open(narrow.get(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    ::close(fd);
    return {};
  }
  const int error = errno;
  OpenFailure failure = OpenFailure::kOther;
  if (error == ENOENT || error == ENOTDIR) failure = OpenFailure::kNotFound;
  if (error == EACCES || error == EPERM) failure = OpenFailure::kAccessDenied;
  if (error == EISDIR) failure = OpenFailure::kFolder;
  return {failure, std::strerror(error)};
}

}  // namespace platform
