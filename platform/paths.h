// Folders, paths and file-system queries. Paths are UTF-8 inside the system.
#pragma once

#include <array>
#include <cstddef>
#include <cstdio>
#include <memory>

#include "platform/text.h"

namespace platform {

// The separator between path components and the suffix of an executable file.
extern const char kPathSeparator;
extern const char* const kExecutableSuffix;
// The environment variable that names the user's temp folder.
extern const char* const kTempFolderVariable;

// Caller-supplied buffer for a UTF-8 path with its NUL: at most 1023 bytes fit.
constexpr std::size_t kPathBufferSize = 1024;
using PathBuffer = std::array<char, kPathBufferSize>;

// Special-folder kinds.
constexpr int kProgramFilesCommon = 1;     // also 3
constexpr int kProgramFilesCommonX86 = 2;  // any kind not listed falls here
constexpr int kCommonAppData = 255;

// The special folder of `kind` (created when missing) in `buffer`, or null.
// The 32-bit common program-files folder falls back to the common one.
char* special_folder(PathBuffer& buffer, int kind);

// The user's temp folder without its one trailing separator, or null.
char* temp_folder(PathBuffer& buffer);

// Copies at most `count` bytes of `text` and a NUL into `buffer`, zero-filling
// up to position `count`; null when the copy and its NUL do not fit.
char* copy_to_path_buffer(PathBuffer& buffer, const char* text, std::size_t count);

// The folder of the library's (or executable's) own file.
Utf8Text module_folder();

// True when a file or folder of any kind exists at `path`.
bool path_exists(const char* path);

// True when `path` names a regular file (after links): not a folder, pipe,
// socket or device, which a reader could wait on for good.
bool is_regular_file(const char* path);

// Creates one folder level: 0, or -1 with errno set (EEXIST when it exists,
// EINVAL when the path cannot be converted).
int make_directory(const char* path);

struct FileCloser {
  void operator()(std::FILE* f) const noexcept { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Creates or truncates `path` for binary reading and writing, shared with
// other programs; null when it cannot be opened.
File open_for_writing(const char* path);

// Like open_for_writing, but refuses a file that already exists; the new
// file is for its owner only (POSIX: mode 0600; Windows: the folder's rights).
File create_new_for_writing(const char* path);

// Deletes a file by UTF-8 path without allocating (the path must fit a
// PathBuffer); false when it could not be deleted.
bool delete_file(const char* path) noexcept;

// Sets (or with null, removes) a variable of this process's environment.
bool set_environment_variable(const char* name, const char* value);

}  // namespace platform
