// Where gettext's tools break a PO string across lines: at the line-break
// opportunities of Unicode's line breaking rules (after spaces, after a
// hyphen or slash, between ideographs, ...), as late as the page width of
// 79 columns allows, wide characters counting two. Writing the strings so
// keeps msgcat, msgmerge and the platforms that rewrite PO files from
// reflowing every entry.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vexword {

// The byte offsets in `escaped` (a string's text as written between its
// quotation marks, UTF-8) before which a line is broken, when its first
// character stands at `start_column` and a line holds `width` columns
// before the closing quotation mark. Never inside an escape sequence, nor
// before the "\n" that ends it.
std::vector<std::size_t> PoLineBreaks(const std::string& escaped, std::size_t start_column,
                                      std::size_t width);

}  // namespace vexword
