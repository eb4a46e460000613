/*
 * Opens a file named in UTF-16 for binary reading and, in a separate call, tells why such an open
 * fails. Both functions convert the path to UTF-8 and turn folders away with stat before they open
 * anything. input_file_failure does not examine a stream: it tries the open again, so its answer
 * describes the file system at the moment of that call.
 */
#include "platform/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace platform {

std::ifstream open_input_file(const utf16_char* path) {
  std::ifstream stream;
  Utf8Text narrow = path != nullptr ? utf16_to_utf8(path) : nullptr;
  struct stat st {};
  // POSIX opens a folder for reading; Windows refuses it. Refuse it here too
  // so that both targets hand the loader the same failed stream.
  if (!narrow || (::stat(narrow.get(), &st) == 0 && S_ISDIR(st.st_mode))) {
    stream.setstate(std::ios::failbit);
    return stream;
  }
  stream.open(narrow.get(), std::ios::in | std::ios::binary);
  return stream;
}

OpenFailureReason input_file_failure(const utf16_char* path) {
  Utf8Text narrow = path != nullptr ? utf16_to_utf8(path) : nullptr;
  if (!narrow) return {OpenFailure::kNotFound, std::strerror(ENOENT)};
  struct stat st {};
  if (::stat(narrow.get(), &st) == 0 && S_ISDIR(st.st_mode)) {
    return {OpenFailure::kFolder, std::strerror(EISDIR)};
  }
  const int fd = ::open(narrow.get(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    ::close(fd);
    return {};
  }
  // Copied at once, because later library calls may change errno.
  const int error = errno;
  OpenFailure failure = OpenFailure::kOther;
  // ENOTDIR means that a leading part of the path is no folder, as in a/b where a is a plain file.
  if (error == ENOENT || error == ENOTDIR) failure = OpenFailure::kNotFound;
  if (error == EACCES || error == EPERM) failure = OpenFailure::kAccessDenied;
  if (error == EISDIR) failure = OpenFailure::kFolder;
  return {failure, std::strerror(error)};
}

}  // namespace platform
