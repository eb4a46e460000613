#include "platform/utf16_surrogates.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Utf16SurrogatesTest, RangesEndWhereUtf16SaysTheyDo) {
  struct Case {
    char16_t unit;
    bool high;
    bool low;
  };
  const Case cases[] = {
      {u'\uD7FF', false, false}, {0xD800, true, false},     {0xDBFF, true, false},
      {0xDC00, false, true},     {0xDFFF, false, true},     {u'\uE000', false, false},
      {u'A', false, false},      {u'\uFFFF', false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_high_surrogate(c.unit), c.high) << std::hex << c.unit;
    EXPECT_EQ(is_low_surrogate(c.unit), c.low) << std::hex << c.unit;
    EXPECT_EQ(is_surrogate(c.unit), c.high || c.low) << std::hex << c.unit;
  }
}

TEST(Utf16SurrogatesTest, PairsGiveTheirCharacters) {
  EXPECT_EQ(code_point_of_surrogates(0xD800, 0xDC00), U'\U00010000');
  EXPECT_EQ(code_point_of_surrogates(0xD83D, 0xDE00), U'\U0001F600');
  EXPECT_EQ(code_point_of_surrogates(0xDBFF, 0xDFFF), U'\U0010FFFF');
}

}  // namespace
}  // namespace platform
