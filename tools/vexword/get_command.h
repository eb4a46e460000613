// vexword get FILE KEY
#pragma once

#include <string>

#include "tools/vexword/tool_io.h"

namespace vexword {

// Prints the value the launcher would show for KEY ("[$$$]key[=default]"):
// looked up, a final ellipsis rewritten as three full stops, as UTF-8. 0 when
// the key is in the dictionary; kExitFindings when it is absent (a default
// given with "=" is still printed); kExitBadInput when the file cannot be
// read.
int RunGet(const std::string& path, const std::string& key, const ToolIo& io);

}  // namespace vexword
