// vexword compile IN OUT [--big-endian]
#pragma once

#include <ostream>
#include <string>

namespace vexword {

// Loads IN (text or binary) as the launcher does and writes its entries to
// OUT as a binary version-2.7 dictionary, checked by loading it back before
// OUT is replaced. 0 on success; kExitFindings when IN does not load cleanly
// or its entries cannot be stored; kExitBadInput when IN cannot be read;
// kExitCannotWrite when OUT cannot be written.
int RunCompile(const std::string& in_path, const std::string& out_path, bool big_endian,
               std::ostream& out, std::ostream& err);

}  // namespace vexword
