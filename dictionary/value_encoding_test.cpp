// Values written in the text form come back exactly: each is written as an
// entry line of a UTF-16 dictionary, the dictionary is loaded as the
// launcher loads it, and every value is looked up again.
#include "dictionary/value_encoding.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "dictionary/character_entities.h"
#include "dictionary/dictionary_table.h"
#include "dictionary/text_fixture_test_util.h"
#include "dictionary/value_decoding.h"
#include "dictionary/vexword_dictionary.h"
#include "dictionary/vexword_value.h"

namespace varnel_private {
namespace {

// Each value written as the line "$$$/N=..." and read back through Load.
std::vector<std::u16string> ReadBack(const std::vector<std::u16string>& values) {
  std::u16string text;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::string key = "/" + std::to_string(i);
    text += u"\"$$$" + std::u16string(key.begin(), key.end()) + u"=" + EncodeValue(values[i]) +
            u"\"\r\n";
  }
  std::istringstream stream(testing::Utf16LeWithMark(text));
  VexwordDictionary dictionary(true);
  dictionary.Load(&stream);
  EXPECT_TRUE(dictionary.IsLoaded());
  EXPECT_EQ(dictionary.Count(), values.size());
  std::vector<std::u16string> read;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::string key = "/" + std::to_string(i);
    const ValueRef value = dictionary.Table()
                               ->Lookup(key.data(), static_cast<std::uint32_t>(key.size()))
                               .value_or(ValueRef(u"(absent)", 8));
    read.emplace_back(value.Data(), value.CharCount());
  }
  return read;
}

void ExpectRoundTrip(const std::vector<std::u16string>& values, const char* what) {
  const std::vector<std::u16string> read = ReadBack(values);
  ASSERT_EQ(read.size(), values.size());
  std::size_t changed = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (read[i] != values[i] && ++changed <= 5) {
      ADD_FAILURE() << what << ": value " << i << " (" << values[i].size()
                    << " units) comes back as " << read[i].size() << " units";
    }
  }
  EXPECT_EQ(changed, 0u) << what;
}

TEST(ValueEncodingTest, EveryCodeUnitAloneAndBetweenOthers) {
  std::vector<std::u16string> values;
  for (std::uint32_t u = 0; u <= 0xFFFF; ++u) {
    const auto unit = static_cast<char16_t>(u);
    values.push_back(std::u16string(1, unit));
    values.push_back(u"a" + std::u16string(1, unit) + u"b");
  }
  ExpectRoundTrip(values, "single units");
}

TEST(ValueEncodingTest, EveryEscapeAndEntityAsItsCharacterAndAsItsSpelling) {
  std::vector<std::u16string> values;
  const char16_t escape_characters[] = {u'\\', u'^', u'"', u'#', u'{', u'}'};
  const char16_t followers[] = u"\"nrtbQ[]{}CRTDB#!ISqx^\\";
  for (const char16_t lead : escape_characters) {
    for (const char16_t follower : followers) {
      if (follower == 0) continue;
      // The pair as text, and the same at the very end of a value.
      values.push_back(std::u16string{lead, follower});
      values.push_back(std::u16string{u'x', lead, follower, u'y'});
      values.push_back(std::u16string{lead});
      values.push_back(std::u16string{u'x', lead});
    }
  }
  // The characters escapes and entities stand for, and the entities' own
  // spellings (which must stay text).
  for (const CharacterEntity& entity : kCharacterEntities) {
    values.emplace_back(entity.replacement);
    values.push_back(u"#{" + std::u16string(entity.name.begin(), entity.name.end()) + u"}");
    values.push_back(u"#{" + std::u16string(entity.name.begin(), entity.name.end()));
  }
  for (const char* spelling :
       {"#{U+20AC}", "#{u20ac}", "#{20AC}", "#{U+23}{amp}", "#{", "#{}", "##{{}}#", "\\#{amp}",
        "#{x}", "#{#{amp}}", "#{a\n}", "#{U+1F600}", "#", "{#"}) {
    values.emplace_back(spelling, spelling + std::char_traits<char>::length(spelling));
  }
  // Surrogates: pairs, lone ones, reversed pairs, at either end.
  values.push_back(u"\U0001F600");
  values.push_back(u"x\U0001F600y\U0001F600");
  values.push_back(std::u16string{char16_t(0xDE00), char16_t(0xD83D)});
  values.push_back(std::u16string{char16_t(0xD800)});
  values.push_back(std::u16string{u'a', char16_t(0xDC00)});
  // A value over the longest line a plain value would make.
  values.push_back(std::u16string(32767, u'\\').substr(0, 3000) + u"\"^#{");
  ExpectRoundTrip(values, "escapes and entities");
}

TEST(ValueEncodingTest, PlainTextStaysReadable) {
  EXPECT_EQ(EncodeValue(u"Caf\u00E9 \u201Cx\u201D"), u"Caf\u00E9 \u201Cx\u201D");
  EXPECT_EQ(EncodeValue(u"a\"b\\c^d\ne"), u"a\\\"b\\\\c^^d\\ne");
  EXPECT_EQ(EncodeValue(u"#{amp}"), u"#{U+0023}{amp}");
  // A "#{" that begins no entity stays as typed.
  EXPECT_EQ(EncodeValue(u"#{x} #{ #{a\nb} #{#{lf}}"), u"#{x} #{ #{a\\nb} #{#{U+0023}{lf}}");
  EXPECT_EQ(EncodeValue(u"end\\"), u"end#{U+005C}");
  std::u16string entity;
  AppendUnitEntity(entity, 0xD800);
  EXPECT_EQ(entity, u"#{U+D800}");
}

}  // namespace
}  // namespace varnel_private
