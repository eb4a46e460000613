/*
 * Checks, with two tables of cases, how the charset is read from a PO header and how a file is
 * converted or refused.
 */
#include "tools/vexword/po_charset.h"

#include <gtest/gtest.h>

namespace vexword {
namespace {

// The name comes back in the case the header gives it, while the field name and "charset=" match
// in either case. A charset= in another field, such as X-Note, does not count.
TEST(PoCharsetTest, TheHeaderNamesTheCharset) {
  struct Case {
    const char* header;
    const char* charset;
  };
  const Case cases[] = {
      {"Content-Type: text/plain; charset=UTF-8\n", "UTF-8"},
      {"Language: pl\ncontent-type: text/plain; CHARSET=iso-8859-2\nX: y\n", "iso-8859-2"},
      {"Content-Type: text/plain; charset=windows-1250; format=flowed\n", "windows-1250"},
      {"Content-Type: text/plain\n", ""},
      {"X-Note: charset=KOI8-R\n", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DeclaredCharset(c.header), c.charset) << c.header;
}

// The byte B3 is U+0142 in ISO-8859-2, which UTF-8 writes as C5 82. The header goes on naming the
// old charset after the conversion. Under a UTF-8 header the same byte passes unchanged, since the
// conversion does not check it.
TEST(PoCharsetTest, FilesAreConvertedOrRefused) {
  const std::string header = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=";
  struct Case {
    std::string bytes;
    bool converted;
    std::string utf8;  // or a part of the reason
  };
  const Case cases[] = {
      {header + "ISO-8859-2\\n\"\n\nmsgid \"a\"\nmsgstr \"\xB3\"\n", true,
       header + "ISO-8859-2\\n\"\n\nmsgid \"a\"\nmsgstr \"\xC5\x82\"\n"},
      // UTF-8, ASCII, a template's placeholder, no header: as they are.
      {header + "UTF-8\\n\"\n\nmsgid \"a\"\nmsgstr \"\xB3\"\n", true,
       header + "UTF-8\\n\"\n\nmsgid \"a\"\nmsgstr \"\xB3\"\n"},
      {header + "CHARSET\\n\"\n", true, header + "CHARSET\\n\"\n"},
      {"msgid \"a\"\nmsgstr \"\xB3\"\n", true, "msgid \"a\"\nmsgstr \"\xB3\"\n"},
      {header + "EBCDIC-US\\n\"\n", false, "msgconv --to-code=UTF-8 IN -o OUT"},
  };
  for (const Case& c : cases) {
    // A copy, because the conversion works in place and a refused file is compared with the
    // original below.
    std::string bytes = c.bytes;
    LintFinding problem{};
    ASSERT_EQ(ConvertPoToUtf8(bytes, problem), c.converted) << c.bytes;
    if (c.converted) {
      EXPECT_EQ(bytes, c.utf8);
    } else {
      EXPECT_NE(problem.message.find(c.utf8), std::string::npos) << problem.message;
      EXPECT_EQ(bytes, c.bytes);
    }
  }
}

}  // namespace
}  // namespace vexword
