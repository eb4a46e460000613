#include "platform/standard_streams.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace platform {

std::optional<std::string> read_standard_input(
    std::uint64_t max_bytes, const std::function<bool(const std::string&)>& more) {
  std::string bytes;
  char chunk[65536];
  while (bytes.size() <= max_bytes) {
    const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (n == 0) return bytes;
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    bytes.append(chunk, static_cast<std::size_t>(n));
    if (more && !more(bytes)) break;
  }
  return bytes;
}

bool write_standard_stream(StandardStream which, const char* utf8, std::size_t size) {
  const int fd = which == StandardStream::kOutput ? STDOUT_FILENO : STDERR_FILENO;
  while (size > 0) {
    const ssize_t n = ::write(fd, utf8, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A write may take only part of the bytes; the loop continues with the rest.
    utf8 += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace platform
