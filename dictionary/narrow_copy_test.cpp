/*
 * Runs CopyUnitsNarrow over a table of texts at capacities from zero to past the point where UTF-8
 * needs no measuring. The returned size must be the same throughout, and the buffer must hold
 * either the whole text or nothing new.
 */
#include "dictionary/narrow_copy.h"

#include <gtest/gtest.h>

#include <string>

namespace varnel_private {
namespace {

// Named objects, because a selector is passed as a pointer.
const std::int32_t kUtf8 = kSelectorUtf8;
const std::int32_t kAnsi = 0;

struct Case {
  std::u16string units;
  CodePageSelector selector;
  bool expand;
  std::string expected;
};

// Around the bound of three bytes a unit (where no measuring pass is made)
// and below it, for texts of one, two, three and four bytes a character.
TEST(NarrowCopyTest, SizeAndTextAtEveryCapacity) {
  const std::u16string threes(40, u'\u20AC');
  std::string threes_utf8;
  for (std::size_t i = 0; i < threes.size(); ++i) threes_utf8 += "\xE2\x82\xAC";
  const Case cases[] = {
      {u"", &kUtf8, true, ""},
      {u"\u2026", &kUtf8, true, "..."},
      {u"\u2026", &kUtf8, false, "\xE2\x80\xA6"},
      {u"\u2026\u2026", &kUtf8, true, "\xE2\x80\xA6..."},
      {u"ascii only, long enough for whole steps", &kUtf8, true,
       "ascii only, long enough for whole steps"},
      {threes, &kUtf8, false, threes_utf8},
      {threes + u"\u2026", &kUtf8, true, threes_utf8 + "..."},
      {u"\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9x", &kUtf8, true,
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9x"},
      {u"\U0001F600\xD800z\xDFFF", &kUtf8, true, "\xF0\x9F\x98\x80\xEF\xBF\xBDz\xEF\xBF\xBD"},
      {u"caf\u00E9 \u20AC\u2026", &kAnsi, true, "caf\xE9 \x80..."},
      {u"caf\u00E9 \u20AC\u2026", &kAnsi, false, "caf\xE9 \x80\x85"},
  };
  for (const Case& c : cases) {
    const auto count = static_cast<std::uint32_t>(c.units.size());
    const auto size = static_cast<std::uint32_t>(c.expected.size() + 1);
    const std::string where = c.expected + (c.expand ? " expanded" : "");
    // A null buffer counts as no room whatever capacity is given, so only the size comes back.
    EXPECT_EQ(CopyUnitsNarrow(c.units.data(), count, c.selector, c.expand, nullptr, 100), size)
        << where;
    // Measuring ends at a capacity of 3 * count + 1, with or without an expanded ellipsis, so this
    // range runs both paths for UTF-8. For 40 euro signs that is 121, also the exact size.
    for (std::uint32_t capacity = 0; capacity <= 3 * count + 8; ++capacity) {
      // One byte beyond the stated capacity stays as a guard, and also gives capacity 0 a valid
      // address.
      std::string buffer(capacity + 1, '#');
      EXPECT_EQ(CopyUnitsNarrow(c.units.data(), count, c.selector, c.expand, &buffer[0], capacity),
                size)
          << where << " capacity " << capacity;
      if (size <= capacity) {
        EXPECT_EQ(buffer.substr(0, size), c.expected + '\0') << where << " capacity " << capacity;
        EXPECT_EQ(buffer.substr(size), std::string(capacity + 1 - size, '#')) << where;
      } else {
        EXPECT_EQ(buffer, std::string(capacity + 1, '#')) << where << " capacity " << capacity;
      }
    }
  }
}

TEST(NarrowCopyTest, NullUnitsAreAnEmptyText) {
  char buffer[4] = {'#', '#', '#', '#'};
  // The count of 5 is ignored for null units; the one byte needed is the terminator.
  EXPECT_EQ(CopyUnitsNarrow(nullptr, 5, &kUtf8, true, buffer, sizeof buffer), 1u);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(buffer[1], '#');
}

}  // namespace
}  // namespace varnel_private
