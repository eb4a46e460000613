/*
 * Loads the same bytes into two block-mode tables, one filled line by line through a reader and
 * the other by LoadTextBlocks, and requires the same result from both. Describe reduces a table to
 * an Outcome and ExpectSame compares two of them; LoadBoth runs both loads for the tests that need
 * no special stream. The input comes from a seeded generator, from hand-written edge cases and
 * from a stream buffer that delivers a few bytes at a time. Apart from the last test, which checks
 * entry counts and stream states directly, no expected entries are written out: the line-by-line
 * load is the reference.
 */
#include "dictionary/text_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "dictionary/dictionary_reader.h"
#include "dictionary/dictionary_table.h"
#include "dictionary/entry_syntax.h"
#include "dictionary/fast_array.h"
#include "dictionary/kt_err_exception.h"

namespace varnel_private {
namespace {

// The line-by-line load that the block-mode load must match: each line as
// the readers hand it out, added through ParseMultibyteLine / ParseLine.
void LoadLineByLine(DictionaryTable& table, std::istream& stream) {
  const std::unique_ptr<DictionaryReader> reader = CreateReader(stream);
  // clear comes before seekg because seekg does not move a stream whose failbit is set, and
  // looking at a very short input may have set it.
  stream.clear();
  stream.seekg(0);  // as the dictionary's load leaves it before the lines
  LineScratch scratch;
  // Multibyte lines are taken as raw bytes, so that converting them is left to ParseMultibyteLine;
  // wide lines arrive as units and go to ParseLine.
  if (auto* multibyte = dynamic_cast<MultibyteReader*>(reader.get())) {
    const char* bytes = nullptr;
    std::uint32_t length = 0;
    while (multibyte->ReadLineBytes(bytes, length)) {
      ParseMultibyteLine(table, bytes, length, scratch);
    }
    return;
  }
  while (const platform::utf16_char* line = reader->ReadLine()) {
    // A line whose first unit is zero is skipped here, while the multibyte loop above passes empty
    // lines on to its parser.
    if (line[0] != 0) ParseLine(table, line, reader->LineLength(), scratch);
  }
}

// LoadTextBlocks is told the form, while LoadLineByLine leaves the choice to CreateReader, so the
// two must agree or the loads would decode the same bytes differently. Input of fewer than two
// bytes, or without a byte order mark, counts as multibyte.
TextForm FormOf(const std::string& bytes) {
  if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
    return TextForm::kUtf16Little;
  }
  if (bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF') return TextForm::kUtf16Big;
  return TextForm::kMultibyte;
}

// Holds copies of the texts, so it stays valid after the table it describes is gone. `total`
// counts the entry numbers given out, dead ones included, and equals entries.size().
struct Outcome {
  bool loaded = true;
  bool threw = false;
  std::uint32_t count = 0;
  std::uint32_t total = 0;
  // Per entry number: live, key, value.
  std::vector<std::string> entries;
};

// A null view gives an empty string, so a missing text and an empty one compare as equal.
std::string Text(const ByteView& view) {
  return view.data == nullptr ? std::string()
                              : std::string(reinterpret_cast<const char*>(view.data), view.size);
}

Outcome Describe(const DictionaryTable& table, bool threw) {
  Outcome out;
  out.loaded = table.IsLoaded();
  out.threw = threw;
  out.count = table.EntryCount();
  const FastArray& store = table.Blocks();
  out.total = store.Total();
  // Dead numbers keep their place in the list, so index i is entry number i, and two loads that
  // number the same keys differently do not compare as equal.
  for (EntryNumber n = 0; n < store.Total(); ++n) {
    ByteView key;
    ByteView value;
    if (!store.EntryTexts(n, &key, &value, nullptr)) {
      out.entries.push_back("(dead)");
      continue;
    }
    // Every live key finds its own number.
    const EntryNumber found = store.Find(key.data, key.size);
    // The \x01 bytes keep key "ab" with value "c" apart from key "a" with value "bc". The number
    // found becomes part of the text, so a difference between the two indexes shows up as a
    // differing entry.
    out.entries.push_back(Text(key) + "\x01" + Text(value) + "\x01" + std::to_string(found));
  }
  return out;
}

// Loads `bytes` into a block-mode table that `prepare` filled first, once
// line by line and once per block with the given read size; both outcomes.
template <typename Prepare>
std::pair<Outcome, Outcome> LoadBoth(
    const std::string& bytes, std::size_t read_bytes, Prepare&& prepare,
    MultibyteConversion conversion = MultibyteConversion::kAsThePageAllows) {
  // Each way gets its own table and stream. `prepare` runs once per way and must fill both tables
  // alike, or the loads would start from different states.
  Outcome results[2];
  for (int way = 0; way < 2; ++way) {
    DictionaryTable table(true);
    prepare(table);
    std::istringstream stream(bytes);
    bool threw = false;
    try {
      if (way == 0) {
        LoadLineByLine(table, stream);
      } else {
        LoadTextBlocks(table, stream, FormOf(bytes), read_bytes, conversion);
      }
    } catch (const KtErrException&) {
      // The table is still described after the exception, so the entries added before the failing
      // line are compared too.
      threw = true;
    }
    results[way] = Describe(table, threw);
  }
  return {results[0], results[1]};
}

void ExpectSame(const std::pair<Outcome, Outcome>& both, const std::string& what) {
  const Outcome& lines = both.first;
  const Outcome& blocks = both.second;
  EXPECT_EQ(lines.loaded, blocks.loaded) << what;
  EXPECT_EQ(lines.threw, blocks.threw) << what;
  EXPECT_EQ(lines.count, blocks.count) << what;
  EXPECT_EQ(lines.total, blocks.total) << what;
  // The sizes are asserted because the loop below indexes both lists by the length of the first. A
  // failed assertion leaves this function but not the test, which goes on with its next case.
  ASSERT_EQ(lines.entries.size(), blocks.entries.size()) << what;
  for (std::size_t i = 0; i < lines.entries.size(); ++i) {
    ASSERT_EQ(lines.entries[i], blocks.entries[i]) << what << ", entry " << i;
  }
}

// Random lines of every shape the syntax knows, with keys from a small set
// so that keys come again.
class LineMaker {
 public:
  // The same seed gives the same text within one build, but the distribution's results may differ
  // between standard libraries. The comparison does not depend on that, since both loads take the
  // same bytes.
  explicit LineMaker(std::uint32_t seed) : random_(seed) {}

  // A number from 0 to n - 1. n must be at least 1: for 0 the upper bound would wrap round to the
  // largest size_t.
  std::size_t Below(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
  }

  // Pieces as UTF-16 units; the ANSI form keeps units below 0x100 as bytes
  // (Windows-1252 bytes among them).
  std::u16string Piece() {
    // Some pieces are halves of a construct, such as "#{" or a trailing backslash, which chance
    // joins to whatever follows. All units are below 0x100, so AnsiBytes loses nothing.
    static const char16_t* const kPieces[] = {
        u"\"",     u"$$$",    u"$",         u"=",  u"\\",     u"\\n",      u"\\\"",   u"^",
        u"^t",     u"#{amp}", u"#{U+00E9}", u"#{", u"#{41}",  u"#{u20AC}", u"&",      u"a",
        u"word",   u"key",    u"Save",      u" ",  u"\u00E9", u"\u00FC",   u"\u00A0", u"\u00FF",
        u"\u0080", u"\u0099", u"\u009F",    u"\t", u"==",     u"\"\"",     u"x\\",    u"#"};
    return kPieces[Below(sizeof kPieces / sizeof kPieces[0])];
  }

  std::u16string Key() {
    static const char16_t* const kKeys[] = {
        u"k1", u"k2", u"menu", u"Save", u"a\u00E9", u"", u"x", u"long.key.name.with.parts"};
    return kKeys[Below(sizeof kKeys / sizeof kKeys[0])];
  }

  std::u16string Line() {
    std::u16string line;
    // One line in eight on average is free form and one is long; the other six take the usual
    // shape. Free form may draw no pieces at all, which gives an empty line.
    switch (Below(8)) {
      case 0:  // free form
        for (std::size_t n = Below(12); n > 0; --n) line += Piece();
        break;
      case 1:  // long value, across read boundaries
        line = u"\"$$$" + Key() + u"=";
        // 50 to 449 pieces, so the line spans many of the small reads.
        for (std::size_t n = 50 + Below(400); n > 0; --n) line += Piece();
        line += u"\"";
        break;
      default:  // the usual shape, sometimes with a marker, escapes or noise
        line = (Below(4) == 0 ? u"junk " : u"") + std::u16string(u"\"") +
               (Below(3) == 0 ? u"" : u"$$$") + Key() + u"=";
        for (std::size_t n = Below(8); n > 0; --n) line += Piece();
        line += u"\"";
        if (Below(5) == 0) line += Piece();
        break;
    }
    return line;
  }

  std::u16string LineEnd() {
    // The ends are mixed within one text. The last one adds an empty line, and a lone CR followed
    // by an empty line and an LF reads as one CR LF pair.
    static const char16_t* const kEnds[] = {u"\r\n", u"\n", u"\r", u"\r\n\r\n"};
    return kEnds[Below(4)];
  }

  std::u16string Text(std::size_t lines) {
    std::u16string text;
    for (std::size_t i = 0; i < lines; ++i) text += Line() + LineEnd();
    return text;
  }

 private:
  std::mt19937 random_;
};

// Keeps just the low byte of each unit, so the text must stay below 0x100: U+2028 would turn into
// 0x28, an opening parenthesis.
std::string AnsiBytes(const std::u16string& text) {
  std::string bytes;
  for (const char16_t unit : text) bytes.push_back(static_cast<char>(unit & 0xFF));
  return bytes;
}

std::string Utf16Bytes(const std::u16string& text, bool big_endian, bool mark = true) {
  std::string bytes = mark ? (big_endian ? "\xFE\xFF" : "\xFF\xFE") : "";
  // The bytes are taken by shifting, so the host's byte order plays no part: U+00E9 becomes E9 00
  // in little-endian form and 00 E9 in big-endian form.
  for (const char16_t unit : text) {
    const char low = static_cast<char>(unit & 0xFF);
    const char high = static_cast<char>(unit >> 8);
    bytes.push_back(big_endian ? high : low);
    bytes.push_back(big_endian ? low : high);
  }
  return bytes;
}

const auto kEmptyTable = [](DictionaryTable&) {};

// Multibyte text both ways: each read converted whole (the test machines'
// ANSI code page is single-byte), and line by line.
TEST(TextLoaderTest, GeneratedTextsLoadAsLineByLine) {
  // 4 is the smallest size LoadTextBlocks accepts. The odd sizes 5, 7 and 61 do not divide into
  // whole UTF-16 units.
  const std::size_t kReadSizes[] = {4, 5, 7, 16, 61, 256, 4096, kTextReadBytes};
  const MultibyteConversion kConversions[] = {MultibyteConversion::kAsThePageAllows,
                                              MultibyteConversion::kLineByLine};
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    LineMaker maker(seed);
    // Up to a file larger than one default read.
    const std::u16string text = maker.Text(seed == 6 ? 3000 : 150);
    const std::string forms[] = {AnsiBytes(text), Utf16Bytes(text, false), Utf16Bytes(text, true)};
    for (const std::string& bytes : forms) {
      for (const std::size_t read : kReadSizes) {
        if (bytes.size() > 100000 && read < 256) continue;  // slow and no new boundary cases
        for (const MultibyteConversion conversion : kConversions) {
          if (FormOf(bytes) != TextForm::kMultibyte &&
              conversion != MultibyteConversion::kAsThePageAllows) {
            continue;  // UTF-16 converts nothing
          }
          ExpectSame(LoadBoth(bytes, read, kEmptyTable, conversion),
                     "seed " + std::to_string(seed) + ", form " +
                         std::to_string(static_cast<int>(FormOf(bytes))) + ", read " +
                         std::to_string(read) + ", conversion " +
                         std::to_string(static_cast<int>(conversion)));
        }
      }
    }
  }
}

// Keys that never repeat make one block whose keys an empty index takes in
// one pass; a repeat makes the index again, and a repeat ahead of other keys
// changes their numbers.
TEST(TextLoaderTest, DistinctAndLateRepeatedKeysLoadAsLineByLine) {
  std::u16string distinct;
  for (int i = 0; i < 2000; ++i) {
    const std::string line = "\"$$$/k/" + std::to_string(i) + "=v" + std::to_string(i) + "\"\r\n";
    distinct += std::u16string(line.begin(), line.end());
  }
  // The second text repeats a key on its very last line. In the third the repeat is already the
  // second line, with 1999 new keys still to come after it.
  const std::u16string texts[] = {distinct, distinct + u"\"$$$/k/1999=last\"\r\n",
                                  u"\"$$$/k/0=first\"\r\n" + distinct};
  for (const std::u16string& text : texts) {
    for (const std::string& bytes : {AnsiBytes(text), Utf16Bytes(text, false)}) {
      ExpectSame(LoadBoth(bytes, kTextReadBytes, kEmptyTable),
                 "lines " + std::to_string(text.size()));
    }
  }
}

TEST(TextLoaderTest, KeysAlreadyStoredKeepTheirNumbers) {
  LineMaker maker(42);
  const std::u16string text = maker.Text(400);
  const auto prepare = [](DictionaryTable& table) {
    // "k2" and "menu" are among the keys LineMaker draws, so the load meets them again; "other" is
    // not.
    table.AddEntry("k2", 2, u"before", 6);
    table.AddEntry("menu", 4, u"m", 1);
    table.AddEntry("other", 5, u"o", 1);  // leaves a run-time block open
  };
  for (const std::string& bytes : {AnsiBytes(text), Utf16Bytes(text, false)}) {
    for (const std::size_t read : {std::size_t{9}, kTextReadBytes}) {
      ExpectSame(LoadBoth(bytes, read, prepare), "prepared, read " + std::to_string(read));
    }
  }
  // A second load over the first.
  const std::string first = AnsiBytes(LineMaker(7).Text(300));
  const std::string second = AnsiBytes(text);
  // Both ways start from a table filled by the block load, so the second load alone differs. Both
  // texts draw on the same small key set, so stored keys come up again.
  const auto loaded_before = [&first](DictionaryTable& table) {
    std::istringstream stream(first);
    LoadTextBlocks(table, stream, TextForm::kMultibyte);
  };
  ExpectSame(LoadBoth(second, 33, loaded_before), "second load");
}

TEST(TextLoaderTest, EdgesOfTheInput) {
  // Texts with a zero inside are built with an explicit length, because a plain literal would stop
  // at the zero: "a=1" in quotes, the zero, "b=2" in quotes and the LF make 5 + 1 + 5 + 1 = 12.
  // The case with a lone trailing byte has 2 bytes of mark, 24 of units and 1 more, 27 in all, so
  // its last byte has no partner.
  const struct {
    const char* what;
    std::string bytes;
  } kCases[] = {
      {"empty", ""},
      {"no line end", "\"$$$a=1\""},
      {"zero ends the input", std::string("\"a=1\"\r\n\0\"b=2\"\n", 15)},
      {"zero ends a line", std::string("\"a=1\"\0\"b=2\"\n", 12)},
      {"lone marker", "\"$a=1\"\n\"b=2\"\n"},
      {"empty key and value", "\"\"\n=\n\"=\"\n"},
      {"overlong value", "\"a=" + std::string(40000, 'v') + "\"\n\"b=2\"\n"},
      {"overlong key", "\"" + std::string(70000, 'k') + "=1\"\n\"b=2\"\n"},
      {"utf16 lone trailing byte", Utf16Bytes(u"\"a=1\"\r\n\"b=2\"", false) + "x"},
      {"utf16 separators", Utf16Bytes(u"\"a=1\"\u2028\"b=2\"\u2029\"c=\u00E93\"", true)},
      {"utf16 zero ends the input", Utf16Bytes(std::u16string(u"\"a=1\"\n\0\"b=2\"", 12), false)},
  };
  for (const auto& c : kCases) {
    for (const std::size_t read : {std::size_t{4}, std::size_t{6}, kTextReadBytes}) {
      ExpectSame(LoadBoth(c.bytes, read, kEmptyTable), c.what);
    }
  }
}

// Hands out at most three bytes per read, so that units and lines are
// split across reads at odd byte counts.
class TrickleBuffer : public std::streambuf {
 public:
  // The get area points into this object's own string, so a copy of the buffer would still refer
  // to the original's bytes. Nothing refills the area: its end is the end of the input.
  explicit TrickleBuffer(std::string bytes) : bytes_(std::move(bytes)) {
    setg(bytes_.data(), bytes_.data(), bytes_.data() + bytes_.size());
  }

 protected:
  std::streamsize xsgetn(char* out, std::streamsize count) override {
    // Ten bytes come out as 3, 3, 3 and 1, and the read after that returns 0.
    const std::streamsize n = std::min<std::streamsize>({count, 3, egptr() - gptr()});
    std::copy(gptr(), gptr() + n, out);
    gbump(static_cast<int>(n));
    return n;
  }

 private:
  std::string bytes_;
};

TEST(TextLoaderTest, ShortReadsLoadAsWholeReads) {
  const std::u16string text = LineMaker(3).Text(200);
  for (const std::string& bytes :
       {AnsiBytes(text), Utf16Bytes(text, false), Utf16Bytes(text, true)}) {
    DictionaryTable whole(true);
    std::istringstream stream(bytes);
    LoadLineByLine(whole, stream);
    DictionaryTable trickled(true);
    TrickleBuffer buffer(bytes);
    std::istream trickle(&buffer);
    // 64 bytes are asked for, but the first read of a UTF-16 form gives its mark and half of the
    // first unit, so the other half must be joined from the next read.
    LoadTextBlocks(trickled, trickle, FormOf(bytes), 64);
    ExpectSame({Describe(whole, false), Describe(trickled, false)},
               "form " + std::to_string(static_cast<int>(FormOf(bytes))));
  }
}

TEST(TextLoaderTest, StreamLeftAsTheLineReadersLeaveIt) {
  for (const std::string& bytes : {std::string("\"a=1\"\n\"b=2\""), std::string("\"a=1\"\n")}) {
    DictionaryTable table(true);
    std::istringstream stream(bytes);
    LoadTextBlocks(table, stream, TextForm::kMultibyte, 4);
    // The load reads on until the input is used up, so eofbit and failbit end up set even when the
    // text closes with a line end.
    EXPECT_TRUE(stream.eof());
    EXPECT_TRUE(stream.fail());
    EXPECT_FALSE(stream.bad());
    // The texts are 11 and 6 bytes long, so the size tells the one with two entries from the one
    // with a single entry.
    EXPECT_EQ(table.EntryCount(), bytes.size() > 8 ? 2u : 1u);
  }
  // A failed stream gives nothing.
  DictionaryTable table(true);
  std::istringstream stream("\"a=1\"\n");
  // The stream holds a valid line, so the count of 0 below comes from the failed state and not
  // from empty input.
  stream.setstate(std::ios_base::failbit);
  LoadTextBlocks(table, stream, TextForm::kMultibyte);
  EXPECT_EQ(table.EntryCount(), 0u);
}

}  // namespace
}  // namespace varnel_private
