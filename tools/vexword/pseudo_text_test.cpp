#include "tools/vexword/pseudo_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dictionary/binary_writer.h"
#include "dictionary/dictionary_table.h"
#include "tools/vexword/dictionary_file.h"
#include "tools/vexword/entry_text.h"
#include "tools/vexword/test_files_test_util.h"
#include "tools/vexword/text_dictionary.h"

namespace vexword {
namespace {

TEST(PseudoLocalizeTest, AccentsLettersKeepsRunsPadsAndBrackets) {
  struct Case {
    std::u16string in;
    std::u16string out;
  };
  const Case cases[] = {
      {u"", u""},  // a missing text stays missing
      {u"Hi", u"[\u0124\u00EE !!!]"},
      {u"OK?", u"[\u00D6\u040C? !!!]"},
      // Letters without a look-alike in the interface font stay.
      {u"mix", u"[m\u00EEx !!!]"},
      // Nothing but ASCII letters changes: digits, punctuation, other scripts.
      {u"\u65E5\u672C 42", u"[\u65E5\u672C 42 !!!]"},
      // Line breaks and the characters of escapes stay in place.
      {u"a\nb\t\"", u"[\u00E5\nb\t\" !!!]"},
      // Placeholders and entities a program or renderer reads stay whole.
      {u"#{name} at", u"[#{name} \u00E5\u0165 !!!]"},
      {u"&amp;&#169;&x;", u"[&amp;&#169;&x; !!!]"},
      // printf conversions and placeholders in braces a program fills in.
      {u"%s %d", u"[%s %d !!!]"},
      {u"%1$s of %ls", u"[%1$s \u00F6\u0192 %ls !!!]"},
      {u"100%% %-5.2lf", u"[100%% %-5.2lf !!!]"},
      {u"{0} {name}", u"[{0} {name} !!!]"},
      {u"{0:N2} {a_b}", u"[{0:N2} {a_b} !!!]"},
      // Not a whole run: the letters are text.
      {u"#{no", u"[#{\u00F1\u00F6 !!!]"},
      {u"& amp;", u"[& \u00E5m\u00FE; !!!]"},
      {u"&;a", u"[&;\u00E5 !!!]"},
      {u"%y {a b}", u"[%\u00FD {\u00E5 b} !!!]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PseudoLocalize(c.in), c.out) << ToUtf8(c.in);
  }
}

TEST(PseudoLocalizeTest, GrowsByAboutFortyPercent) {
  for (const std::size_t n : {20u, 33u, 79u, 100u, 141u, 1000u}) {
    const std::u16string text(n, u'e');
    const std::u16string pseudo = PseudoLocalize(text);
    const double ratio = static_cast<double>(pseudo.size()) / static_cast<double>(n);
    EXPECT_GE(ratio, 1.35) << n;
    EXPECT_LE(ratio, 1.45) << n;
    EXPECT_EQ(pseudo.front(), u'[');
    EXPECT_EQ(pseudo.back(), u']');
    EXPECT_EQ(pseudo.substr(1, n), std::u16string(n, u'\u00E9')) << n;
  }
  // Short texts grow by the brackets and one padding word at least.
  EXPECT_EQ(PseudoLocalize(u"a").size(), 7u);
}

// From a line with escapes and entities to the pseudo line and back: the
// written line loads, and decodes to the pseudo units of the decoded value.
TEST(PseudoLocalizeTest, WrittenLineLoadsBackToThePseudoUnits) {
  const std::string line =
      "\"$$$/k=Line^none\\t#{amp} ^Qq\\\" #{U+23}{count} x#{endl}90^D\\\\^^\"\r\n";
  LoadedDictionary source = LoadDictionary(testing::Utf16File(line));
  ASSERT_TRUE(source.dictionary.IsLoaded());
  const std::vector<varnel_private::BinaryEntry> decoded =
      varnel_private::CollectEntries(*source.dictionary.Table());
  ASSERT_EQ(decoded.size(), 1u);
  const std::u16string value = decoded[0].value;
  ASSERT_EQ(value, u"Line\none\t& \"q\" #{count} x\r\n90\u00B0\\^");

  const std::u16string pseudo = PseudoLocalize(value);
  EXPECT_EQ(pseudo.substr(0, pseudo.find(u" !!!")),
            u"[\u0139\u00EE\u00F1\u00E9\n\u00F6\u00F1\u00E9\t& \"q\" #{count} x\r\n90\u00B0\\^");
  const std::vector<varnel_private::BinaryEntry> entries = {{"/k", pseudo, std::nullopt}};
  const std::string bytes = TextDictionaryBytes(entries);
  EXPECT_TRUE(LoadsBackExactly(bytes, entries));
  LoadedDictionary back = LoadDictionary(bytes);
  ASSERT_TRUE(back.dictionary.IsLoaded());
  const std::vector<varnel_private::BinaryEntry> read =
      varnel_private::CollectEntries(*back.dictionary.Table());
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].value, pseudo);
}

}  // namespace
}  // namespace vexword
