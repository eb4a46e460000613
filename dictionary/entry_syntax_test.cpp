#include "dictionary/entry_syntax.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "dictionary/binary_writer.h"
#include "dictionary/code_page_conversion.h"

namespace varnel_private {
namespace {

std::u16string TextOf(const ValueRef& v) { return std::u16string(v.Data(), v.CharCount()); }

struct LineCase {
  std::u16string line;
  std::string key;  // the key bytes
  std::u16string value;
};

TEST(EntrySyntaxTest, OneLineGivesOneEntry) {
  const LineCase cases[] = {
      {u"\"$$$/a/b=Hello\"", "/a/b", u"Hello"},
      {u"\"/a/b=Hello\"", "/a/b", u"Hello"},
      {u"$$$/a/b=Hello", "/a/b", u"Hello"},
      {u"    \"$$$/k=v\"  trailing words", "/k", u"v"},
      {u"\"$$$/k = v\"", "/k ", u" v"},
      {u"\"$$$/k\"", "/k", u""},
      {u"\"$$$/k=a=b\"", "/k", u"a=b"},
      {u"\"=x\"", "", u"x"},
      {u"\"$$$$x=1\"", "$x", u"1"},
      {u"# a remark", "# a remark", u""},
      {u"\"$$$/k=say \\\"hi\\\"\"", "/k", u"say \"hi\""},
      {u"\"$$$/k=a\\\\b\"", "/k", u"a\\b"},
      {u"\"$$$/k=^[Hi^]\"", "/k", u"\u201CHi\u201D"},
      {u"\"$$$/k=x#{endl}y\"", "/k", u"x\r\ny"},
      {u"\"$$$/k=open", "/k", u"open"},  // no second quotation mark
      {u"\"$$$/\u00E9=x\"", "/\xE9", u"x"},
      {u"\"$$$/\u0141=x\"", "/A", u"x"},  // only the low byte of a key character
      {u"\uFEFF$$$/k=v", "\xFF$$$/k", u"v"},
      {u"\uFEFF\"$$$/k=v\"", "/k", u"v"},
      {u"a\\\"b\"$$$/k=v\"", "/k", u"v"},  // an escaped quotation mark starts no region
      // Keys keep their backslashes, and an escaped quotation mark ends no
      // region; a quotation mark before any "=" ends it.
      {u"\"$$$/a\\\"b=c\"", "/a\\\"b", u"c"},
      {u"\"$$$/a\\b=c\"", "/a\\b", u"c"},
      {u"\"$$$/k\\\"", "/k\\\"", u""},
      {u"\"$$$/k\"=v\"", "/k", u""},
      {u"\"$$$/k=a#b\"", "/k", u"a#b"},
      {u"\"$$$/k=a\"b\"", "/k", u"a"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    const LineCase& c = cases[i];
    for (bool block_mode : {true, false}) {
      // The block store holds an empty key as a dead entry.
      if (block_mode && c.key.empty()) continue;
      DictionaryTable table(block_mode);
      ParseLine(table, c.line.c_str());
      EXPECT_TRUE(table.IsLoaded());
      EXPECT_EQ(table.EntryCount(), 1u);
      const auto value = table.Lookup(c.key.data(), static_cast<std::uint32_t>(c.key.size()));
      ASSERT_TRUE(value.has_value());
      EXPECT_EQ(TextOf(*value), c.value);
    }
  }
}

// Quotation marks, escaped ones and the "=" at every offset within a scan of
// four units; both forms of ParseLine.
TEST(EntrySyntaxTest, RegionAndSplitAtAnyOffset) {
  for (std::size_t pad = 0; pad < 10; ++pad) {
    for (const bool known_length : {false, true}) {
      SCOPED_TRACE(std::to_string(pad) + (known_length ? ", length known" : ""));
      const std::string key = "/" + std::string(pad, 'k');
      std::u16string line = std::u16string(pad, u' ') + u"\"$$$";
      for (const char c : key) line += static_cast<char16_t>(c);
      line += u"=" + std::u16string(pad, u'v') + u"\\\"q\\\"\" \"tail=x\"";
      DictionaryTable table(true);
      LineScratch scratch;
      if (known_length) {
        ParseLine(table, line.c_str(), static_cast<std::uint32_t>(line.size()), scratch);
      } else {
        ParseLine(table, line.c_str(), scratch);
      }
      EXPECT_TRUE(table.IsLoaded());
      EXPECT_EQ(table.EntryCount(), 1u);
      const auto value = table.Lookup(key.data(), static_cast<std::uint32_t>(key.size()));
      ASSERT_TRUE(value.has_value());
      EXPECT_EQ(TextOf(*value), std::u16string(pad, u'v') + u"\"q\"");
    }
  }
}

// Key characters keep their low byte at every offset within four units.
TEST(EntrySyntaxTest, KeyBytesAtAnyOffset) {
  const char16_t wide[] = {0x0141, 0xFF2F, 0x3D00, 0x00E9, 0x2022};
  for (std::size_t length = 0; length < 13; ++length) {
    SCOPED_TRACE(length);
    std::u16string line = u"\"$$$";
    std::string key;
    for (std::size_t i = 0; i < length; ++i) {
      const char16_t unit =
          i % 3 == 1 ? wide[i % std::size(wide)] : static_cast<char16_t>(u'a' + i);
      line += unit;
      key += static_cast<char>(unit & 0xFF);
    }
    line += u"=v\"";
    DictionaryTable table(false);
    ParseLine(table, line.c_str());
    const auto value = table.Lookup(key.data(), static_cast<std::uint32_t>(key.size()));
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(TextOf(*value), u"v");
  }
}

TEST(EntrySyntaxTest, MalformedKeyMarkerClearsLoadedAndAddsNothing) {
  for (const char16_t* line : {u"\"$x=1\"", u"\"$$x=1\"", u"$ a remark", u"\"$\"", u"$$",
                               u"\"$$=x\"", u"\"$=x\"", u"\"$$\"", u"\"$\"=1\"", u"\"$$\\$=1\""}) {
    DictionaryTable table(true);
    ParseLine(table, line);
    EXPECT_FALSE(table.IsLoaded());
    EXPECT_EQ(table.EntryCount(), 0u);
  }
}

TEST(EntrySyntaxTest, LaterLineWins) {
  DictionaryTable table(true);
  LineScratch scratch;
  ParseLine(table, u"\"$$$/k=1\"", scratch);
  ParseLine(table, u"\"$$$/k=2\"", scratch);
  EXPECT_EQ(table.EntryCount(), 1u);
  EXPECT_EQ(TextOf(*table.Lookup("/k", 2)), u"2");
}

// The stores keep 16-bit lengths: such a line is unreadable.
TEST(EntrySyntaxTest, OverlongKeyOrValueIsRefused) {
  struct Case {
    std::u16string line;
    bool loaded;
  };
  const Case cases[] = {
      {u"/k=" + std::u16string(32767, u'v'), true},
      {u"/k=" + std::u16string(32768, u'v'), false},
      {std::u16string(65535, u'k') + u"=v", true},
      {std::u16string(65536, u'k') + u"=v", false},
      {u"\"/k=" + std::u16string(32767, u'v') + u"\"", true},
      {u"\"/k=" + std::u16string(32768, u'v') + u"\"", false},
      {u"\"" + std::u16string(65535, u'k') + u"=v\"", true},
      {u"\"" + std::u16string(65536, u'k') + u"=v\"", false},
      {u"\"" + std::u16string(65536, u'k') + u"\"", false},
  };
  for (bool block_mode : {true, false}) {
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      SCOPED_TRACE(i);
      DictionaryTable table(block_mode);
      ParseLine(table, cases[i].line.c_str());
      EXPECT_EQ(table.IsLoaded(), cases[i].loaded);
      EXPECT_EQ(table.EntryCount(), cases[i].loaded ? 1u : 0u);
    }
  }
}

TEST(EntrySyntaxTest, DecodedValueUnderTheLimitIsKept) {
  // 40000 carets decode to 20000.
  DictionaryTable table(true);
  ParseLine(table, (u"/k=" + std::u16string(40000, u'^')).c_str());
  EXPECT_TRUE(table.IsLoaded());
  EXPECT_EQ(table.Lookup("/k", 2)->CharCount(), 20000u);
}

TEST(EntrySyntaxTest, FindUnescapedQuote) {
  const char16_t* text = u"a\\\"b\"c";
  EXPECT_EQ(FindUnescapedQuote(text), text + 4);
  const char16_t* two_backslashes = u"\\\\\"x";
  EXPECT_EQ(FindUnescapedQuote(two_backslashes), nullptr);
  EXPECT_EQ(FindUnescapedQuote(u"none"), nullptr);
  const char16_t* first = u"\"x";
  EXPECT_EQ(FindUnescapedQuote(first), first);
}

// A key narrowed from its units keeps each unit's low byte, at every length
// around the many-units-a-step paths and their last partial step, and
// writes nothing past its end.
TEST(EntrySyntaxTest, NarrowKeyKeepsEachLowByte) {
  for (std::uint32_t length = 0; length <= 50; ++length) {
    SCOPED_TRACE(length);
    std::u16string units(length, u'a');
    std::string expected(length, 'a');
    for (std::uint32_t i = 0; i < length; ++i) {
      units[i] = static_cast<char16_t>(0x2F + 7 * i + (i % 3 == 0 ? 0x0100 * i : 0));
      expected[i] = static_cast<char>(units[i] & 0xFF);
    }
    std::string key(length + 8, '#');
    NarrowKey(units.data(), length, &key[0]);
    EXPECT_EQ(key.substr(0, length), expected);
    EXPECT_EQ(key.substr(length), std::string(8, '#'));
  }
}

TEST(EntrySyntaxTest, SplitKeyValueOfNarrowKeys) {
  struct Case {
    std::string text;
    bool ok;
    std::string key, value;
  };
  const Case cases[] = {
      {"$$$/a", true, "/a", ""}, {"/a", true, "/a", ""},      {"$a=x", false, "", ""},
      {"$$", false, "", ""},     {"a=b=c", true, "a", "b=c"}, {"/m=", true, "/m", ""},
      {"", true, "", ""},        {"$$$", true, "", ""},
  };
  for (const Case& c : cases) {
    KeyValueSplit split{};
    ASSERT_EQ(SplitKeyValue(c.text.data(), static_cast<std::uint32_t>(c.text.size()), split), c.ok)
        << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(c.text.substr(split.key_start, split.key_length), c.key);
    EXPECT_EQ(c.text.substr(split.value_start, split.value_length), c.value);
  }
}

// A line parsed from its bytes gives what parsing its converted units gives.
void ExpectAsIfConvertedWhole(const std::string& line) {
  SCOPED_TRACE(line);
  for (bool block_mode : {true, false}) {
    DictionaryTable from_bytes(block_mode);
    LineScratch scratch;
    ParseMultibyteLine(from_bytes, line.data(), static_cast<std::uint32_t>(line.size()), scratch);
    DictionaryTable from_units(block_mode);
    WideBuffer units(16);
    ConvertToWide(line.data(), static_cast<std::uint32_t>(line.size()), units, nullptr);
    units.Append(0);
    if (units.Data()[0] != 0) ParseLine(from_units, units.Data(), units.Length() - 1, scratch);
    EXPECT_EQ(from_bytes.IsLoaded(), from_units.IsLoaded());
    EXPECT_EQ(from_bytes.EntryCount(), from_units.EntryCount());
    const std::vector<BinaryEntry> a = CollectEntries(from_bytes);
    const std::vector<BinaryEntry> b = CollectEntries(from_units);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(a[i].key, b[i].key);
      EXPECT_EQ(a[i].value, b[i].value);
    }
  }
}

// A multibyte line parsed from its bytes gives the table that converting the
// whole line and parsing its units gives: the same entries, count and loaded
// flag. Lines are put together from quotation marks, markers, equals signs,
// escapes, entities and ANSI bytes (those that map to other units too) in
// every order.
TEST(EntrySyntaxTest, MultibyteLineAsIfConvertedWhole) {
  const std::vector<std::string> pieces = {"\"",   "$$$", "$",       "$$",  "=",           "\\",
                                           "\\\"", "a",   "/k",      " ",   "\xE9",        "\x80",
                                           "\x93", "^[",  "#{endl}", "x=y", "\"$$$/k=v\"", "\t"};
  std::vector<std::string> lines = {"\"$$$/a/b=Hello\"",
                                    "\"/a=d\xE9j\xE0 \x80\"",
                                    "\"k\"",
                                    "$$$/k=v",
                                    "\"$=x\"",
                                    "\"$$$\"",
                                    "\"=\"",
                                    "\"k=\\\"\"\""};
  std::uint32_t seed = 7;
  for (int n = 0; n < 3000; ++n) {
    std::string line;
    for (int p = 0; p < 1 + n % 9; ++p) {
      seed = seed * 1103515245u + 12345u;
      line += pieces[(seed >> 16) % pieces.size()];
    }
    lines.push_back(line);
  }
  for (const std::string& line : lines) ExpectAsIfConvertedWhole(line);
}

// Values whose ASCII start is widened and scanned many bytes a step: each
// byte that ends that start (a quote, escape or entity lead, a byte from
// 0x80 on) at every position of values of every length around the step,
// alone or with more of them after it, with and without a closing quote and
// with bytes from 0x80 on after that quote.
TEST(EntrySyntaxTest, MultibyteValuesEndingTheirAsciiStartAnywhere) {
  const std::vector<std::string> marks = {"\"",      "\\",   "\\\"", "^",    "^[",   "#",
                                          "#{endl}", "\xE9", "\x80", "\x93", "\xFF", "&"};
  const std::vector<std::string> ends = {"", "\"", "\"\xE9x", "\"  \x93"};
  for (std::size_t length = 0; length <= 40; ++length) {
    for (const std::string& mark : marks) {
      for (std::size_t at = 0; at <= length; ++at) {
        std::string value;
        for (std::size_t i = 0; i < length; ++i) {
          if (i == at) value += mark;
          value += static_cast<char>('a' + i % 26);
        }
        if (at == length) value += mark;
        for (const std::string& end : ends) {
          ExpectAsIfConvertedWhole("\"$$$/k=" + value + end);
          ExpectAsIfConvertedWhole("\"$$$/k=" + std::string(length, 'v') + end + value);
        }
      }
    }
  }
}

}  // namespace
}  // namespace varnel_private

namespace varnel_private {
namespace {

TEST(EntrySyntaxTest, EntryRegionOfEachLineShape) {
  constexpr std::uint32_t kNone = EntryRegion::kNone;
  struct Case {
    std::u16string line;
    std::uint32_t start, length, open, close;
  };
  const Case cases[] = {
      {u"$$$/k=v", 0, 7, kNone, kNone},
      {u"  \"$$$/k=v\"  after", 3, 7, 2, 10},
      {u"\"$$$/k=v", 1, 7, 0, kNone},
      {u"\"a\\\"b\"", 1, 4, 0, 5},  // the escaped quotation mark is inside
      {u"\"\"", 1, 0, 0, 1},
  };
  for (const Case& c : cases) {
    const EntryRegion r = FindEntryRegion(c.line.data(), static_cast<std::uint32_t>(c.line.size()));
    EXPECT_EQ(r.start, c.start) << std::string(c.line.begin(), c.line.end());
    EXPECT_EQ(r.length, c.length) << std::string(c.line.begin(), c.line.end());
    EXPECT_EQ(r.open_quote, c.open) << std::string(c.line.begin(), c.line.end());
    EXPECT_EQ(r.close_quote, c.close) << std::string(c.line.begin(), c.line.end());
  }
}

}  // namespace
}  // namespace varnel_private
