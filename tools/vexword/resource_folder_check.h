// vexword check FOLDER: every locale of a resource folder against the keys
// the launcher looks up, as one table.
#pragma once

#include <string>

#include "tools/vexword/lint_command.h"
#include "tools/vexword/tool_io.h"

namespace vexword {

// True when `path` (UTF-8) names a folder.
bool IsFolder(const std::string& path);

// Checks <folder>/<locale>/qarn_launcher.vdct for every locale folder: each
// file's findings and summary as `check` prints them, then a table of the
// locales by the launcher's keys (length of the text, against the default
// locale's, or empty, missing, refused) and the totals; a text more than
// twice as long as the default locale's is a warning. With json, one
// document with all of it. Returns the status `check` returns for the files.
int RunResourceFolderCheck(const std::string& folder, const LintOptions& options, const ToolIo& io);

}  // namespace vexword
