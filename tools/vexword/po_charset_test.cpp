/*
 * Checks that the charset is picked out of a PO header and that a file's bytes are then converted,
 * left alone or refused accordingly. Both tests run a table of cases through one function each,
 * with non-ASCII input spelled as byte escapes so that the encoding of the source file plays no
 * part.
 */
#include "tools/vexword/po_charset.h"

#include <gtest/gtest.h>

#include <optional>

namespace vexword {
namespace {

// The field name and "charset=" match in either case, while the value keeps its own spelling and
// ends at a semicolon. A charset= in a field other than Content-Type does not count.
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

TEST(PoCharsetTest, FilesAreConvertedOrRefused) {
  // The Content-Type field is on line 4.
  const std::string header =
      "msgid \"\"\nmsgstr \"\"\n\"Last-Translator: Jos\xE9\\n\"\n\"Content-Type: text/plain; "
      "charset=";
  const std::string privet = "\xD0\x9F\xD1\x80\xD0\xB8";  // UTF-8
  // An empty optional: the case expects no finding, whether the bytes change or stay as they are.
  const std::optional<LintRule> kConverted;
  struct Case {
    std::string bytes;
    bool trust_charset;
    std::optional<LintRule> refused_by;
    std::string utf8;  // or a part of the reason
    std::uint32_t line;
  };
  // In the trusted windows-1251 case each of the six bytes of privet is read as a character of its
  // own, and each takes two bytes in UTF-8, hence the twelve bytes expected. Trusting the charset
  // does not excuse undefined bytes, as the last case shows.
  const Case cases[] = {
      {header + "ISO-8859-2\\n\"\n\nmsgid \"a\"\nmsgstr \"\xB3\"\n", false, kConverted,
       "msgid \"\"\nmsgstr \"\"\n\"Last-Translator: Jos\xC3\xA9\\n\"\n\"Content-Type: text/plain; "
       "charset=ISO-8859-2\\n\"\n\nmsgid \"a\"\nmsgstr \"\xC5\x82\"\n",
       0},
      // UTF-8, ASCII, a template's placeholder, no header: as they are.
      {header + "UTF-8\\n\"\n\nmsgid \"a\"\nmsgstr \"\xB3\"\n", false, kConverted,
       header + "UTF-8\\n\"\n\nmsgid \"a\"\nmsgstr \"\xB3\"\n", 0},
      {header + "CHARSET\\n\"\n", false, kConverted, header + "CHARSET\\n\"\n", 0},
      {"msgid \"a\"\nmsgstr \"\xB3\"\n", false, kConverted, "msgid \"a\"\nmsgstr \"\xB3\"\n", 0},
      {header + "EBCDIC-US\\n\"\n", false, LintRule::kPoCharsetUnsupported,
       "msgconv --to-code=UTF-8 IN -o OUT", 4},
      // Saved as UTF-8 under a header that names a one-byte charset.
      {"msgid \"\"\nmsgstr \"\"\n\"Language: ru\\n\"\n\"Content-Type: text/plain; "
       "charset=windows-1251\\n\"\n\nmsgid \"a\"\nmsgstr \"" +
           privet + "\"\n",
       false, LintRule::kPoCharsetMismatch,
       "charset is windows-1251, one byte per character, but the text reads as UTF-8 (line 7)", 4},
      {"msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=windows-1251\\n\"\n\nmsgid "
       "\"a\"\nmsgstr \"" +
           privet + "\"\n",
       true, kConverted,
       "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=windows-1251\\n\"\n\nmsgid "
       "\"a\"\nmsgstr \"\xD0\xA0\xD1\x9F\xD0\xA1\xD0\x82\xD0\xA0\xD1\x91\"\n",
       0},
      // Bytes windows-1252 leaves undefined, on the line that holds them.
      {header + "CP1252\\n\"\n\nmsgid \"a\"\nmsgstr \"b\"\n\nmsgid \"c\"\nmsgstr \"\x81\"\n", false,
       LintRule::kPoUndefinedByte, "does not define", 10},
      {header + "windows-1252\\n\"\n\nmsgid \"a\"\nmsgstr \"\x8D\"\n", true,
       LintRule::kPoUndefinedByte, "does not define", 7},
  };
  for (const Case& c : cases) {
    std::string bytes = c.bytes;
    const std::optional<LintFinding> problem = ConvertPoToUtf8(bytes, c.trust_charset);
    // Has to be an ASSERT: the branches below dereference the finding and refused_by, which is
    // only valid when both agree on whether there is one.
    ASSERT_EQ(problem.has_value(), c.refused_by.has_value()) << c.bytes;
    if (!problem) {
      EXPECT_EQ(bytes, c.utf8);
    } else {
      EXPECT_EQ(problem->rule, *c.refused_by) << problem->message;
      // For a refused case, utf8 holds the part of the message to look for.
      EXPECT_NE(problem->message.find(c.utf8), std::string::npos) << problem->message;
      EXPECT_EQ(problem->line, c.line) << problem->message;
      // A refusal must leave the caller's bytes unchanged.
      EXPECT_EQ(bytes, c.bytes);
    }
  }
}

}  // namespace
}  // namespace vexword
