// Everything in a dictionary file that a localizer should fix.
#pragma once

#include <string>
#include <vector>

#include "tools/vexword/lint_finding.h"

namespace vexword {

// Findings in line order (whole-file findings first). For text files: a
// malformed key marker, keys and values over the store's limits, zero
// characters, UTF-8 read as ANSI (errors); duplicate keys, unknown escapes,
// malformed entities, text outside the quotation marks, lines without them,
// key characters that lose their high byte, empty keys (warnings). Binary
// files are checked by loading them.
std::vector<LintFinding> LintDictionary(const std::string& bytes);

}  // namespace vexword
