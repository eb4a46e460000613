#include "dictionary/unit_scan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dictionary/value_decoding.h"

namespace varnel_private {
namespace {

using platform::utf16_char;

// Each scan against a plain loop, over texts of every length up to a few
// wide steps with one or two marked units at every position, among units
// that the wide steps flag as candidates but that end nothing.
bool IsWideStopPlain(utf16_char u) {
  return u == 0 || u == 0x0A || u == 0x0D || u == 0x2028 || u == 0x2029;
}

std::uint32_t PlainRunPlain(const std::u16string& text, utf16_char stop) {
  std::uint32_t i = 0;
  while (i < text.size() && text[i] != u'\\' && text[i] != u'^' && text[i] != u'#' &&
         text[i] != stop) {
    ++i;
  }
  return i;
}

TEST(UnitScanTest, UnitScansFindTheFirstMarkedUnit) {
  // Fillers: ordinary units and near misses of the marks (tab and other
  // units up to CR, U+2027/U+202A beside the separators, caret's neighbours).
  // The quotation mark's and '#''s neighbours too.
  const utf16_char kFillers[] = {u'a', 0x09,   0x0B, 0x0C, 0x2027, 0x202A, u']',
                                 u'_', 0x00E9, u'!', u'$', 0x0122, 0x2023};
  const utf16_char kMarks[] = {0x0A, 0x0D, 0x00, 0x2028, 0x2029, u'"', u'\\', u'^', u'#'};
  for (std::size_t length = 0; length <= 40; ++length) {
    for (const utf16_char filler : kFillers) {
      for (const utf16_char mark : kMarks) {
        for (std::size_t at = 0; at <= length; ++at) {
          std::u16string text(length, filler);
          if (at < length) text[at] = mark;
          if (at + 3 < length) text[at + 3] = u'"';
          const auto n = static_cast<std::uint32_t>(length);
          const std::string where = "length " + std::to_string(length) + " at " +
                                    std::to_string(at) + " mark " + std::to_string(mark) +
                                    " filler " + std::to_string(filler);
          EXPECT_EQ(FindUnit(text.data(), n, mark),
                    text.find(mark) == std::u16string::npos ? n : text.find(mark))
              << where;
          EXPECT_EQ(PlainRun(text.data(), n, u'"'), PlainRunPlain(text, u'"')) << where;
          EXPECT_EQ(PlainRun(text.data(), n, 0), PlainRunPlain(text, 0)) << where;
          std::size_t stop = 0;
          while (stop < length && !IsWideStopPlain(text[stop])) ++stop;
          for (const bool big_endian : {false, true}) {
            std::string bytes;
            for (const utf16_char u : text) {
              const char low = static_cast<char>(u & 0xFF);
              const char high = static_cast<char>(u >> 8);
              bytes.push_back(big_endian ? high : low);
              bytes.push_back(big_endian ? low : high);
            }
            EXPECT_EQ(FindWideStop(bytes.data(), length, big_endian), stop)
                << where << (big_endian ? " big-endian" : "");
          }
        }
      }
    }
  }
}

TEST(UnitScanTest, ByteScansFindTheFirstMarkedByte) {
  const char kFillers[] = {'a', '\t', '\x0B', '\x0C', '\x01', '\x7F', '='};
  // With the neighbours of the plain run's marks one bit apart ("]", "_",
  // "!", "$", and bytes whose low 7 bits are marks).
  const char kMarks[] = {'\n', '\r', '\0', '"', '\\', '\x80', '\xE9', '^',
                         '#',  ']',  '_',  '!', '$',  '\xDC', '\xA2', '\xA3'};
  for (std::size_t length = 0; length <= 70; ++length) {
    for (const char filler : kFillers) {
      for (const char mark : kMarks) {
        for (std::size_t at = 0; at <= length; ++at) {
          std::string text(length, filler);
          if (at < length) text[at] = mark;
          const std::string where = "length " + std::to_string(length) + " at " +
                                    std::to_string(at) + " mark " + std::to_string(mark);
          std::size_t stop = 0;
          while (stop < length && text[stop] != '\n' && text[stop] != '\r' && text[stop] != 0) {
            ++stop;
          }
          EXPECT_EQ(FindByteStop(text.data(), text.data() + length), text.data() + stop) << where;
          std::size_t any = 0;
          while (any < length && text[any] != '"' && text[any] != '\\' && text[any] != '=' &&
                 static_cast<unsigned char>(text[any]) < 0x80) {
            ++any;
          }
          // The bytes as the units of a single-byte code page whose bytes
          // from 80 on are no ASCII units (zero-extended here).
          std::u16string units;
          for (const char byte : text)
            units += static_cast<char16_t>(static_cast<unsigned char>(byte));
          for (const char stop_byte : {'"', '\0'}) {
            EXPECT_EQ(PlainByteRun(text.data(), static_cast<std::uint32_t>(length), stop_byte),
                      PlainRunPlain(units, static_cast<utf16_char>(stop_byte)))
                << where << " stop " << static_cast<int>(stop_byte);
          }
          if (filler != '=') {
            EXPECT_EQ(FindAnyByteOrHigh(text.data(), 0, static_cast<std::uint32_t>(length), '"',
                                        '\\', '='),
                      any)
                << where;
          }
        }
      }
    }
  }
}

// FindAnyByteOrHigh from every start: marks before the start are passed
// over (the last partial step reads them too), the first at or after it
// found, at every length around the steps.
TEST(UnitScanTest, AnyByteOrHighFromEveryStart) {
  const char marks[] = {'"', '\\', '=', static_cast<char>(0x80), static_cast<char>(0xFF)};
  for (std::uint32_t length = 0; length <= 40; ++length) {
    for (std::uint32_t from = 0; from <= length; ++from) {
      for (const char mark : marks) {
        for (std::uint32_t at = 0; at <= length; ++at) {
          // Marks everywhere before the start, and one at `at` after it.
          std::string text(length, 'x');
          for (std::uint32_t i = 0; i < from; ++i) text[i] = mark;
          if (at >= from && at < length) text[at] = mark;
          const std::uint32_t expected = at >= from && at < length ? at : length;
          EXPECT_EQ(FindAnyByteOrHigh(text.data(), from, length, '"', '\\', '='), expected)
              << "length " << length << " from " << from << " at " << at << " mark " << int{mark};
        }
      }
    }
  }
}

}  // namespace
}  // namespace varnel_private
