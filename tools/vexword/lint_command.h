// vexword lint FILE
#pragma once

#include <ostream>
#include <string>

namespace vexword {

// Prints each finding as "FILE:LINE: error|warning: message" and a summary.
// 0 when there are no errors (warnings allowed), kExitFindings when there
// are, kExitBadInput when the file cannot be read.
int RunLint(const std::string& path, std::ostream& out, std::ostream& err);

}  // namespace vexword
