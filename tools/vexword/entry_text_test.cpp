/*
 * Checks the written lines by giving them back to the engine's own parser: ReadBack parses a line
 * into a fresh table and looks the key up, and the result must equal the value that EntryLine was
 * given. Other tests pin the exact spelling, the keys that have a text form and the UTF-8
 * conversion.
 */
#include "tools/vexword/entry_text.h"

#include <gtest/gtest.h>

#include "dictionary/dictionary_table.h"
#include "dictionary/entry_syntax.h"
#include "platform/text.h"

namespace vexword {
namespace {

// What the engine makes of the line once it is saved as UTF-16.
std::u16string ReadBack(const std::string& line, const std::string& key) {
  const platform::Utf16Text wide = platform::utf8_to_utf16(line.c_str());
  varnel_private::DictionaryTable table(true);
  varnel_private::ParseLine(table, wide.get());
  EXPECT_TRUE(table.IsLoaded()) << line;
  // An escaping mistake that splits the line or loses the entry shows up here, before the value is
  // compared.
  EXPECT_EQ(table.EntryCount(), 1u) << line;
  const auto value = table.Lookup(key.data(), static_cast<std::uint32_t>(key.size()));
  // A marker that no tested value equals, so a failed lookup is not taken for an empty value.
  if (!value) return u"(absent)";
  return std::u16string(value->Data(), value->CharCount());
}

TEST(EntryLineTest, EveryValueReadsBackUnchanged) {
  // Includes text that already looks like an escape or entity, such as "#{amp}", which must come
  // back as those six characters and not as "&". The last value passes its length, 11, to keep the
  // zero inside it.
  const std::u16string values[] = {
      u"",
      u"Hello, world.",
      u"a\\b ^ c \"quoted\"",
      u"\\\\ ^^ \\n ^n \\q",
      u"line\nbreak\r\ttab\bback",
      u"#{amp} #{U+20AC} #{ #{x}",
      u"##{{}}#",
      u"ctrl \x01 \x1F \x7F",
      u"L\u2019application \u00E9t\u00E9 \u2026",
      u"sep \u2028 \u2029",
      u"pair \U0001F600 lone \xD800 x \xDC00",
      std::u16string(u"zero \0 unit", 11),
  };
  for (const std::u16string& value : values) {
    const std::string line = EntryLine("/k", value);
    EXPECT_EQ(ReadBack(line, "/k"), value) << line;
  }
}

TEST(EntryLineTest, ReadableForPeople) {
  EXPECT_EQ(EntryLine("/a/b", u"Caf\u00E9 \"x\"\n"), "\"$$$/a/b=Caf\xC3\xA9 \\\"x\\\"\\n\"");
  // Key bytes are characters of their own: 0xE9 is é.
  EXPECT_EQ(EntryLine("/\xE9", u"x"), "\"$$$/\xC3\xA9=x\"");
  EXPECT_EQ(EntryLine("$x", u"v"), "\"$$$$x=v\"");
}

TEST(EntryLineTest, KeysThatATextLineCanSpell) {
  struct Case {
    std::string key;
    bool ok;
  };
  const Case cases[] = {
      {"/a/b", true},   {"$x", true},
      {"a\\\"b", true}, {"", true},
      {"a=b", false},   {"a\"b", false},
      {"\"a", false},   {"a\nb", false},
      {"a\rb", false},  {std::string("a\0b", 3), false},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyHasTextForm(c.key), c.ok) << c.key;
  for (const Case& c : cases) {
    // The empty key has a text form but is left out here, since no lookup can reach it.
    if (c.ok && !c.key.empty()) {
      EXPECT_EQ(ReadBack(EntryLine(c.key, u"v"), c.key), u"v") << c.key;
    }
  }
}

TEST(ToUtf8Test, PairsJoinAndLoneSurrogatesAreReplaced) {
  EXPECT_EQ(ToUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
  EXPECT_EQ(ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
  EXPECT_EQ(ToUtf8(u"\u00E9"), "\xC3\xA9");
}

}  // namespace
}  // namespace vexword
