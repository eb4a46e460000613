// A text dictionary cut into the lines the engine's readers deliver, each
// with the line number an editor shows.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/vexword/dictionary_form.h"
#include "tools/vexword/lint_finding.h"

namespace vexword {

struct TextLine {
  std::uint32_t number = 0;  // CR LF counts as one break, as in an editor
  std::u16string text;       // as the reader delivers it (never empty here)
};

struct TextLines {
  std::vector<TextLine> lines;
  // Zero characters and a lone trailing byte, which change where lines or the
  // input end.
  std::vector<LintFinding> findings;
};

// The engine's reading rules: CR and LF (and in UTF-16 also U+2028 and
// U+2029) each end a line; a zero ends the line, or the input when the line
// is still empty; a UTF-16 file is read from byte 0, so its first line starts
// with U+FEFF; multibyte lines are converted from the ANSI code page. Empty
// lines are left out. Raises KtErrException when a line cannot be converted.
TextLines SplitTextLines(const std::string& bytes, TextEncoding encoding);

// The same lines handed to `each` one at a time, without keeping them; the
// returned findings are those SplitTextLines gives.
std::vector<LintFinding> ForEachTextLine(const std::string& bytes, TextEncoding encoding,
                                         const std::function<void(const TextLine&)>& each);

}  // namespace vexword
