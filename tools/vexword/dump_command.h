// vexword dump FILE
#pragma once

#include <ostream>
#include <string>

namespace vexword {

// Prints the form, the loaded flag, the entry count and every entry as a line
// of a text dictionary. 0, or kExitBadInput when the file cannot be read.
int RunDump(const std::string& path, std::ostream& out, std::ostream& err);

}  // namespace vexword
