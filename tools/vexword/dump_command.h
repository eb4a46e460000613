// vexword dump FILE
#pragma once

#include <string>

#include "tools/vexword/tool_io.h"

namespace vexword {

// Prints the form, the loaded flag, the entry count and every entry as a line
// of a text dictionary. 0, or kExitBadInput when the file cannot be read.
int RunDump(const std::string& path, const ToolIo& io);

}  // namespace vexword
