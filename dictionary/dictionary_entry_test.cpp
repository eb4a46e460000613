/*
 * Checks what a key/value entry writes in text, raw, multibyte and big-endian form, comparing both
 * the bytes in a string stream and the returned count. Entries are built from a borrowed key
 * probe, so the tests also cover what an entry keeps once that probe's bytes change.
 */
#include "dictionary/dictionary_entry.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace varnel_private {
namespace {

std::string Utf16Le(const std::u16string& s) {
  std::string out;
  // Low byte first whatever the host's order: U+00E9 becomes E9 00.
  for (char16_t c : s) {
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>(c >> 8));
  }
  return out;
}

DictionaryEntry Entry(const std::string& key, const std::u16string& value) {
  const ByteRunKey k(key.data(), static_cast<std::uint32_t>(key.size()), false);
  return DictionaryEntry(k, ValueRef(value.data(), static_cast<std::uint32_t>(value.size())));
}

// The value as the text form's writer spells it: backslashes are escaped
// too, so that the line reads back as the value.
TEST(DictionaryEntryTest, TextFormEscapesAndEndsTheLine) {
  std::ostringstream out;
  Entry("k", u"a\nb\"c\\d\r").Write(out, false, nullptr);
  EXPECT_EQ(out.str(), Utf16Le(u"\"k=a\\nb\\\"c\\\\d\\r\"\r\n"));
}

TEST(DictionaryEntryTest, RawFormsReturnWhatTheyWrote) {
  const DictionaryEntry entry = Entry("key", u"\u00e9x");
  std::ostringstream raw;
  EXPECT_EQ(entry.Write(raw, true, nullptr), 3u + 4u);
  EXPECT_EQ(raw.str(), "key" + Utf16Le(u"\u00e9x"));

  const std::int32_t utf8 = 1;
  std::ostringstream narrow;
  // U+00E9 takes two bytes in UTF-8 and x one, hence 3.
  EXPECT_EQ(entry.WriteValuePart(narrow, true, &utf8, ByteOrder::kLittleEndian), 3u);
  EXPECT_EQ(narrow.str(), "\xC3\xA9x");

  std::ostringstream big;
  // The selector is passed here too, but big-endian output ignores it: two units give four bytes.
  EXPECT_EQ(entry.WriteValuePart(big, true, &utf8, ByteOrder::kBigEndian), 4u);
  EXPECT_EQ(big.str(), std::string("\0\xE9\0x", 4));

  std::ostringstream key_only;
  EXPECT_EQ(entry.WriteKeyPart(key_only, true, nullptr), 3u);
  EXPECT_EQ(key_only.str(), "key");
}

TEST(DictionaryEntryTest, SurvivesItsProbeAndSharesItsValue) {
  std::string bytes = "probe";
  ValueRef value(u"v", 1);
  DictionaryEntry entry(ByteRunKey(bytes.data(), 5, false), value);
  // Overwrites the bytes the probe pointed at; an entry that merely borrowed them would now
  // compare as "xxxxx".
  bytes.assign("xxxxx");
  EXPECT_TRUE(entry.Equals(ByteRunKey("probe", 5, false)));
  EXPECT_TRUE(entry.Value().SharesBufferWith(value));
  EXPECT_EQ(entry.Hash(1021), ByteRunKey("probe", 5, false).Hash(1021));
}

}  // namespace
}  // namespace varnel_private
