#include "dictionary/dictionary_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <streambuf>
#include <string>
#include <typeinfo>
#include <vector>

namespace varnel_private {
namespace {

// Every line until the end of input.
std::vector<std::u16string> ReadAll(DictionaryReader& reader) {
  // Each line is copied into a string at once, because the next ReadLine overwrites the reader's
  // buffer.
  std::vector<std::u16string> lines;
  while (const platform::utf16_char* line = reader.ReadLine()) {
    lines.emplace_back(line);
    // The copy stops at the first zero unit, so equal sizes also show that LineLength leaves out
    // the terminator.
    EXPECT_EQ(reader.LineLength(), lines.back().size());
    // Bounds the loop should a reader never report the end of input; the cases used here have far
    // fewer lines.
    if (lines.size() > 100) break;
  }
  return lines;
}

struct ReaderCase {
  const char* name;
  std::string bytes;
  // A reference is enough, as type_info objects live until the program ends.
  const std::type_info& type;
  std::vector<std::u16string> lines;
};

// The units as bytes in either byte order.
std::string Utf16(const std::u16string& units, bool big_endian) {
  std::string bytes;
  for (const char16_t u : units) {
    const auto low = static_cast<char>(u & 0xFF);
    const auto high = static_cast<char>(u >> 8);
    // U+2028 gives 20 28 in big-endian and 28 20 in little-endian order.
    bytes += big_endian ? high : low;
    bytes += big_endian ? low : high;
  }
  return bytes;
}

// Inputs with embedded zeros carry an explicit length, since a string built from a plain literal
// would stop at the first zero. Literals are split after \xFE where a letter such as A or b
// follows, because a hex escape would take it as another digit.
std::vector<ReaderCase> ReaderCases() {
  const std::type_info& le = typeid(UnicodeReader);
  const std::type_info& be = typeid(ByteSwapUnicodeReader);
  const std::type_info& mb = typeid(MultibyteReader);
  // CR and LF each end a line, so a CR LF pair yields an extra empty line. An input of one byte or
  // none leaves the stream failed while the mark is being looked for; it is then not rewound, so
  // the multibyte reader finds no lines, not even the single FE.
  return {
      {"utf16le",
       std::string("\xFF\xFE"
                   "A\0\n\0B\0",
                   8),
       le,
       {u"A", u"B"}},
      {"utf16be crlf", std::string("\xFE\xFF\0A\0\r\0\n\0B", 10), be, {u"A", u"", u"B"}},
      {"utf16 separators",
       std::string("\xFF\xFE"
                   "a\0\x28\x20"
                   "b\0\x29\x20"
                   "c\0",
                   12),
       le,
       {u"a", u"b", u"c"}},
      {"utf16 zero unit ends line",
       std::string("\xFF\xFE"
                   "a\0\0\0b\0",
                   8),
       le,
       {u"a", u"b"}},
      {"utf16 leading zero ends input", std::string("\xFF\xFE\0\0b\0", 6), le, {}},
      {"utf16 keeps later marks and surrogates",
       std::string("\xFF\xFE\xFF\xFE\x3D\xD8\x00\xDE", 8),
       le,
       {u"\uFEFF\U0001F600"}},
      {"utf16 odd trailing byte dropped",
       std::string("\xFF\xFE"
                   "a\0b",
                   5),
       le,
       {u"a"}},
      {"utf16 mark only", "\xFF\xFE", le, {}},
      {"multibyte crlf", "A\r\nB", mb, {u"A", u"", u"B"}},
      {"multibyte zero byte ends line", std::string("A\0B\n", 4), mb, {u"A", u"B"}},
      {"multibyte zero before a line ends input", std::string("\n\0A", 3), mb, {u""}},
      {"multibyte blank lines", "\n\nx", mb, {u"", u"", u"x"}},
      {"multibyte u2028 bytes are ansi", "\xE2\x80\xA8", mb, {u"\u00E2\u20AC\u00A8"}},
      {"multibyte e9 is e-acute", "caf\xE9", mb, {u"caf\u00E9"}},
      {"utf8 mark is ansi text", "\xEF\xBB\xBFk", mb, {u"\u00EF\u00BB\u00BFk"}},
      {"one byte fe", "\xFE", mb, {}},
      {"ff 41",
       "\xFF\x41",
       mb,
       {u"\u00FF"
        "A"}},
      {"empty", "", mb, {}},
      {"multibyte tab and vertical tab stay",
       "key\tvalue\x0B\x0C\x0Etext longer than a word\nnext",
       mb,
       {u"key\tvalue\x0B\x0C\x0Etext longer than a word", u"next"}},
      {"multibyte long lines",
       std::string(37, 'a') + "\r\n" + std::string(300, 'b') + std::string(1, '\0') + "cd",
       mb,
       {std::u16string(37, u'a'), u"", std::u16string(300, u'b'), u"cd"}},
      {"utf16le long lines",
       "\xFF\xFE" + Utf16(std::u16string(41, u'x') + u"\u2029\u00E9\u20AC\r\n" +
                              std::u16string(300, u'\u4E00'),
                          false),
       le,
       {std::u16string(41, u'x'), u"\u00E9\u20AC", u"", std::u16string(300, u'\u4E00')}},
      {"utf16be long lines",
       "\xFE\xFF" +
           Utf16(std::u16string(39, u'y') + u"\u2028a" + std::u16string(1, u'\0') + u"z", true),
       be,
       {std::u16string(39, u'y'), u"a", u"z"}},
  };
}

TEST(DictionaryReaderTest, LinesOfEachEncoding) {
  for (const ReaderCase& c : ReaderCases()) {
    SCOPED_TRACE(c.name);
    std::istringstream stream(c.bytes);
    std::unique_ptr<DictionaryReader> reader = CreateReader(stream);
    ASSERT_NE(reader, nullptr);
    const DictionaryReader& made = *reader;
    EXPECT_EQ(typeid(made), c.type);
    // The reader says its form itself.
    const TextForm form = c.type == typeid(MultibyteReader) ? TextForm::kMultibyte
                          : c.type == typeid(UnicodeReader) ? TextForm::kUtf16Little
                                                            : TextForm::kUtf16Big;
    EXPECT_EQ(reader->Form(), std::optional<TextForm>(form));
    EXPECT_EQ(ReadAll(*reader), c.lines);
  }
}

// Hands out its bytes `chunk` at a time, or with no get area at all (chunk
// 0: one byte per uflow), so that lines cross refills of the stream buffer.
class ChunkedBuffer : public std::streambuf {
 public:
  ChunkedBuffer(std::string bytes, std::size_t chunk) : bytes_(std::move(bytes)), chunk_(chunk) {}

 protected:
  // Makes the next window of at most chunk_ bytes, beginning where the last one was left. With
  // chunk 0 it returns the byte but sets no get area, so that each read has to come back through
  // uflow.
  int_type underflow() override {
    if (gptr() != nullptr && gptr() < egptr()) return traits_type::to_int_type(*gptr());
    // Must come before the setg below, which clears the pointers that Position computes from.
    start_ = Position();
    setg(nullptr, nullptr, nullptr);
    if (start_ >= bytes_.size()) return traits_type::eof();
    if (chunk_ != 0) {
      // The windows point straight into bytes_, which is not changed after construction, so bytes
      // already handed out stay readable after a refill.
      char* begin = &bytes_[start_];
      setg(begin, begin, begin + std::min(chunk_, bytes_.size() - start_));
    }
    return traits_type::to_int_type(bytes_[start_]);
  }
  // The base version calls underflow and then advances the get pointer. With chunk 0 there is no
  // get pointer to advance, so start_ is moved here instead.
  int_type uflow() override {
    if (chunk_ != 0) return std::streambuf::uflow();
    if (start_ >= bytes_.size()) return traits_type::eof();
    return traits_type::to_int_type(bytes_[start_++]);
  }
  // Serves tellg as well, which asks for offset 0 from the current place. Each successful call
  // drops the window and stores the absolute position in start_, so the next read refills from
  // there: with chunk 5 and three bytes taken from the first window, start_ becomes 3.
  pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode) override {
    const auto base = static_cast<off_type>(dir == std::ios_base::beg   ? 0
                                            : dir == std::ios_base::cur ? Position()
                                                                        : bytes_.size());
    // The position just past the last byte is valid; a refused seek leaves the window as it was.
    if (base + off < 0 || base + off > static_cast<off_type>(bytes_.size())) return pos_type(-1);
    start_ = static_cast<std::size_t>(base + off);
    setg(nullptr, nullptr, nullptr);
    return pos_type(base + off);
  }
  pos_type seekpos(pos_type pos, std::ios_base::openmode which) override {
    return seekoff(off_type(pos), std::ios_base::beg, which);
  }

 private:
  std::size_t Position() const {
    // Without a window start_ is itself the position; otherwise the bytes already taken from the
    // window are added.
    return gptr() == nullptr ? start_ : start_ + static_cast<std::size_t>(gptr() - eback());
  }

  std::string bytes_;
  std::size_t chunk_;
  std::size_t start_ = 0;  // where the get area begins
};

// 0 and 1 never offer two bytes at once, so UTF-16 units are put together byte by byte. Odd sizes
// such as 3 leave half a unit at the end of a window: after the two mark bytes one byte remains,
// and its partner comes with the refill. 64 holds many of the cases whole.
constexpr std::size_t kChunks[] = {0, 1, 2, 3, 5, 8, 64};

TEST(DictionaryReaderTest, LinesAcrossStreamBufferRefills) {
  for (const ReaderCase& c : ReaderCases()) {
    for (const std::size_t chunk : kChunks) {
      SCOPED_TRACE(std::string(c.name) + ", chunk " + std::to_string(chunk));
      // A fresh buffer and stream for every pair, since reading a case to its end leaves the
      // stream failed.
      ChunkedBuffer buffer(c.bytes, chunk);
      std::istream stream(&buffer);
      std::unique_ptr<DictionaryReader> reader = CreateReader(stream);
      const DictionaryReader& made = *reader;
      EXPECT_EQ(typeid(made), c.type);
      EXPECT_EQ(ReadAll(*reader), c.lines);
    }
  }
}

// UTF-16 lines are scanned four units at a time: a stop unit, or a unit
// close to one, at each place of a group, in either byte order.
TEST(DictionaryReaderTest, Utf16StopsAtEveryPlaceOfAGroup) {
  const char16_t stops[] = {u'\n', u'\r', 0x2028, 0x2029};
  // Units that a careless comparison could take for a stop: direct neighbours (000B, 000E, 2027,
  // 202A), byte-swapped line ends (0A00, 0D00), units sharing one byte with a separator (2128,
  // 2828), and values with the top bit set.
  const char16_t others[] = {0x000B, 0x000C, 0x000E, 0x0A00, 0x0D00, 0x2027, 0x202A,
                             0x2828, 0x2920, 0x2128, 0xA020, 0xFFFF, 0x8000, 0x200A};
  for (const bool big_endian : {false, true}) {
    // Places 0 to 8 cover two whole groups of four and the first place of a third.
    for (std::size_t place = 0; place < 9; ++place) {
      const std::u16string head(place, u'x');
      for (const char16_t stop : stops) {
        SCOPED_TRACE(std::to_string(place) + " " + std::to_string(stop) +
                     (big_endian ? " be" : ""));
        // The eight units after the stop keep its group full, so the stop is not left to a shorter
        // remainder at the end of the input.
        const std::u16string text = head + stop + u"yyyyyyyy";
        std::istringstream stream((big_endian ? std::string("\xFE\xFF") : std::string("\xFF\xFE")) +
                                  Utf16(text, big_endian));
        std::unique_ptr<DictionaryReader> reader = CreateReader(stream);
        // At place 0 the head is empty, yet an empty line is expected: only a zero unit at the
        // start of a line would end the input.
        EXPECT_EQ(ReadAll(*reader), (std::vector<std::u16string>{head, u"yyyyyyyy"}));
      }
      for (const char16_t other : others) {
        SCOPED_TRACE(std::to_string(place) + " " + std::to_string(other) +
                     (big_endian ? " be" : ""));
        const std::u16string text = head + other + u"yyyyyyyy";
        std::istringstream stream((big_endian ? std::string("\xFE\xFF") : std::string("\xFF\xFE")) +
                                  Utf16(text, big_endian));
        std::unique_ptr<DictionaryReader> reader = CreateReader(stream);
        EXPECT_EQ(ReadAll(*reader), (std::vector<std::u16string>{text}));
        // A unit close to a stop, then a stop in the same group.
        const std::u16string line = head + other;
        std::istringstream both((big_endian ? std::string("\xFE\xFF") : std::string("\xFF\xFE")) +
                                Utf16(line + u"\u2029yyyyyyyy", big_endian));
        reader = CreateReader(both);
        EXPECT_EQ(ReadAll(*reader), (std::vector<std::u16string>{line, u"yyyyyyyy"}));
      }
    }
  }
}

// Multibyte lines are scanned eight bytes at a time: bytes below 0x0E that
// end no line, then a line end, at each place of a word.
TEST(DictionaryReaderTest, MultibyteStopsAtEveryPlaceOfAWord) {
  for (std::size_t place = 0; place < 17; ++place) {
    for (const std::string& stop : {std::string("\n"), std::string("\r"), std::string(1, '\0')}) {
      SCOPED_TRACE(std::to_string(place) + " " + std::to_string(stop[0]));
      // The four control bytes come after the x's, so the stop lies at offset place + 4. Offsets 4
      // to 20 reach each position of an eight-byte word at least twice.
      const std::string head = std::string(place, 'x') + "\t\x01\x0B\x0C";
      std::istringstream stream(head + stop + "yyyyyyyyy");
      std::unique_ptr<DictionaryReader> reader = CreateReader(stream);
      std::u16string wide;
      // All these bytes are ASCII, so widening each one gives the unit that the code page
      // conversion yields.
      for (const char c : head) wide += static_cast<char16_t>(c);
      // The head is never empty, so the zero byte too ends just the line and the second line is
      // still read.
      EXPECT_EQ(ReadAll(*reader), (std::vector<std::u16string>{wide, u"yyyyyyyyy"}));
    }
  }
}

// Where the stream stands after each line, and its state at the end: what
// reading byte by byte leaves.
TEST(DictionaryReaderTest, ReadLineTakesNoByteBeyondItsLine) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::streamoff> positions;  // after each line but the last
  };
  // Positions count the mark: in the utf16le case 2 + 3 units x 2 = 8, and three more units give
  // 14. In the first case CR ends a line at 6, and the LF after it ends an empty one at 7.
  const Case cases[] = {
      {"multibyte", std::string("ab\ncd\r\nx\0ef", 11), {3, 6, 7, 9}},
      {"multibyte zero ends a line", std::string("ab\0cd", 5), {3}},
      {"utf16le", "\xFF\xFE" + Utf16(u"ab\ncd\u2028ef", false), {8, 14}},
      {"utf16be", "\xFE\xFF" + Utf16(u"ab\rcd", true), {8}},
  };
  for (const Case& c : cases) {
    for (std::size_t chunk : kChunks) {
      SCOPED_TRACE(std::string(c.name) + ", chunk " + std::to_string(chunk));
      ChunkedBuffer buffer(c.bytes, chunk);
      std::istream stream(&buffer);
      std::unique_ptr<DictionaryReader> reader = CreateReader(stream);
      for (const std::streamoff position : c.positions) {
        ASSERT_NE(reader->ReadLine(), nullptr);
        // Checked before tellg, which returns -1 on a failed stream.
        EXPECT_TRUE(stream.good());
        EXPECT_EQ(stream.tellg(), position);
      }
      EXPECT_NE(reader->ReadLine(), nullptr);  // the last line, ended by the input
      // Looking for a line end that never comes runs into the end of the input, which sets eofbit
      // and failbit although the line itself was delivered. The call after it finds the stream not
      // ready and returns null.
      EXPECT_TRUE(stream.eof());
      EXPECT_TRUE(stream.fail());
      EXPECT_FALSE(stream.bad());
      EXPECT_EQ(reader->ReadLine(), nullptr);
    }
  }
}

// A reader of its own: ReadLine goes through its ReadUnit, as its form says.
class UpperCaseReader : public UnicodeReader {
 public:
  using UnicodeReader::UnicodeReader;
  std::optional<TextForm> Form() const noexcept override { return std::nullopt; }
  bool ReadUnit(platform::utf16_char& unit) override {
    const bool end = UnicodeReader::ReadUnit(unit);
    if (!end && unit >= u'a' && unit <= u'z') unit = static_cast<platform::utf16_char>(unit - 32);
    return end;
  }
};

TEST(DictionaryReaderTest, DerivedReaderReadsThroughItsReadUnit) {
  // No mark here: the reader is constructed directly, and without CreateReader a mark would be
  // read as the first unit of the text.
  std::istringstream stream(Utf16(u"ab\ncd", false));
  UpperCaseReader reader(stream);
  EXPECT_EQ(ReadAll(reader), (std::vector<std::u16string>{u"AB", u"CD"}));
}

TEST(DictionaryReaderTest, MarkLeavesStreamAfterItOtherwiseRewound) {
  std::istringstream marked(std::string("\xFF\xFExy", 4));
  // The returned reader is destroyed at once; the stream is not owned by it and can still be asked
  // for its position.
  CreateReader(marked);
  EXPECT_EQ(marked.tellg(), 2);
  std::istringstream plain("xyz");
  CreateReader(plain);
  EXPECT_EQ(plain.tellg(), 0);
}

TEST(DictionaryReaderTest, FailedStreamDeliversNothing) {
  std::istringstream stream("abc");
  // With failbit set no mark bytes are read and the stream is not rewound, so the choice falls to
  // the multibyte reader, which returns null although "abc" is still unread.
  stream.setstate(std::ios_base::failbit);
  std::unique_ptr<DictionaryReader> reader = CreateReader(stream);
  const DictionaryReader& made = *reader;
  EXPECT_EQ(typeid(made), typeid(MultibyteReader));
  EXPECT_EQ(reader->ReadLine(), nullptr);
}

TEST(DictionaryReaderTest, ReadBytesStopsAtEndOfStream) {
  std::istringstream stream("ab");
  char buffer[4] = {};
  std::uint32_t count = 4;
  // The third byte is the one not delivered; asking for it sets eofbit and failbit, so the second
  // call stores nothing.
  DictionaryReader::ReadBytes(stream, buffer, count);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(std::string(buffer, 2), "ab");
  EXPECT_TRUE(stream.eof());
  EXPECT_TRUE(stream.fail());
  count = 4;
  DictionaryReader::ReadBytes(stream, buffer, count);
  EXPECT_EQ(count, 0u);
}

TEST(DictionaryReaderTest, LongLineGrowsTheLineBufferAndIsReused) {
  const std::string long_line(1000, 'x');
  std::istringstream stream(long_line + "\nshort\n");
  std::unique_ptr<DictionaryReader> reader = CreateReader(stream);
  const platform::utf16_char* first = reader->ReadLine();
  ASSERT_NE(first, nullptr);
  // Compared before the next ReadLine, which writes "short" over the same memory.
  EXPECT_EQ(std::u16string(first), std::u16string(1000, u'x'));
  const platform::utf16_char* second = reader->ReadLine();
  EXPECT_EQ(std::u16string(second), u"short");
  EXPECT_EQ(first, second);  // the same, already grown buffer
}

TEST(DictionaryReaderTest, LongUtf16LineIsWhole) {
  std::string bytes = "\xFE\xFF";
  // Big-endian y is 00 79. No line end follows, so the end of the input has to close the line.
  for (int i = 0; i < 1000; ++i) bytes += std::string("\0y", 2);
  std::istringstream stream(bytes);
  std::unique_ptr<DictionaryReader> reader = CreateReader(stream);
  EXPECT_EQ(ReadAll(*reader), std::vector<std::u16string>{std::u16string(1000, u'y')});
}

}  // namespace
}  // namespace varnel_private
