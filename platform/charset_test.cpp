#include "platform/charset.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

// Both targets: Windows' converters, the C library's on POSIX.
TEST(CharsetTest, NamesGiveTheirCodePages) {
  EXPECT_EQ(code_page_of_charset("UTF-8"), 65001u);
  EXPECT_EQ(code_page_of_charset("utf-8"), 65001u);
  EXPECT_EQ(code_page_of_charset("iso-8859-2"), 28592u);
  EXPECT_EQ(code_page_of_charset("ISO-8859-15"), 28605u);
  EXPECT_EQ(code_page_of_charset("Windows-1250"), 1250u);
  EXPECT_EQ(code_page_of_charset("CP1251"), 1251u);
  EXPECT_EQ(code_page_of_charset("Shift_JIS"), 932u);
  EXPECT_EQ(code_page_of_charset("CHARSET"), 0u);
  // One extra character after a known name is enough to miss, so the lookup accepts no prefix.
  EXPECT_EQ(code_page_of_charset("ISO-8859-2x"), 0u);
  EXPECT_EQ(code_page_of_charset(""), 0u);
}

TEST(CharsetTest, ConvertsStrictly) {
  struct Case {
    const char* charset;
    std::string bytes;
    CharsetStatus status;
    std::string utf8;
  };
  const Case cases[] = {
      // "Zażółć gęślą jaźń" in ISO-8859-2 and in Windows-1250.
      {"ISO-8859-2", "Za\xBF\xF3\xB3\xE6 g\xEA\xB6l\xB1 ja\xBC\xF1", CharsetStatus::kOk,
       "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85 ja\xC5\xBA\xC5\x84"},
      {"windows-1250", "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1", CharsetStatus::kOk,
       "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85 ja\xC5\xBA\xC5\x84"},
      {"KOI8-R", "\xF0\xD2\xC9", CharsetStatus::kOk, "\xD0\x9F\xD1\x80\xD0\xB8"},
      {"Shift_JIS", "\x93\xFA\x96\x7B", CharsetStatus::kOk, "\xE6\x97\xA5\xE6\x9C\xAC"},
      {"ISO-8859-2", "", CharsetStatus::kOk, ""},
      // A lead byte with nothing after it.
      {"Shift_JIS", "ab\x93", CharsetStatus::kIllFormed, ""},
      // Left undefined by windows-1252, though Windows' own table maps them.
      {"windows-1252", "\x80 \x81", CharsetStatus::kIllFormed, ""},
      {"windows-1252", "a\x9D", CharsetStatus::kIllFormed, ""},
      {"windows-1252", "\x80\x9C", CharsetStatus::kOk, "\xE2\x82\xAC\xC5\x93"},
      // Characters later editions added, which older tables lack.
      {"ISO-8859-7", "\xA4\xAA", CharsetStatus::kOk, "\xE2\x82\xAC\xCD\xBA"},
      {"ISO-8859-8", "\xFD", CharsetStatus::kOk, "\xE2\x80\x8E"},
      {"UTF-8", "ok \xC3\xA9", CharsetStatus::kOk, "ok \xC3\xA9"},
      {"UTF-8", "bad \xC3", CharsetStatus::kIllFormed, ""},
  };
  for (const Case& c : cases) {
    std::string out = "old";
    EXPECT_EQ(charset_to_utf8(code_page_of_charset(c.charset), c.bytes.data(), c.bytes.size(), out),
              c.status)
        << c.charset << " " << c.bytes;
    EXPECT_EQ(out, c.utf8) << c.charset << " " << c.bytes;
  }
  std::string out;
  EXPECT_EQ(charset_to_utf8(0, "a", 1, out), CharsetStatus::kUnavailable);
}

// Each target refuses exactly the bytes the table leaves undefined: on
// POSIX the table is iconv's, on Windows the converter must not accept more.
TEST(CharsetTest, SingleByteCodePagesRefuseTheirUndefinedBytes) {
  for (std::uint32_t code_page = 1; code_page < 65536; ++code_page) {
    if (!is_single_byte_code_page(code_page)) continue;
    for (unsigned byte = 1; byte < 256; ++byte) {
      const char c = static_cast<char>(byte);
      std::string out;
      const CharsetStatus expected = code_page_defines_byte(code_page, byte & 0xFF)
                                         ? CharsetStatus::kOk
                                         : CharsetStatus::kIllFormed;
      EXPECT_EQ(charset_to_utf8(code_page, &c, 1, out), expected)
          << "code page " << code_page << " byte " << byte;
    }
  }
  EXPECT_TRUE(is_single_byte_code_page(code_page_of_charset("windows-1252")));
  EXPECT_FALSE(is_single_byte_code_page(code_page_of_charset("Shift_JIS")));
  EXPECT_FALSE(is_single_byte_code_page(code_page_of_charset("UTF-8")));
}

}  // namespace
}  // namespace platform
