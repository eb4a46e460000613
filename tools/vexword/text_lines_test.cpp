/*
 * Checks the line numbers, texts and findings that SplitTextLines gives. One test runs a table of
 * inputs with different line ends and encodings, which must give no findings; the other feeds
 * zeros and an odd byte count, which must.
 */
#include "tools/vexword/text_lines.h"

#include <gtest/gtest.h>

#include "tools/vexword/test_files_test_util.h"

namespace vexword {
namespace {

using Lines = std::vector<std::pair<std::uint32_t, std::u16string>>;

// Reduces the lines to pairs, which compare with ==; TextLine has no such operator.
Lines Of(const TextLines& t) {
  Lines out;
  for (const TextLine& l : t.lines) out.emplace_back(l.number, l.text);
  return out;
}

TEST(SplitTextLinesTest, EditorLineNumbersForEveryLineEnd) {
  struct Case {
    const char* what;
    std::string bytes;
    TextEncoding encoding;
    Lines lines;
  };
  const Case cases[] = {
      {"LF", "a\nb\n", TextEncoding::kMultibyte, {{1, u"a"}, {2, u"b"}}},
      {"CR LF counts once",
       "a\r\nb\r\n\r\nc",
       TextEncoding::kMultibyte,
       {{1, u"a"}, {2, u"b"}, {4, u"c"}}},
      {"CR alone", "a\rb\r\rc", TextEncoding::kMultibyte, {{1, u"a"}, {2, u"b"}, {4, u"c"}}},
      {"LF CR is two breaks", "a\n\rb", TextEncoding::kMultibyte, {{1, u"a"}, {3, u"b"}}},
      {"ANSI bytes", "\xE9\x80", TextEncoding::kMultibyte, {{1, u"\u00E9\u20AC"}}},
      {"UTF-16 keeps its mark",
       testing::Utf16File("a\r\nb"),
       TextEncoding::kUtf16LittleEndian,
       {{1, u"\uFEFFa"}, {2, u"b"}}},
      {"UTF-16 big-endian, U+2028",
       testing::Utf16File("a\u2028b", true),
       TextEncoding::kUtf16BigEndian,
       {{1, u"\uFEFFa"}, {2, u"b"}}},
  };
  for (const Case& c : cases) {
    const TextLines t = SplitTextLines(c.bytes, c.encoding);
    EXPECT_EQ(Of(t), c.lines) << c.what;
    EXPECT_TRUE(t.findings.empty()) << c.what;
  }
}

TEST(SplitTextLinesTest, ZerosAndOddBytesAreFindings) {
  TextLines t = SplitTextLines(std::string("a\0b\n\0c\nd", 8), TextEncoding::kMultibyte);
  EXPECT_EQ(Of(t), (Lines{{1, u"a"}, {1, u"b"}}));
  // A wrong count ends the test here, before the indexing below could run past the end.
  ASSERT_EQ(t.findings.size(), 2u);
  EXPECT_EQ(t.findings[0].line, 1u);
  EXPECT_EQ(t.findings[0].severity, Severity::kWarning);
  EXPECT_EQ(t.findings[1].line, 2u);
  EXPECT_EQ(t.findings[1].severity, Severity::kError);

  // A zero at the very end ends nothing that matters.
  t = SplitTextLines(std::string("a\n\0", 3), TextEncoding::kMultibyte);
  EXPECT_TRUE(t.findings.empty());

  // The mark, a and b take 6 bytes; the added x makes 7, one more than whole UTF-16 units.
  t = SplitTextLines(testing::Utf16File("ab") + "x", TextEncoding::kUtf16LittleEndian);
  EXPECT_EQ(Of(t), (Lines{{1, u"\uFEFFab"}}));
  ASSERT_EQ(t.findings.size(), 1u);
  EXPECT_NE(t.findings[0].message.find("odd number of bytes"), std::string::npos);
}

}  // namespace
}  // namespace vexword
