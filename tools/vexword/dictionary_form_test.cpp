/*
 * Pins the path from raw bytes through DetectForm to the wording of DescribeForm with one table,
 * so a change in the detection or in the text shows up here.
 */
#include "tools/vexword/dictionary_form.h"

#include <gtest/gtest.h>

namespace vexword {
namespace {

const std::string kSig = "Vexword Binary Format";

TEST(DictionaryFormTest, DescribesEveryForm) {
  struct Case {
    std::string bytes;
    std::string description;
  };
  // Version bytes that contain zeros are given an explicit length, because a plain literal ends at
  // its first zero. In the last row the two mark bytes push the signature along, so the version
  // offsets 21 and 22 hold its final "a" and "t", which read as 97 and 116.
  const Case cases[] = {
      {"", "text, ANSI code page"},
      {"\"$$$/a=b\"", "text, ANSI code page"},
      {"\xEF\xBB\xBF\"$$$/a=b\"",
       "text, ANSI code page (the UTF-8 byte-order mark is not recognised)"},
      {"\xFF\xFE\"\0", "text, UTF-16 little-endian"},
      {"\xFE\xFF\0\"", "text, UTF-16 big-endian"},
      {"\xFF", "text, ANSI code page"},
      {kSig + std::string("\x01\x00\x00", 3), "binary, version 1.0, little-endian"},
      {kSig + std::string("\x01\x05\x01", 3), "binary, version 1.5, little-endian"},
      {kSig + std::string("\x02\x00\x00", 3), "binary, version 2.0, little-endian"},
      {kSig + std::string("\x02\x07\x00\x00", 4), "binary, version 2.7, little-endian"},
      {kSig + std::string("\x02\x07\x00\x01", 4), "binary, version 2.7, big-endian"},
      {kSig + std::string("\x02\x07\x00\x03", 4), "binary, version 2.7, big-endian"},
      {kSig + std::string("\x03\x00\x00", 3), "binary, unknown version 3.0 (loads nothing)"},
      {kSig + std::string("\x01\x02\x00", 3), "binary, unknown version 1.2 (loads nothing)"},
      {kSig + std::string("\x02\x07\x00", 3), "binary, header cut short"},
      {kSig, "binary, header cut short"},
      {"vexword Binary Format\x02\x07\x00\x00", "text, ANSI code page"},
      // The signature after a UTF-16 mark still goes to the binary loader.
      {"\xFF\xFE" + kSig + std::string("\x02\x07", 2),
       "binary, unknown version 97.116 (loads nothing)"},
  };
  for (const Case& c : cases) {
    // The input is printed on failure because the rows have no names.
    EXPECT_EQ(DescribeForm(DetectForm(c.bytes)), c.description) << c.bytes;
  }
}

}  // namespace
}  // namespace vexword
