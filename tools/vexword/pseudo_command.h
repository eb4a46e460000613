// vexword pseudo IN OUT
#pragma once

#include <string>

#include "tools/vexword/tool_io.h"

namespace vexword {

struct PseudoOptions {
  bool force = false;  // write even when lint finds errors in IN
};

// Writes IN's entries (any form the engine reads) to OUT as a text
// dictionary in the shipped form with every value pseudo-localized
// (PseudoLocalize), checked by loading it back before OUT is replaced.
// kExitFindings when lint finds errors in IN (its errors are printed;
// `force` writes OUT anyway), when IN does not load cleanly or when a key
// has no text form; extra texts, which a text dictionary cannot hold, are
// left out with a warning. Written entry by entry while IN is loaded, so
// that no more is held at a time than lint holds.
int RunPseudo(const std::string& in_path, const std::string& out_path, const PseudoOptions& options,
              const ToolIo& io);

}  // namespace vexword
