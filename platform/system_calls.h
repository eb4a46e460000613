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

// The special folder `folder_id`, created when missing; null when the system
// cannot give it.
Utf16Text folder_path(int folder_id);

// The user's temp folder as the system reports it (with its trailing
// separator); null on failure.
Utf16Text temp_path();

// The full path of this library's file, else of the host executable.
Utf16Text module_path();

bool exists(const utf16_char* path);
int make_directory(const utf16_char* path);  // 0, or -1 with errno set
std::FILE* open_shared(const utf16_char* path, bool exclusive);
bool remove_file(const utf16_char* path);

}  // namespace system
}  // namespace platform
