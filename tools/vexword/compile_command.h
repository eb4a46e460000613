// vexword compile IN OUT [--big-endian] [--force] [--index]
#pragma once

#include <string>

#include "tools/vexword/tool_io.h"

namespace vexword {

// Loads IN (text or binary) as the launcher does and writes its entries to
// OUT as a binary version-2.7 dictionary, checked by loading it back before
// OUT is replaced. IN must lint without errors (so that, say, a UTF-8 file read
// as ANSI cannot become a binary that lints clean) unless `force` is set.
// 0 on success; kExitFindings when IN has errors (without force), cannot be
// converted, or its entries cannot be stored; kExitBadInput when IN cannot be read;
// kExitCannotWrite when OUT cannot be written.
struct CompileOptions {
  bool big_endian = false;
  bool force = false;  // write even when IN has errors
  bool index = false;  // append the key index a load takes over
};
int RunCompile(const std::string& in_path, const std::string& out_path,
               const CompileOptions& options, const ToolIo& io);

}  // namespace vexword
