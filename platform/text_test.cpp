#include "platform/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace platform {
namespace {

std::u16string to16(const char* utf8) {
  Utf16Text t = utf8_to_utf16(utf8);
  return t ? std::u16string(t.get()) : std::u16string(u"<null>");
}

std::string to8(const char16_t* utf16) {
  Utf8Text t = utf16_to_utf8(utf16);
  return t ? std::string(t.get()) : std::string("<null>");
}

TEST(TextTest, EmptyTextIsAnAllocatedEmptyText) {
  Utf16Text wide = utf8_to_utf16("");
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide[0], 0);
  Utf8Text narrow = utf16_to_utf8(u"");
  ASSERT_TRUE(narrow);
  EXPECT_EQ(narrow[0], '\0');
}

TEST(TextTest, NullGivesNull) {
  EXPECT_FALSE(utf8_to_utf16(nullptr));
  EXPECT_FALSE(utf16_to_utf8(nullptr));
}

// Same expectations on both targets: Windows' converters (flags 0) and the
// POSIX stand-in replace ill-formed input instead of failing.
TEST(TextTest, Utf8ToUtf16) {
  struct Case {
    const char* utf8;
    std::u16string utf16;
  };
  const Case cases[] = {
      {"plain", u"plain"},
      {"fr_CA-\xC3\xA9", u"fr_CA-\u00E9"},
      {"\xE2\x80\xA6", u"\u2026"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"a\xFFz", u"a\uFFFDz"},            // byte that never starts a sequence
      {"a\xC3z", u"a\uFFFDz"},            // truncated sequence
      {"\xC0\xAF", u"\uFFFD\uFFFD"},      // overlong lead
      {"\xED\xA0\x80", u"\uFFFD\uFFFD"},  // encoded surrogate: lead and second byte as one
  };
  for (const Case& c : cases) EXPECT_EQ(to16(c.utf8), c.utf16) << c.utf8;
}

TEST(TextTest, Utf16ToUtf8) {
  EXPECT_EQ(to8(u"C:\\Program Files\\Produkt \u00FC"), "C:\\Program Files\\Produkt \xC3\xBC");
  EXPECT_EQ(to8(u"\U0001F600"), "\xF0\x9F\x98\x80");
  const char16_t lone[] = {u'a', 0xD800, u'b', 0};
  EXPECT_EQ(to8(lone),
            "a\xEF\xBF\xBD"
            "b");
}

// The replacements of utf8_to_utf16, kept in UTF-8; on both targets.
TEST(TextTest, ReplaceIllFormedUtf8) {
  struct Case {
    std::string in;
    std::string out;
  };
  const std::string r = "\xEF\xBF\xBD";
  const Case cases[] = {
      {"", ""},
      {"plain & <ascii>\x01\x7F", "plain & <ascii>\x01\x7F"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
      // Well-formed characters stay, noncharacters and the highest included.
      {"\xC2\x80\xC3\xA9\xE2\x80\xA6\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBE\xF0\x9F\x98\x80"
       "\xF4\x8F\xBF\xBF",
       "\xC2\x80\xC3\xA9\xE2\x80\xA6\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBE\xF0\x9F\x98\x80"
       "\xF4\x8F\xBF\xBF"},
      {"a\x80z", "a" + r + "z"},                    // lone continuation
      {"\xFE\xFF", r + r},                          // bytes that never start one
      {"\xC0\xAF", r + r},                          // overlong lead
      {"\xC1\xBF", r + r},                          // overlong lead
      {"\xE0\x80\xAF", r + r},                      // overlong: lead and second byte as one
      {"\xF0\x80\x80\xAF", r + r + r},              // overlong four-byte form
      {"\xED\xA0\x80", r + r},                      // encoded lead surrogate
      {"\xED\xBF\xBF\xED\xB0\x80", r + r + r + r},  // encoded trail surrogates
      {"\xF4\x90\x80\x80", r + r + r},              // above U+10FFFF
      {"\xF5\x80", r + r},                          // no such lead
      {"x\xE2\x82", "x" + r},                       // cut at the end
      {"\xE2\x82<", r + "<"},                       // cut by ASCII, which stays
      {"\xF0\x9F\x98\xC3\xA9", r + "\xC3\xA9"},     // cut by a whole character
  };
  for (const Case& c : cases) {
    EXPECT_EQ(replace_ill_formed_utf8(c.in), c.out) << c.in;
    // The strict reading stops where the first replacement begins.
    const std::size_t kept = static_cast<std::size_t>(
        std::mismatch(c.in.begin(), c.in.end(), c.out.begin(), c.out.end()).first - c.in.begin());
    EXPECT_EQ(well_formed_utf8_length(c.in.data(), c.in.size()), kept) << c.in;
  }
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

TEST(TextTest, CountedUtf16ToUtf8KeepsZeroUnitsAndReplacesLoneSurrogates) {
  const utf16_char text[] = {u'a', 0, 0x00E9, 0xD83D, 0xDE00, 0xD800, u'z'};
  EXPECT_EQ(utf16_to_utf8(text, 7), std::string("a\0\xC3\xA9\xF0\x9F\x98\x80\xEF\xBF\xBDz", 12));
  EXPECT_EQ(utf16_to_utf8(text, 0), "");
}

}  // namespace
}  // namespace platform
