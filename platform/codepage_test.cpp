#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace platform {
namespace {

// Both targets run these rows: Windows through its converters, POSIX through
// the stand-in, so the rows pin the stand-in to the Windows results.
struct ToWideCase {
  const char* name;
  CodePage page;
  std::string input;
  std::size_t capacity;  // 0 measures
  ConversionStatus status;
  std::u16string written;  // what lands in the buffer (also on "too small")
  std::size_t length;      // the reported length
};

const std::vector<ToWideCase>& to_wide_cases() {
  using S = ConversionStatus;
  static const std::vector<ToWideCase> cases = {
      {"utf8 ascii", CodePage::kUtf8, "abc", 8, S::kOk, u"abc", 3},
      {"utf8 two-byte", CodePage::kUtf8, "\xC3\xA9", 8, S::kOk, u"\u00E9", 1},
      {"utf8 three-byte", CodePage::kUtf8, "\xE2\x82\xAC", 8, S::kOk, u"\u20AC", 1},
      {"utf8 four-byte", CodePage::kUtf8, "\xF0\x9F\x98\x80", 8, S::kOk, u"\U0001F600", 2},
      {"utf8 measure", CodePage::kUtf8, "a\xF0\x9F\x98\x80", 0, S::kOk, u"", 3},
      {"utf8 embedded nul", CodePage::kUtf8, std::string("a\0b", 3), 8, S::kOk,
       std::u16string(u"a\0b", 3), 3},
      {"utf8 lone continuation", CodePage::kUtf8, "a\x80z", 8, S::kOk, u"a\uFFFDz", 3},
      {"utf8 bad lead", CodePage::kUtf8, "\xFFz", 8, S::kOk, u"\uFFFDz", 2},
      {"utf8 truncated at end", CodePage::kUtf8, "a\xE2\x82", 8, S::kOk, u"a\uFFFD", 2},
      {"utf8 truncated mid", CodePage::kUtf8, "\xE2\x82z", 8, S::kOk, u"\uFFFDz", 2},
      {"utf8 invalid two-byte lead", CodePage::kUtf8, "\xC0\xAF", 8, S::kOk, u"\uFFFD\uFFFD", 2},
      // A lead and an out-of-range second byte are replaced together.
      {"utf8 overlong three-byte", CodePage::kUtf8, "\xE0\x80\x80", 8, S::kOk, u"\uFFFD\uFFFD", 2},
      {"utf8 overlong four-byte", CodePage::kUtf8, "\xF0\x8F\xBF\xBF", 8, S::kOk,
       u"\uFFFD\uFFFD\uFFFD", 3},
      {"utf8 encoded surrogate", CodePage::kUtf8, "\xED\xA0\x80", 8, S::kOk, u"\uFFFD\uFFFD", 2},
      {"utf8 above max", CodePage::kUtf8, "\xF4\x90\x80\x80", 8, S::kOk, u"\uFFFD\uFFFD\uFFFD", 3},
      {"utf8 highest", CodePage::kUtf8, "\xF4\x8F\xBF\xBF", 8, S::kOk, u"\U0010FFFF", 2},
      {"utf8 no such lead", CodePage::kUtf8, "\xF5\x80\xF8", 8, S::kOk, u"\uFFFD\uFFFD\uFFFD", 3},
      {"utf8 cut by ascii", CodePage::kUtf8, "\xE2\x28\xA1", 8, S::kOk, u"\uFFFD(\uFFFD", 3},
      {"utf8 valid prefix cut", CodePage::kUtf8, "\xF0\x90\x80z", 8, S::kOk, u"\uFFFDz", 2},
      {"utf8 noncharacter kept", CodePage::kUtf8, "\xEF\xBF\xBE", 8, S::kOk, u"\uFFFE", 1},
      {"utf8 too small", CodePage::kUtf8, "abcd", 2, S::kBufferTooSmall, u"ab", 0},
      {"ansi ascii", CodePage::kAnsi, "Az", 8, S::kOk, u"Az", 2},
      {"ansi latin1", CodePage::kAnsi, "\xE9\xFF\xA0", 8, S::kOk, u"\u00E9\u00FF\u00A0", 3},
      {"ansi 0x80 block", CodePage::kAnsi, "\x80\x85\x99\x9F", 8, S::kOk,
       u"\u20AC\u2026\u2122\u0178", 4},
      {"ansi undefined bytes", CodePage::kAnsi, "\x81\x8D\x8F\x90\x9D", 8, S::kOk,
       u"\u0081\u008D\u008F\u0090\u009D", 5},
      {"ansi utf8 bytes stay bytes", CodePage::kAnsi, "\xE2\x80\xA8", 8, S::kOk,
       u"\u00E2\u20AC\u00A8", 3},
      {"ansi measure", CodePage::kAnsi, "abc", 0, S::kOk, u"", 3},
      {"ansi too small", CodePage::kAnsi, "abc", 2, S::kBufferTooSmall, u"ab", 0},
      {"empty", CodePage::kUtf8, "", 8, S::kOk, u"", 0},
  };
  return cases;
}

TEST(CodePageTest, MultibyteToUtf16) {
  for (const ToWideCase& c : to_wide_cases()) {
    SCOPED_TRACE(c.name);
    std::u16string buffer(16, u'\u7777');
    const ConversionResult r = multibyte_to_utf16(
        c.page, c.input.data(), c.input.size(), c.capacity == 0 ? nullptr : &buffer[0], c.capacity);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.length, c.length);
    EXPECT_EQ(buffer.substr(0, c.written.size()), c.written);
    // Nothing beyond the capacity (or beyond what was written) is touched.
    const std::size_t untouched_from = c.capacity == 0 ? 0 : c.capacity;
    for (std::size_t i = untouched_from; i < buffer.size(); ++i)
      EXPECT_EQ(buffer[i], u'\u7777') << i;
  }
}

struct ToNarrowCase {
  const char* name;
  CodePage page;
  std::u16string input;
  std::size_t capacity;
  ConversionStatus status;
  std::string written;
  std::size_t length;
};

const std::vector<ToNarrowCase>& to_narrow_cases() {
  using S = ConversionStatus;
  static const std::vector<ToNarrowCase> cases = {
      {"utf8 ascii", CodePage::kUtf8, u"abc", 8, S::kOk, "abc", 3},
      {"utf8 e-acute", CodePage::kUtf8, u"\u00E9", 8, S::kOk, "\xC3\xA9", 2},
      {"utf8 pair", CodePage::kUtf8, u"\U0001F600", 8, S::kOk, "\xF0\x9F\x98\x80", 4},
      {"utf8 measure", CodePage::kUtf8, u"\u00E9\u20AC", 0, S::kOk, "", 5},
      {"utf8 lone lead surrogate", CodePage::kUtf8, u"a\xD800z", 8, S::kOk, "a\xEF\xBF\xBDz", 5},
      {"utf8 lone trail surrogate", CodePage::kUtf8, u"\xDC00", 8, S::kOk, "\xEF\xBF\xBD", 3},
      {"utf8 too small ascii", CodePage::kUtf8, u"abcd", 2, S::kBufferTooSmall, "ab", 0},
      {"utf8 too small whole chars", CodePage::kUtf8, u"a\u00E9", 2, S::kBufferTooSmall, "a", 0},
      {"ansi ascii", CodePage::kAnsi, u"Az", 8, S::kOk, "Az", 2},
      {"ansi latin1", CodePage::kAnsi, u"\u00E9\u00FF", 8, S::kOk, "\xE9\xFF", 2},
      {"ansi 0x80 block", CodePage::kAnsi, u"\u20AC\u2026\u0178", 8, S::kOk, "\x80\x85\x9F", 3},
      {"ansi undefined bytes", CodePage::kAnsi, u"\u0081\u009D", 8, S::kOk, "\x81\x9D", 2},
      {"ansi unmappable", CodePage::kAnsi, u"a\u4E00\u2260b", 8, S::kOk, "a??b", 4},
      {"ansi best fit", CodePage::kAnsi, u"\u0100\u0141\u3000\uFF21", 8, S::kOk, "AL A", 4},
      {"ansi surrogates each", CodePage::kAnsi, u"\U0001F600x", 8, S::kOk, "??x", 3},
      {"ansi measure", CodePage::kAnsi, u"abc", 0, S::kOk, "", 3},
      {"ansi too small", CodePage::kAnsi, u"abc", 2, S::kBufferTooSmall, "ab", 0},
      {"empty", CodePage::kAnsi, u"", 8, S::kOk, "", 0},
  };
  return cases;
}

TEST(CodePageTest, Utf16ToMultibyte) {
  for (const ToNarrowCase& c : to_narrow_cases()) {
    SCOPED_TRACE(c.name);
    std::string buffer(16, '\x77');
    const ConversionResult r = utf16_to_multibyte(
        c.page, c.input.data(), c.input.size(), c.capacity == 0 ? nullptr : &buffer[0], c.capacity);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.length, c.length);
    EXPECT_EQ(buffer.substr(0, c.written.size()), c.written);
    for (std::size_t i = c.written.size(); i < buffer.size(); ++i) {
      if (i >= c.capacity || c.status == ConversionStatus::kOk) {
        EXPECT_EQ(buffer[i], '\x77') << i;
      }
    }
  }
}

// One non-ASCII character at every position of an ASCII text, so that it falls
// at each place within and between runs of ASCII; every capacity from one
// byte to the whole text. A buffer that is too small holds the whole
// characters that fitted.
TEST(CodePageTest, Utf16ToUtf8AroundAsciiRuns) {
  struct Char {
    std::u16string unit;
    std::string utf8;
  };
  const std::vector<Char> chars = {{u"\u00E9", "\xC3\xA9"},
                                   {u"\u20AC", "\xE2\x82\xAC"},
                                   {u"\U0001F600", "\xF0\x9F\x98\x80"},
                                   {std::u16string(1, u'\xD800'), "\xEF\xBF\xBD"},
                                   {std::u16string(1, u'\xDC00'), "\xEF\xBF\xBD"},
                                   {u"\u007F", "\x7F"}};
  const std::u16string ascii = u"abcdefghijk";
  const std::string ascii8 = "abcdefghijk";
  for (const Char& c : chars) {
    for (std::size_t at = 0; at <= ascii.size(); ++at) {
      const std::u16string input = ascii.substr(0, at) + c.unit + ascii.substr(at);
      const std::string expected = ascii8.substr(0, at) + c.utf8 + ascii8.substr(at);
      SCOPED_TRACE(expected + " at " + std::to_string(at));
      const ConversionResult measured =
          utf16_to_multibyte(CodePage::kUtf8, input.data(), input.size(), nullptr, 0);
      EXPECT_EQ(measured.status, ConversionStatus::kOk);
      EXPECT_EQ(measured.length, expected.size());
      for (std::size_t capacity = 1; capacity <= expected.size(); ++capacity) {
        std::string buffer(expected.size() + 4, '\x77');
        const ConversionResult r =
            utf16_to_multibyte(CodePage::kUtf8, input.data(), input.size(), &buffer[0], capacity);
        const bool fits = capacity == expected.size();
        // Bytes before the character, the character, or everything.
        const std::size_t whole = fits                            ? expected.size()
                                  : capacity < at + c.utf8.size() ? std::min(capacity, at)
                                                                  : capacity;
        EXPECT_EQ(r.status, fits ? ConversionStatus::kOk : ConversionStatus::kBufferTooSmall)
            << capacity;
        EXPECT_EQ(r.length, fits ? expected.size() : 0u) << capacity;
        EXPECT_EQ(buffer.substr(0, whole), expected.substr(0, whole)) << capacity;
        for (std::size_t i = capacity; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], '\x77') << i;
      }
    }
  }
}

// Long texts mixing ASCII runs, two- and three-byte characters, pairs and
// unpaired surrogates, so that every step of eight units meets each kind and
// the kinds fall across step boundaries; measured, converted into a roomy
// buffer, and into every smaller one. The second set has no surrogates, so
// that whole steps of one- to three-byte characters are written as such.
TEST(CodePageTest, Utf16ToUtf8LongMixedTexts) {
  const std::vector<std::vector<std::u16string>> piece_sets = {
      {u"a", u"Open file", u"\u00E9", u"\u07FF", u"\u0800", u"\u2026", u"\U0001F600",
       std::u16string(1, u'\xD800'), std::u16string(1, u'\xDC00')},
      {u"a", u"Open file", u"\u00E9", u"\u07FF", u"\u0800", u"\u2026", u"\uFFFF", u"\u30D5\u30A1"}};
  std::uint32_t seed = 12345;
  for (int text = 0; text < 600; ++text) {
    const std::vector<std::u16string>& pieces = piece_sets[static_cast<std::size_t>(text) % 2];
    std::u16string input;
    const int count = 1 + text % 40;
    for (int p = 0; p < count; ++p) {
      seed = seed * 1103515245u + 12345u;
      input += pieces[(seed >> 16) % pieces.size()];
    }
    // A plain encoder: a lead pairs with a trail that follows it, from
    // whichever piece.
    std::string reference;
    {
      std::u16string copy = input;
      std::string buffer(copy.size() * 3 + 8, '\0');
      std::size_t n = 0;
      for (std::size_t i = 0; i < copy.size(); ++i) {
        std::uint32_t cp = copy[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < copy.size() && copy[i + 1] >= 0xDC00 &&
            copy[i + 1] <= 0xDFFF) {
          cp = 0x10000 + ((cp - 0xD800) << 10) + (copy[i + 1] - 0xDC00u);
          ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
          cp = 0xFFFD;
        }
        if (cp < 0x80) {
          buffer[n++] = static_cast<char>(cp);
        } else if (cp < 0x800) {
          buffer[n++] = static_cast<char>(0xC0 | (cp >> 6));
          buffer[n++] = static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
          buffer[n++] = static_cast<char>(0xE0 | (cp >> 12));
          buffer[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
          buffer[n++] = static_cast<char>(0x80 | (cp & 0x3F));
        } else {
          buffer[n++] = static_cast<char>(0xF0 | (cp >> 18));
          buffer[n++] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
          buffer[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
          buffer[n++] = static_cast<char>(0x80 | (cp & 0x3F));
        }
      }
      reference = buffer.substr(0, n);
    }
    SCOPED_TRACE(text);
    const ConversionResult measured =
        utf16_to_multibyte(CodePage::kUtf8, input.data(), input.size(), nullptr, 0);
    EXPECT_EQ(measured.length, reference.size());
    for (std::size_t capacity = 1; capacity <= reference.size() + 8; ++capacity) {
      std::string buffer(reference.size() + 16, '\x77');
      const ConversionResult r =
          utf16_to_multibyte(CodePage::kUtf8, input.data(), input.size(), &buffer[0], capacity);
      if (capacity >= reference.size()) {
        ASSERT_EQ(r.status, ConversionStatus::kOk) << capacity;
        EXPECT_EQ(r.length, reference.size()) << capacity;
        EXPECT_EQ(buffer.substr(0, reference.size()), reference) << capacity;
        for (std::size_t i = reference.size(); i < buffer.size(); ++i) {
          ASSERT_EQ(buffer[i], '\x77') << capacity << " " << i;
        }
      } else {
        ASSERT_EQ(r.status, ConversionStatus::kBufferTooSmall) << capacity;
        for (std::size_t i = capacity; i < buffer.size(); ++i) {
          ASSERT_EQ(buffer[i], '\x77') << capacity << " " << i;
        }
      }
    }
  }
}

// A longer ANSI text converts as its bytes do one by one (the code page is
// single-byte), whatever its length and wherever its bytes from 80 up lie:
// the converter's many-bytes-a-step paths, their last partial step and the
// bytes they take from the table included.
TEST(CodePageTest, AnsiTextsConvertAsTheirBytes) {
  const unsigned char marks[] = {0x80, 0x9F, 0x9D, 0xA0, 0xE9, 0xFF};
  const auto unit_of = [](char byte) {
    utf16_char unit = 0;
    EXPECT_EQ(multibyte_to_utf16(CodePage::kAnsi, &byte, 1, &unit, 1).length, 1u);
    return unit;
  };
  for (std::size_t length = 1; length <= 50; ++length) {
    for (const unsigned char mark : marks) {
      for (std::size_t at = 0; at <= length; ++at) {
        // The mark at one position (none at `length`), or at every third.
        std::string text(length, 'a');
        for (std::size_t i = 0; i < length; ++i) {
          text[i] = static_cast<char>('a' + i % 26);
          if (i == at || (at == length && i % 3 == 1)) text[i] = static_cast<char>(mark);
        }
        SCOPED_TRACE(testing::Message()
                     << "length " << length << " mark " << int{mark} << " at " << at);
        std::u16string buffer(length + 4, u'\u7777');
        const ConversionResult r =
            multibyte_to_utf16(CodePage::kAnsi, text.data(), length, &buffer[0], length);
        ASSERT_EQ(r.status, ConversionStatus::kOk);
        ASSERT_EQ(r.length, length);
        for (std::size_t i = 0; i < length; ++i) ASSERT_EQ(buffer[i], unit_of(text[i])) << i;
        for (std::size_t i = length; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], u'\u7777') << i;
      }
    }
  }
}

// The number says which table the ANSI conversions use: on Windows-1252 the
// bytes 80, 9F and E9 are the euro sign, Y with diaeresis and e acute. The
// test machines (and Wine under C.UTF-8) use 1252, as the POSIX stand-in does.
TEST(CodePageTest, AnsiCodePageNumberNamesItsTable) {
  ASSERT_EQ(ansi_code_page(), 1252u);
  const char bytes[] = "\x80\x9F\xE9";
  utf16_char units[3] = {};
  ASSERT_EQ(multibyte_to_utf16(CodePage::kAnsi, bytes, 3, units, 3).length, 3u);
  EXPECT_EQ(std::u16string(units, 3), u"\u20AC\u0178\u00E9");
}

// The test machines' ANSI code page (1252) is single-byte: every byte, the
// undefined ones included, is one unit, whatever comes before it. UTF-8 is
// not single-byte.
TEST(CodePageTest, SingleByteCodePagesConvertUnitForByte) {
  EXPECT_FALSE(is_single_byte(CodePage::kUtf8));
  ASSERT_TRUE(is_single_byte(CodePage::kAnsi));
  std::string bytes;
  for (int b = 1; b < 256; ++b) bytes += static_cast<char>(b);
  bytes += bytes;
  std::vector<utf16_char> whole(bytes.size());
  ASSERT_EQ(
      multibyte_to_utf16(CodePage::kAnsi, bytes.data(), bytes.size(), whole.data(), whole.size())
          .length,
      bytes.size());
  for (std::size_t from = 0; from < bytes.size(); from += 37) {
    utf16_char unit = 0;
    ASSERT_EQ(multibyte_to_utf16(CodePage::kAnsi, bytes.data() + from, 1, &unit, 1).length, 1u);
    EXPECT_EQ(unit, whole[from]) << from;
  }
}

// Every byte of the ANSI code page, the undefined ones included, survives the
// trip to UTF-16 and back.
TEST(CodePageTest, AnsiBytesRoundTrip) {
  for (int b = 0; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    utf16_char unit = 0;
    ASSERT_EQ(multibyte_to_utf16(CodePage::kAnsi, &byte, 1, &unit, 1).length, 1u) << b;
    char back = 0;
    ASSERT_EQ(utf16_to_multibyte(CodePage::kAnsi, &unit, 1, &back, 1).length, 1u) << b;
    EXPECT_EQ(back, byte) << b;
  }
}

}  // namespace
}  // namespace platform
