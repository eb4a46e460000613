// vexword pseudo IN OUT
#pragma once

#include <string>

#include "tools/vexword/tool_io.h"

namespace vexword {

// Writes IN's entries (any form the engine reads) to OUT as a text
// dictionary in the shipped form with every value pseudo-localized
// (PseudoLocalize), checked by loading it back before OUT is replaced.
// kExitFindings when IN does not load cleanly or a key has no text form;
// extra texts, which a text dictionary cannot hold, are left out with a
// warning.
int RunPseudo(const std::string& in_path, const std::string& out_path, const ToolIo& io);

}  // namespace vexword
