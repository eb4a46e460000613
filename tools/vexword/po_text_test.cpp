#include "tools/vexword/po_text.h"

#include <gtest/gtest.h>

namespace vexword {
namespace {

TEST(PoTextTest, ValuesComeBackExactly) {
  struct Case {
    std::u16string value;
    std::string po;
  };
  const Case cases[] = {
      {u"", ""},
      {u"Caf\u00E9 \u201Cq\u201D ^ \\ \" \t tab",
       "Caf\xC3\xA9 \xE2\x80\x9Cq\xE2\x80\x9D ^ \\ \" \t tab"},
      {u"a\nb", "a\nb"},
      {u"\nab\n", "#{lf}ab#{lf}"},  // msgfmt wants msgid and msgstr to agree at the ends
      {u"#{amp} #x", "#{U+23}{amp} #x"},
      // Only a "#" that begins an entity is written as one; others as typed.
      {u"#{x} #{ #{}", "#{x} #{ #{}"},
      {u"#{#{amp}} #{U+23}", "#{#{U+23}{amp}} #{U+23}{U+23}"},
      {u"#{U+\r}", "#{U+#{U+000D}}"},
      {u"cr\r zero", "cr#{U+000D} zero"},
      {std::u16string(u"z\0z", 3), "z#{U+0000}z"},
      {u"\xD83D\xDE00 \xD800 \xDC00", "\xF0\x9F\x98\x80 #{U+D800} #{U+DC00}"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PoTextOfValue(c.value), c.po);
    EXPECT_EQ(ValueOfPoText(c.po), c.value) << c.po;
  }
  EXPECT_EQ(PoTextOfValue(u"a\nb", true), "a#{lf}b");
  // What a translator writes: entities decode, escapes stay as typed.
  EXPECT_EQ(ValueOfPoText("#{nbsp}^Q\\n"), u"\u00A0^Q\\n");
}

TEST(PoTextTest, KeysAreOneBytePerCharacter) {
  const std::string key("/k\xE9\x01", 4);
  EXPECT_EQ(PoTextOfKey(key), "/k\xC3\xA9#{U+0001}");
  EXPECT_EQ(KeyOfPoText(PoTextOfKey(key)), key);
  EXPECT_EQ(KeyOfPoText("/\xE2\x82\xAC"), std::nullopt);  // U+20AC fits no byte
}

}  // namespace
}  // namespace vexword
