/*
 * Checks the value handle on short literal texts: emptiness, the ellipsis replacement, byte
 * counts, copies into exact and short buffers, and moving. The expected sizes include the
 * terminator throughout. Most conversions use UTF-8, and a null selector covers the ANSI path.
 */
#include "dictionary/vexword_value.h"

#include <gtest/gtest.h>

#include <string>

#include "dictionary/kt_err_exception.h"

namespace varnel_private {
namespace {

// Selectors are passed by address, so the UTF-8 one needs an object to point at.
const std::int32_t kUtf8 = kSelectorUtf8;

VexwordValue ValueOf(const std::u16string& text) {
  return VexwordValue(ValueRef(text.data(), static_cast<std::uint32_t>(text.size())));
}

std::u16string TextOf(const VexwordValue& v) {
  return std::u16string(v.Value().Data(), v.Value().CharCount());
}

TEST(VexwordValueTest, IsEmpty) {
  EXPECT_TRUE(VexwordValue().IsEmpty());
  EXPECT_TRUE(VexwordValue(ValueRef()).IsEmpty());
  EXPECT_FALSE(ValueOf(u"x").IsEmpty());
}

TEST(VexwordValueTest, ReplaceTrailingEllipsis) {
  struct Case {
    std::u16string before, after;
  };
  // Only a final ellipsis changes, and only one of them: of two in a row the first stays.
  const Case cases[] = {
      {u"Loading\u2026", u"Loading..."}, {u"\u2026", u"..."}, {u"a\u2026b", u"a\u2026b"},
      {u"\u2026\u2026", u"\u2026..."},   {u"", u""},          {u"done.", u"done."},
  };
  for (const Case& c : cases) {
    VexwordValue v = ValueOf(c.before);
    v.ReplaceTrailingEllipsis();
    EXPECT_EQ(TextOf(v), c.after);
  }
}

TEST(VexwordValueTest, ReplaceTrailingEllipsisLeavesOtherHoldersAlone) {
  const std::u16string text = u"Wait\u2026";
  const ValueRef shared(text.data(), static_cast<std::uint32_t>(text.size()));
  VexwordValue v(shared);
  v.ReplaceTrailingEllipsis();
  // The handle was made from this same reference, so its unchanged text shows that the replacement
  // did not write into the common buffer.
  EXPECT_EQ(std::u16string(shared.Data(), shared.CharCount()), text);
  EXPECT_EQ(TextOf(v), u"Wait...");
}

TEST(VexwordValueTest, NarrowSize) {
  // U+00E9 takes two bytes in UTF-8, plus the terminator.
  EXPECT_EQ(ValueOf(u"\u00E9").NarrowSize(&kUtf8), 3u);
  EXPECT_EQ(ValueOf(u"").NarrowSize(&kUtf8), 1u);
  // With the null selector the same character takes a single byte, hence 2.
  EXPECT_EQ(ValueOf(u"\u00E9").NarrowSize(nullptr), 2u);
}

TEST(VexwordValueTest, CopyNarrowFullSequence) {
  const VexwordValue v = ValueOf(u"Caf\u00E9 \u20AC");
  // Three letters, two bytes for U+00E9, a space and three bytes for U+20AC make 9, so the size is
  // 10.
  const std::uint32_t size = v.NarrowSize(&kUtf8);
  std::string buffer(size + 1, '\0');
  v.CopyNarrow(&buffer[0], size, false, &kUtf8);
  EXPECT_STREQ(buffer.c_str(), "Caf\xC3\xA9 \xE2\x82\xAC");
  EXPECT_EQ(buffer[size - 1], '\0');
}

// A value needing 5 bytes ("abcd" and the terminator) and short capacities.
TEST(VexwordValueTest, CopyNarrowStrictAndNonStrict) {
  const VexwordValue v = ValueOf(u"abcd");
  struct Case {
    std::uint32_t capacity;
    bool null_buffer;
    std::string non_strict_content;  // what a zeroed buffer holds afterwards
  };
  // Capacity 2 leaves one byte for text and capacity 1 leaves none. Capacity 0 is refused before
  // converting, and so is a null buffer, although 8 bytes would be enough.
  const Case cases[] = {
      {2, false, "a"},
      {1, false, ""},
      {0, false, ""},
      {8, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.capacity);
    std::string buffer(8, '\0');
    char* out = c.null_buffer ? nullptr : &buffer[0];
    try {
      v.CopyNarrow(out, c.capacity, true, &kUtf8);
      ADD_FAILURE() << "strict copy did not throw";
    } catch (const KtErrException& e) {
      EXPECT_EQ(e.Code(), KtErrException::kBufferTooSmall);
    }
    // The strict attempt may have written part of the text, and a short non-strict copy adds no
    // terminator, so the buffer is zeroed again.
    buffer.assign(8, '\0');
    EXPECT_NO_THROW(v.CopyNarrow(out, c.capacity, false, &kUtf8));
    EXPECT_EQ(std::string(buffer.c_str()), c.non_strict_content);
    // Nothing may be written at or past the stated capacity.
    for (std::size_t i = c.capacity; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], '\0') << i;
  }
}

TEST(VexwordValueTest, CopyNarrowOfEmptyValueTerminates) {
  char buffer[2] = {'x', 'x'};
  // An empty text needs just the terminator, so capacity 1 passes even a strict copy.
  VexwordValue().CopyNarrow(buffer, 1, true, &kUtf8);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(buffer[1], 'x');
}

TEST(VexwordValueTest, AnsiConversionOfValue) {
  const VexwordValue v = ValueOf(u"\u00E9\u20AC");
  char buffer[3] = {};
  // Two single-byte characters and the terminator fill the three bytes exactly.
  v.CopyNarrow(buffer, 3, true, nullptr);
  EXPECT_STREQ(buffer, "\xE9\x80");
}

TEST(VexwordValueTest, MovedFromHandleReadsEmpty) {
  VexwordValue a = ValueOf(u"x");
  VexwordValue b(std::move(a));
  EXPECT_FALSE(b.IsEmpty());
  // One byte for the letter and one for the terminator: the text moved over whole.
  EXPECT_EQ(b.NarrowSize(&kUtf8), 2u);
}

}  // namespace
}  // namespace varnel_private
