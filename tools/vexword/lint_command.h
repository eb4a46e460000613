// vexword lint FILE... and vexword check FILE...
#pragma once

#include <string>
#include <vector>

#include "tools/vexword/tool_io.h"

namespace vexword {

struct LintOptions {
  bool launcher_keys = false;  // check: also the launcher's keys
  bool strict = false;         // warnings fail as well
  bool json = false;           // one JSON document instead of text lines
};

// Prints each finding as "FILE:LINE: error|warning: message", one summary
// line per file (entries, launcher keys present, counts) and, for several
// files, a total line; or, with json, one document with all of it. Returns 0
// when no file has errors (nor, with strict, warnings), kExitFindings when
// one has, kExitBadInput when a file cannot be read (the others are still
// checked).
int RunLint(const std::vector<std::string>& paths, const LintOptions& options, const ToolIo& io);

}  // namespace vexword
