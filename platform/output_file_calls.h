// Internal to the platform layer: the per-target calls behind OutputFile;
// platform/posix and platform/win32 each implement all of them. Paths are
// UTF-8.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/output_file.h"

namespace platform {
namespace system {

enum class Creation { kCreated, kNameTaken, kFailed, kUnsupported };

// Creates a file without a name in the folder of `target`, with the
// permissions a new file gets, that the system removes when the program ends
// before give_name(); `read_path` names it for reading back. kUnsupported
// where the system or the folder's file system has none.
Creation create_unnamed(const std::string& target, TemporaryFile& file, std::string& read_path);

// Creates `path` for writing, exclusively (never through an existing name or
// link), with the permissions a new file gets. Where the system can, the file
// is removed by the system when the program ends before close_to_disk(),
// however it ends.
Creation create_exclusive(const char* path, TemporaryFile& file);

// Flushes the stream's data to the disk and closes it; false when a write
// failed (it is closed all the same). The file stays, for reading back and
// putting in place.
bool close_to_disk(TemporaryFile& file);

// Gives the unnamed file the name `path`; kNameTaken when it exists.
Creation give_name(const TemporaryFile& file, const char* path);

// Gives the file the permissions of the file at `target`, when there is one,
// so that replacing it keeps them.
void take_mode_of(const TemporaryFile& file, const char* target);

// Closes the stream (if open) and the kept handle; never allocates.
void close_temporary(TemporaryFile& file) noexcept;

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
