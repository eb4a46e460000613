#include "platform/standard_streams.h"

#include <windows.h>

#include <cstdio>
#include <limits>
#include <vector>

namespace platform {

std::optional<std::string> read_standard_input(
    std::uint64_t max_bytes, const std::function<bool(const std::string&)>& more) {
  // The handle itself, not the runtime's stdin: no CR LF translation, no
  // stop at Ctrl-Z, and no call through the runtime's lazily bound pointers.
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  std::string bytes;
  if (input == nullptr || input == INVALID_HANDLE_VALUE) return bytes;  // none: empty
  char chunk[65536];
  while (bytes.size() <= max_bytes) {
    DWORD got = 0;
    if (!::ReadFile(input, chunk, sizeof chunk, &got, nullptr)) {
      // The writer of a pipe closed its end: the input is complete.
      return ::GetLastError() == ERROR_BROKEN_PIPE ? std::optional(bytes) : std::nullopt;
    }
    if (got == 0) return bytes;
    bytes.append(chunk, got);
    if (more && !more(bytes)) break;
  }
  return bytes;
}

bool write_standard_stream(StandardStream which, const char* utf8, std::size_t size) {
  const HANDLE handle =
      ::GetStdHandle(which == StandardStream::kOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return false;
  constexpr std::size_t kMaxChunk = 1 << 20;  // keeps every count within an int
  DWORD mode = 0;
  if (::GetConsoleMode(handle, &mode)) {
    // A console: UTF-16, so that the console's code page does not matter.
    while (size > 0) {
      const std::size_t take = size < kMaxChunk ? size : kMaxChunk;
      const int units = ::MultiByteToWideChar(CP_UTF8, 0, utf8, static_cast<int>(take), nullptr, 0);
      if (units <= 0) return false;
      std::vector<wchar_t> wide(static_cast<std::size_t>(units));
      ::MultiByteToWideChar(CP_UTF8, 0, utf8, static_cast<int>(take), wide.data(), units);
      const wchar_t* at = wide.data();
      DWORD left = static_cast<DWORD>(units);
      while (left > 0) {
        DWORD written = 0;
        if (!::WriteConsoleW(handle, at, left, &written, nullptr) || written == 0) return false;
        at += written;
        left -= written;
      }
      utf8 += take;
      size -= take;
    }
    return true;
  }
  // Redirected: the UTF-8 bytes as they are.
  while (size > 0) {
    const DWORD take = static_cast<DWORD>(size < kMaxChunk ? size : kMaxChunk);
    DWORD written = 0;
    if (!::WriteFile(handle, utf8, take, &written, nullptr) || written == 0) return false;
    utf8 += written;
    size -= written;
  }
  return true;
}

}  // namespace platform
