// Starting a program from a Windows-style command line, without waiting.
#pragma once

#include "platform/text.h"

namespace platform {

// Starts the program named by the command line's first (quoted) item with the
// caller's environment and folder; true when the process was created. The
// process and thread handles are closed at once.
bool start_process(utf16_char* command_line);

// Replaces how processes are started (tests and benchmarks); returns the
// previous starter. Null restores the system's.
using ProcessStarter = bool (*)(utf16_char* command_line);
ProcessStarter set_process_starter(ProcessStarter starter) noexcept;

}  // namespace platform
