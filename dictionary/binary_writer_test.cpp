/*
 * Checks that files written by WriteBinaryDictionary load back through LoadBinaryDictionary with
 * the same entries. Each file is made in memory in a string stream, from a table or from a list of
 * entries, then loaded into a second table and compared by CollectEntries or by look-ups. The last
 * test covers input that must be refused with the stream left untouched.
 */
#include "dictionary/binary_writer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "dictionary/binary_loader.h"

namespace varnel_private {
namespace {

// Gives a missing key a visible marker, since an empty text is a valid stored value, as key3 shows
// below.
std::u16string Get(DictionaryTable& table, const std::string& key) {
  const auto v = table.Lookup(key.data(), static_cast<std::uint32_t>(key.size()));
  return v ? std::u16string(v->Data(), v->CharCount()) : u"<absent>";
}

TEST(BinaryWriterTest, RoundTripInEitherByteOrder) {
  DictionaryTable source(true);
  for (int i = 0; i < 250; ++i) {
    const std::string key = "key" + std::to_string(i);
    // Values run from 3 to 9 units, and a unit such as 0x20AC reads differently with its bytes
    // exchanged, so a byte order mistake shows up.
    const std::u16string value =
        u"v\u00e9\u20ac" + std::u16string(static_cast<std::size_t>(i % 7), u'x');
    ASSERT_TRUE(source.AddEntry(key.data(), static_cast<std::uint32_t>(key.size()), value.data(),
                                static_cast<std::uint32_t>(value.size())));
  }
  // Gives the existing key3 an empty value and an extra text of four bytes; the entry count stays
  // at 250.
  source.Blocks().Add(reinterpret_cast<const unsigned char*>("key3"), 4, nullptr, 0,
                      reinterpret_cast<const unsigned char*>("e\0x\0"), 4);
  const auto expected = CollectEntries(source);
  for (const ByteOrder order : {ByteOrder::kLittleEndian, ByteOrder::kBigEndian}) {
    std::ostringstream out;
    BinaryWriteOptions options;
    options.order = order;
    options.header_text = "round trip";
    ASSERT_TRUE(WriteBinaryDictionary(out, source, options));
    std::istringstream in(out.str());
    DictionaryTable loaded(false);
    LoadBinaryDictionary(in, loaded);
    EXPECT_TRUE(loaded.IsLoaded());
    EXPECT_TRUE(loaded.IsBlockMode());
    EXPECT_STREQ(loaded.HeaderText(), "round trip");
    EXPECT_EQ(loaded.EntryCount(), 250u);
    const auto back = CollectEntries(loaded);
    ASSERT_EQ(back.size(), expected.size());
    for (std::size_t i = 0; i < back.size(); ++i) {
      EXPECT_EQ(back[i].key, expected[i].key);
      EXPECT_EQ(back[i].value, expected[i].value);
      EXPECT_EQ(back[i].extra, expected[i].extra);
    }
    EXPECT_EQ(Get(loaded, "key3"), u"");
    EXPECT_EQ(Get(loaded, "key249"), Get(source, "key249"));
  }
}

TEST(BinaryWriterTest, NodeTableAndLastValueWins) {
  DictionaryTable source(false);
  source.AddEntry("a", 1, u"A", 1);
  std::vector<BinaryEntry> entries = CollectEntries(source);
  // The key "a" is now listed twice, so three entries must load as two.
  entries.push_back({"a", u"again", std::nullopt});
  entries.push_back({"b", u"B", std::nullopt});
  std::ostringstream out;
  ASSERT_TRUE(WriteBinaryDictionary(out, entries));
  std::istringstream in(out.str());
  DictionaryTable loaded(true);
  LoadBinaryDictionary(in, loaded);
  EXPECT_EQ(loaded.EntryCount(), 2u);
  EXPECT_EQ(Get(loaded, "a"), u"again");
  EXPECT_EQ(Get(loaded, "b"), u"B");
}

TEST(BinaryWriterTest, RefusesWhatCannotLoadBack) {
  // Each case has one fault: an empty key, a key one byte over 65535, and a value and an extra
  // text of 32768 units, which are 65536 bytes.
  const std::vector<std::vector<BinaryEntry>> cases = {
      {{"", u"empty key", std::nullopt}},
      {{std::string(65536, 'k'), u"v", std::nullopt}},
      {{"k", std::u16string(32768, u'v'), std::nullopt}},
      {{"k", u"v", std::u16string(32768, u'e')}},
  };
  for (const auto& entries : cases) {
    std::ostringstream out;
    EXPECT_FALSE(WriteBinaryDictionary(out, entries));
    EXPECT_TRUE(out.str().empty());
  }
}

}  // namespace
}  // namespace varnel_private
