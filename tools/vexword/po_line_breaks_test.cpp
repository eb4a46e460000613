#include "tools/vexword/po_line_breaks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexword {
namespace {

std::string Times(const std::string& text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

// Where msgcat (gettext 0.21) breaks these strings, on the lines after
// `msgstr ""` (column 0, 77 columns between the quotation marks).
TEST(PoLineBreaksTest, BreaksWhereMsgcatBreaks) {
  struct Case {
    std::string escaped;
    std::vector<std::size_t> breaks;
  };
  const Case cases[] = {
      {Times("word ", 16) + "word", {75}},
      {Times("aaa-bbb-ccc ", 8), {76}},                     // after a hyphen
      {Times("path/to/some/file/that/is/long ", 4), {75}},  // after a slash
      {Times("%s and %d and {name} ", 6), {77}},            // placeholders stay whole
      // Ideographs break anywhere and take two columns each.
      {Times("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 20), {38 * 3}},
      {Times("x", 100), {}},  // no opportunity: one long line
      {"short\\n", {}},
      // Never inside an escape sequence, nor before the "\n" at the end.
      {Times("a", 76) + "\\\"b", {}},
      {Times("a ", 38) + "\\n", {74}},
      {Times("a ", 38) + "b\\t c", {76}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PoLineBreaks(c.escaped, 0, 77), c.breaks) << c.escaped;
  }
  // On the keyword's own line the keyword's columns count.
  EXPECT_EQ(PoLineBreaks(Times("word ", 14), 7, 77), std::vector<std::size_t>{});
  EXPECT_EQ(PoLineBreaks(Times("word ", 14) + "x", 7, 77), std::vector<std::size_t>{70});
}

}  // namespace
}  // namespace vexword
