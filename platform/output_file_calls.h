// Internal to the platform layer: the per-target calls behind OutputFile;
// platform/posix and platform/win32 each implement all of them. Paths are
// UTF-8.
#pragma once

#include <cstdint>
#include <cstdio>

namespace platform {
namespace system {

struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
};

enum class Creation { kCreated, kNameTaken, kFailed };

// Creates `path` for writing, exclusively (never through an existing name or
// link), with the permissions a new file gets; on kCreated `stream` is its
// binary stream and `identity` says which file it is.
Creation create_exclusive(const char* path, std::FILE*& stream, FileIdentity& identity);

// Flushes the stream's data to the disk and closes it; false when a write
// failed (it is closed all the same).
bool close_to_disk(std::FILE* stream);

// Renames `from` over `to` in one step, the new name on the disk before it
// returns.
bool replace_file(const char* from, const char* to);

// Which file `path` names (links not followed); false when none.
bool identity_of(const char* path, FileIdentity& identity);

// Removes `path`; never allocates.
void remove_output(const char* path) noexcept;

// Has `path` removed when the program is interrupted (Ctrl+C, SIGTERM);
// the slot to disarm, or -1 when it cannot.
int arm_interruption_cleanup(const char* path);
void disarm_interruption_cleanup(int slot) noexcept;

}  // namespace system
}  // namespace platform
