// The character set a PO file's header declares, and the file converted
// from it to the UTF-8 that the PO reader reads.
#pragma once

#include <optional>
#include <string>

#include "tools/vexword/lint_finding.h"

namespace vexword {

// The charset of the header's Content-Type line ("UTF-8", "ISO-8859-2"), or
// empty when it names none.
std::string DeclaredCharset(const std::string& header);

// Converts the PO file `bytes` in place from the charset its header
// declares to UTF-8. A file in UTF-8 or ASCII, a template's "CHARSET" and a
// file without a header stay as they are (the reader checks that they are
// UTF-8). The problem, leaving `bytes` as they are, for a charset this
// system does not convert (at the header's Content-Type line), a byte the
// charset does not define (at its line), and, unless `trust_charset`, a
// one-byte charset over text that reads as UTF-8 (at the Content-Type line).
std::optional<LintFinding> ConvertPoToUtf8(std::string& bytes, bool trust_charset);

}  // namespace vexword
