/*
 * Answers folder lookups and file queries by checking arguments here and leaving the real work to
 * the system calls. A null path is refused before any system call is made. special_folder and
 * temp_folder both end in copy_to_path_buffer, so a path too long for the buffer comes back as
 * null, just as a failed lookup does.
 */
#include "platform/paths.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/system_calls.h"

namespace platform {

char* copy_to_path_buffer(PathBuffer& buffer, const char* text, std::size_t count) {
  if (text == nullptr) return nullptr;
  std::size_t length = 0;
  while (length < count && text[length] != '\0') ++length;
  // The NUL needs a place too: 1023 bytes pass (1024 > 1024 is false), 1024 do not. The buffer
  // then holds an empty string, not a cut path.
  if (length + 1 > buffer.size()) {
    buffer[0] = '\0';
    return nullptr;
  }
  std::memcpy(buffer.data(), text, length);
  buffer[length] = '\0';
  // Like strncpy_s in debug runtimes: the rest of the counted region is cleared.
  const std::size_t clear_end = count < buffer.size() ? count : buffer.size();
  for (std::size_t i = length + 1; i < clear_end; ++i) buffer[i] = '\0';
  return buffer.data();
}

char* special_folder(PathBuffer& buffer, int kind) {
  int folder_id = system::kFolderProgramFilesCommonX86;
  if (kind == 1 || kind == 3) {
    folder_id = system::kFolderProgramFilesCommon;
  } else if (kind == kCommonAppData) {
    folder_id = system::kFolderCommonAppData;
  }
  Utf8Text utf8 = system::folder_path(folder_id);
  if (!utf8) {
    if (folder_id == system::kFolderProgramFilesCommonX86) {
      // This kind selects the other folder id, so the retry does not recurse again.
      return special_folder(buffer, kProgramFilesCommon);
    }
    return nullptr;
  }
  return copy_to_path_buffer(buffer, utf8.get(), kPathBufferSize);
}

char* temp_folder(PathBuffer& buffer) {
  Utf8Text utf8 = system::temp_path();
  if (!utf8) return nullptr;
  std::size_t length = std::strlen(utf8.get());
  if (length > 0 && utf8[length - 1] == kPathSeparator) utf8[--length] = '\0';
  // With the trimmed length as the count, nothing past the NUL is cleared.
  return copy_to_path_buffer(buffer, utf8.get(), length);
}

Utf8Text module_folder() {
  Utf8Text utf8 = system::module_path();
  if (!utf8) return nullptr;
  char* cut = std::strrchr(utf8.get(), kPathSeparator);
  if (cut != nullptr) *cut = '\0';
  return utf8;
}

bool path_exists(const char* path) { return path != nullptr && system::exists(path); }

bool is_regular_file(const char* path) { return path != nullptr && system::is_regular_file(path); }

int make_directory(const char* path) {
  if (path == nullptr) {
    // Set here because the system call, which would report its own error, is not reached.
    errno = EINVAL;
    return -1;
  }
  return system::make_directory(path);
}

File open_for_writing(const char* path) {
  return File(path != nullptr ? system::open_shared(path, false) : nullptr);
}

File create_new_for_writing(const char* path) {
  return File(path != nullptr ? system::open_shared(path, true) : nullptr);
}

bool delete_file(const char* path) noexcept { return path != nullptr && system::remove_file(path); }

}  // namespace platform
