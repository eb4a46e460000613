// The per-target primitives behind the path utilities; platform/win32 and
// platform/posix each implement all of them. Internal to the platform layer.
#pragma once

#include <cstdio>

#include "platform/text.h"

namespace platform {
namespace system {

// Folder identifiers as the Windows shell numbers them.
constexpr int kFolderProgramFilesCommon = 0x002B;
constexpr int kFolderProgramFilesCommonX86 = 0x002C;
constexpr int kFolderCommonAppData = 0x0023;

// The special folder `folder_id` in UTF-8, created when missing; null when the
// system cannot give it (or it cannot be converted).
Utf8Text folder_path(int folder_id);

// The user's temp folder as the system reports it (with its trailing
// separator); null on failure.
Utf8Text temp_path();

// The full path of this library's file, else of the host executable.
Utf8Text module_path();

// These take UTF-8 paths: POSIX uses them as they are, Windows converts them
// (a path that cannot be converted does not exist, cannot be made: EINVAL,
// and cannot be opened).
bool exists(const char* path);
bool is_regular_file(const char* path);
int make_directory(const char* path);  // 0, or -1 with errno set
std::FILE* open_shared(const char* path, bool exclusive);
// Never allocates; false when the path does not fit a path buffer.
bool remove_file(const char* path) noexcept;

}  // namespace system
}  // namespace platform
