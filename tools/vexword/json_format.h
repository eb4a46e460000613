// The layout of vexword's --json documents, for the programs that read them.
#pragma once

namespace vexword {

// In every document as "format_version". Raised when a field changes its
// meaning or goes away; a new field leaves it as it is, so readers ignore
// the fields they do not know.
constexpr int kJsonFormatVersion = 1;

}  // namespace vexword
