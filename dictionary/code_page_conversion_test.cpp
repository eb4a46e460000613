/*
 * Checks the conversions between bytes and UTF-16 against known units, counts and error codes, for
 * UTF-8 and for an ANSI code page that has to be Windows-1252. Wide results come mostly through
 * ToWide(), which runs ConvertToWide() on a fresh WideBuffer; the table of SingleByteUnits is then
 * held against that same path. Text lengths and offsets run across the 8 and 16 byte steps in
 * which ASCII is converted.
 */
#include "dictionary/code_page_conversion.h"

#include <gtest/gtest.h>

#include <string>

#include "dictionary/kt_err_exception.h"

namespace varnel_private {
namespace {

const std::int32_t kUtf8 = kSelectorUtf8;
const std::int32_t kAnsi = 0;
// Neither 0 nor 1: a selector value other than kSelectorUtf8 has to fall back to the ANSI code
// page.
const std::int32_t kOther = 7;

std::u16string ToWide(const std::string& bytes, CodePageSelector selector,
                      std::uint32_t capacity = 256) {
  // A small capacity makes the conversion grow the buffer. The result is bounded by its length, so
  // a zero byte in the text is kept.
  WideBuffer buffer(capacity);
  ConvertToWide(bytes.data(), static_cast<std::uint32_t>(bytes.size()), buffer, selector);
  return std::u16string(buffer.Data(), buffer.Length());
}

TEST(CodePageConversionTest, SelectorChoosesTheCodePage) {
  struct Case {
    CodePageSelector selector;
    std::u16string expected;
  };
  // C3 A9 is one character in UTF-8 but two in Windows-1252, so the result shows which page was
  // used.
  const Case cases[] = {
      {&kUtf8, u"\u00E9"},
      {&kAnsi, u"\u00C3\u00A9"},
      {&kOther, u"\u00C3\u00A9"},
      {nullptr, u"\u00C3\u00A9"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToWide("\xC3\xA9", c.selector), c.expected);
    EXPECT_EQ(CountWide("\xC3\xA9", 2, c.selector), c.expected.size());
  }
}

// ASCII text around multibyte characters, at every offset within a word.
TEST(CodePageConversionTest, AsciiAroundMultibyteCharacters) {
  // With 7 before, C3 is the last byte of the first 8-byte word and A9 begins the next.
  for (std::size_t before = 0; before < 10; ++before) {
    for (const std::size_t after : {0u, 1u, 9u}) {
      SCOPED_TRACE(std::to_string(before) + " before, " + std::to_string(after) + " after");
      const std::string head(before, 'a');
      const std::string tail(after, 'z');
      const std::u16string whead(before, u'a');
      const std::u16string wtail(after, u'z');
      EXPECT_EQ(ToWide(head + "\xC3\xA9" + tail, &kUtf8), whead + u"\u00E9" + wtail);
      EXPECT_EQ(ToWide(head + "\xE9\x80" + tail, nullptr), whead + u"\u00E9\u20AC" + wtail);
      EXPECT_EQ(ToWide(head + tail, nullptr), whead + wtail);
      const std::string utf8 = head + "\xE2\x82\xAC" + tail;
      EXPECT_EQ(CountWide(utf8.data(), static_cast<std::uint32_t>(utf8.size()), &kUtf8),
                before + 1 + after);
    }
  }
}

// Every byte of the ANSI code page (Windows-1252 on both targets here), one
// at a time and all in one text, behind an ASCII run of every length.
TEST(CodePageConversionTest, EveryAnsiByte) {
  // The units of the bytes 80-9F, where Windows-1252 departs from the byte's own value; 81, 8D,
  // 8F, 90 and 9D still keep theirs.
  const char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                             0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                             0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                             0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  std::string all;
  std::u16string expected;
  for (unsigned byte = 0; byte < 256; ++byte) {
    const char16_t unit =
        byte >= 0x80 && byte <= 0x9F ? high[byte - 0x80] : static_cast<char16_t>(byte);
    all += static_cast<char>(byte);
    expected += unit;
    EXPECT_EQ(ToWide(std::string(1, static_cast<char>(byte)), nullptr), std::u16string(1, unit))
        << byte;
  }
  for (std::size_t before = 0; before < 20; ++before) {
    SCOPED_TRACE(before);
    std::string head;
    std::u16string whead;
    for (std::size_t i = 0; i < before; ++i) {
      // Counts down from 7F, the highest ASCII byte, so a bound set too low would show.
      head += static_cast<char>(0x7F - i);
      whead += static_cast<char16_t>(0x7F - i);
    }
    EXPECT_EQ(ToWide(head + all, nullptr, 1), whead + expected);
    EXPECT_EQ(ToWide(head, nullptr, 1), whead);
  }
}

// The ANSI code page of the test machines is single-byte, UTF-8 is not; the
// table converts every run of bytes (every length, every start, every byte)
// as the conversion does, and writes nothing past the run.
TEST(CodePageConversionTest, SingleByteTableConvertsAsTheCodePage) {
  EXPECT_FALSE(IsSingleByte(&kUtf8));
  ASSERT_TRUE(IsSingleByte(nullptr));
  SingleByteUnits utf8;
  EXPECT_FALSE(utf8.Load(&kUtf8));
  SingleByteUnits ansi;
  ASSERT_TRUE(ansi.Load(nullptr));
  std::string all;
  // 97 is odd, so the first 256 values all differ and every byte occurs.
  for (unsigned i = 0; i < 300; ++i) all += static_cast<char>((i * 97 + 13) % 256);
  for (std::size_t from = 0; from < 20; ++from) {
    // Each length up to 40, past two 16-byte steps and their remainders, then 77, 114 and so on.
    for (std::size_t length = 0; from + length <= all.size(); length += length < 40 ? 1 : 37) {
      const std::string run = all.substr(from, length);
      // The extra unit is a guard value that no byte converts to.
      std::u16string units(length + 1, u'\xFFFF');
      ansi.Convert(run.data(), static_cast<std::uint32_t>(length), &units[0]);
      EXPECT_EQ(units[length], u'\xFFFF') << from << " " << length;
      units.resize(length);
      EXPECT_EQ(units, ToWide(run, nullptr)) << from << " " << length;
    }
  }
}

TEST(CodePageConversionTest, ConvertToWideGrowsTheBuffer) {
  WideBuffer buffer(256);
  const std::string text(1000, 'a');
  ConvertToWide(text.data(), 1000, buffer, nullptr);
  EXPECT_EQ(buffer.Length(), 1000u);
  // Pins the exact capacity, so a change in how the buffer grows fails here even when the text is
  // right.
  EXPECT_EQ(buffer.Capacity(), 1296u);
  ConvertToWide("", 0, buffer, nullptr);
  EXPECT_EQ(buffer.Length(), 0u);
}

TEST(CodePageConversionTest, NarrowCountsIncludeTheTerminator) {
  EXPECT_EQ(CountNarrow(u"\u00E9", 1, &kUtf8), 3u);
  EXPECT_EQ(CountNarrow(u"\u00E9", 1, nullptr), 2u);
  EXPECT_EQ(CountNarrow(u"", 0, &kUtf8), 1u);
  EXPECT_EQ(CountWide("", 0, &kUtf8), 0u);
}

TEST(CodePageConversionTest, ConvertToNarrowReportsShortBuffers) {
  char out[8] = {};
  EXPECT_EQ(ConvertToNarrow(u"\u20AC", 1, out, 8, &kUtf8), 3u);
  EXPECT_EQ(std::string(out, 3), "\xE2\x82\xAC");
  EXPECT_EQ(ConvertToNarrow(u"", 0, out, 0, &kUtf8), 0u);
  struct Case {
    std::uint32_t capacity;
    char* buffer;
  };
  // The euro sign needs three bytes, so 2 is one short; a capacity of 0 or a null buffer is
  // refused before the platform is asked.
  for (const Case& c : {Case{0, out}, Case{2, out}, Case{8, nullptr}}) {
    try {
      ConvertToNarrow(u"\u20AC", 1, c.buffer, c.capacity, &kUtf8);
      ADD_FAILURE() << c.capacity;
    } catch (const KtErrException& e) {
      EXPECT_EQ(e.Code(), KtErrException::kBufferTooSmall);
      EXPECT_STREQ(e.what(), "BUFF");
    }
  }
}

TEST(CodePageConversionTest, ExceptionCodesSpellTheirCharacters) {
  EXPECT_STREQ(KtErrException(KtErrException::kBufferTooSmall).what(), "BUFF");
  EXPECT_STREQ(KtErrException(KtErrException::kConversionFailed).what(), "huh?");
}

}  // namespace
}  // namespace varnel_private
