/*
 * Opens files for binary reading by UTF-16 path and, as a separate step, explains why a path does
 * not open. The explanation knows nothing of the earlier stream: it examines the path afresh,
 * first its attributes and then a trial open, and pairs a category with the system's own message.
 * It therefore describes the moment of asking, and is a default reason if the file opens by then.
 */
#include "platform/input_file.h"

#include "platform/win32/windows_text.h"

#include <string>

namespace platform {

std::ifstream open_input_file(const utf16_char* path) {
  std::ifstream stream;
  if (path == nullptr) {
    stream.setstate(std::ios::failbit);
    return stream;
  }
  // libstdc++ opens wide paths with _wfopen, which shares read and write
  // access (_SH_DENYNO); a folder fails to open there.
  stream.open(as_wide(path), std::ios::in | std::ios::binary);
  return stream;
}

namespace {

// The system's message for `error` in UTF-8, without its final line break.
std::string system_message(DWORD error) {
  wchar_t* text = nullptr;
  // With ALLOCATE_BUFFER the system stores the address of a new buffer in text, hence the cast and
  // the LocalFree below. IGNORE_INSERTS leaves placeholders such as %1 alone, as no arguments are
  // passed.
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message;
  if (length != 0 && text != nullptr) {
    message = utf16_to_utf8(reinterpret_cast<const utf16_char*>(text), length);
  }
  if (text != nullptr) ::LocalFree(text);
  // Closing full stops and spaces go too, so the message can stand inside a longer sentence.
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ' || message.back() == '.')) {
    message.pop_back();
  }
  if (message.empty()) message = "error " + std::to_string(error);
  return message;
}

}  // namespace

OpenFailureReason input_file_failure(const utf16_char* path) {
  if (path == nullptr) return {OpenFailure::kNotFound, system_message(ERROR_FILE_NOT_FOUND)};
  const DWORD attributes = ::GetFileAttributesW(as_wide(path));
  // Folders are singled out before the trial open: CreateFileW without backup semantics refuses
  // them with ERROR_ACCESS_DENIED, which would be reported as kAccessDenied.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return {OpenFailure::kFolder, system_message(ERROR_DIRECTORY)};
  }
  // As _wfopen opens for reading: no sharing restriction.
  const HANDLE file = ::CreateFileW(as_wide(path), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    ::CloseHandle(file);
    return {};
  }
  const DWORD error = ::GetLastError();
  OpenFailure failure = OpenFailure::kOther;
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
      failure = OpenFailure::kNotFound;
      break;
    case ERROR_ACCESS_DENIED:
      failure = OpenFailure::kAccessDenied;
      break;
    default:
      break;
  }
  return {failure, system_message(error)};
}

}  // namespace platform
