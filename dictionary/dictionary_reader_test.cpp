#include "dictionary/dictionary_reader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace varnel_private {
namespace {

// Every line until the end of input.
std::vector<std::u16string> ReadAll(DictionaryReader& reader) {
  std::vector<std::u16string> lines;
  while (const platform::utf16_char* line = reader.ReadLine()) {
    lines.emplace_back(line);
    EXPECT_EQ(reader.LineLength(), lines.back().size());
    if (lines.size() > 100) break;
  }
  return lines;
}

struct ReaderCase {
  const char* name;
  std::string bytes;
  const std::type_info& type;
  std::vector<std::u16string> lines;
};

TEST(DictionaryReaderTest, LinesOfEachEncoding) {
  const std::type_info& le = typeid(UnicodeReader);
  const std::type_info& be = typeid(ByteSwapUnicodeReader);
  const std::type_info& mb = typeid(MultibyteReader);
  const ReaderCase cases[] = {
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
  };
  for (const ReaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::istringstream stream(c.bytes);
    std::unique_ptr<DictionaryReader> reader = CreateReader(stream);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(typeid(*reader), c.type);
    EXPECT_EQ(ReadAll(*reader), c.lines);
  }
}

TEST(DictionaryReaderTest, MarkLeavesStreamAfterItOtherwiseRewound) {
  std::istringstream marked(std::string("\xFF\xFExy", 4));
  CreateReader(marked);
  EXPECT_EQ(marked.tellg(), 2);
  std::istringstream plain("xyz");
  CreateReader(plain);
  EXPECT_EQ(plain.tellg(), 0);
}

TEST(DictionaryReaderTest, FailedStreamDeliversNothing) {
  std::istringstream stream("abc");
  stream.setstate(std::ios_base::failbit);
  std::unique_ptr<DictionaryReader> reader = CreateReader(stream);
  EXPECT_EQ(typeid(*reader), typeid(MultibyteReader));
  EXPECT_EQ(reader->ReadLine(), nullptr);
}

TEST(DictionaryReaderTest, ReadBytesStopsAtEndOfStream) {
  std::istringstream stream("ab");
  char buffer[4] = {};
  std::uint32_t count = 4;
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
  EXPECT_EQ(std::u16string(first), std::u16string(1000, u'x'));
  const platform::utf16_char* second = reader->ReadLine();
  EXPECT_EQ(std::u16string(second), u"short");
  EXPECT_EQ(first, second);  // the same, already grown buffer
}

TEST(DictionaryReaderTest, LongUtf16LineIsWhole) {
  std::string bytes = "\xFE\xFF";
  for (int i = 0; i < 1000; ++i) bytes += std::string("\0y", 2);
  std::istringstream stream(bytes);
  std::unique_ptr<DictionaryReader> reader = CreateReader(stream);
  EXPECT_EQ(ReadAll(*reader), std::vector<std::u16string>{std::u16string(1000, u'y')});
}

}  // namespace
}  // namespace varnel_private
