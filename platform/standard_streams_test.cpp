#include "platform/standard_streams.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

// A console write never gets half a character: the buffer holds back an
// unfinished UTF-8 sequence at its end.
TEST(StandardStreamsTest, CompletePrefixHoldsBackOnlyAnUnfinishedSequence) {
  struct Case {
    std::string text;
    std::size_t complete;
  };
  const Case cases[] = {
      {"", 0},
      {"abc", 3},
      {"besch\xC3\xA4", 7},
      {"besch\xC3", 5},          // two-byte sequence, one byte so far
      {"x\xE2\x80", 1},          // three-byte sequence, two so far
      {"x\xE2\x80\xA6", 4},      // complete
      {"x\xF0\x9F\x98", 1},      // four-byte sequence, three so far
      {"x\xF0\x9F\x98\x80", 5},  // complete
      {"\x80\x80\x80\x80", 4},   // no lead byte: not UTF-8, passed on
      {"a\xC3\xA4\xE2", 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StandardStreamBuffer::CompletePrefix(c.text.data(), c.text.size()), c.complete)
        << c.text;
  }
}

}  // namespace
}  // namespace platform
