/*
 * Drives InputBound as a reader does, with a buffer that grows piece by piece, and checks where
 * the input ends or which line is refused. One helper runs the whole read and reduces it to an
 * outcome, and three table tests use it. Dictionary rows run with several piece sizes, since the
 * result must not depend on where a read breaks.
 */
#include "tools/vexword/input_bound.h"

#include <gtest/gtest.h>

#include <string>

#include "dictionary/binary_loader.h"

namespace vexword {
namespace {

constexpr std::size_t kMost = InputBound::kMostBytes;

struct Outcome {
  bool refused = false;
  std::size_t end = 0;  // when not refused
  std::string refusal;
};

// Feeds `bytes` in pieces of `piece` bytes, as a file is read.
Outcome Bound(InputKind kind, const std::string& bytes, std::size_t piece) {
  InputBound bound(kind);
  std::string read;
  for (std::size_t at = 0;;) {
    const std::size_t n = std::min(piece, bytes.size() - at);
    read.append(bytes, at, n);
    at += n;
    // Scan keeps offsets from its earlier calls, so it gets the whole buffer each time. With the
    // last piece at_end is true and kMore becomes kEnds, so the loop comes to a return; a `piece`
    // of 0 would never advance.
    const InputBound::Verdict verdict = bound.Scan(read, at == bytes.size());
    if (verdict == InputBound::Verdict::kRefused) return {true, 0, bound.Refusal("f")};
    if (verdict == InputBound::Verdict::kEnds) return {false, bound.End(), ""};
  }
}

std::string Utf16(const std::u16string& text, bool big = false) {
  std::string out;
  for (const char16_t c : text) {
    const char low = static_cast<char>(c & 0xFF);
    const char high = static_cast<char>(c >> 8);
    out += big ? std::string{high, low} : std::string{low, high};
  }
  return out;
}

// The end is the zero's offset plus two units. A first line of 10 bytes puts the zero at offset 10
// and the end at 12; in UTF-16, six bytes before the zero give 6 + 2 + 2 = 10. A zero further
// along a line only ends that line, and one that is the last byte has no unit after it to keep.
TEST(InputBoundTest, TextDictionaryEndsAtAZeroThatStartsALine) {
  const std::string binary =
      std::string(varnel_private::kBinarySignature, varnel_private::kBinarySignatureLength) +
      std::string("\x02\x07\x00\x01", 4) + std::string(100, '\0');
  const struct {
    const char* what;
    std::string bytes;
    std::size_t end;  // the zero and one unit after it stay
  } cases[] = {
      {"no zero", "\"$$$/a=1\"\r\n\"$$$/b=2\"", 20},
      {"zero after a line break", std::string("\"$$$/a=1\"\n\0\"$$$/b=2\"\n", 22), 12},
      {"zero after CR LF", std::string("a\r\n\0bc", 6), 5},
      {"zero that ends a line", std::string("a\0b\n", 4), 4},
      {"zero at the very start", std::string("\0\0\0\0", 4), 2},
      {"zero as the last byte", std::string("a\n\0", 3), 3},
      {"UTF-16, zero unit after a break", Utf16(u"\uFEFFa\n") + std::string(4, '\0') + "x", 10},
      {"UTF-16, zero bytes within units", Utf16(u"\uFEFF\u0100\n\u0200"), 8},
      {"UTF-16 big-endian, after U+2028",
       Utf16(u"\uFEFFa\u2028", true) + std::string(2, '\0') + Utf16(u"b", true), 10},
      {"binary form: zeros are data", binary, binary.size()},
  };
  for (const auto& c : cases) {
    // Pieces of 1 and 3 bytes split UTF-16 units and part the zero from the unit kept after it, so
    // Scan has to wait for more bytes.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{4096}}) {
      const Outcome outcome = Bound(InputKind::kDictionary, c.bytes, piece);
      EXPECT_FALSE(outcome.refused) << c.what << ", pieces of " << piece;
      EXPECT_EQ(outcome.end, c.end) << c.what << ", pieces of " << piece;
    }
  }
}

// The bound is inclusive: kMost bytes pass and one more is refused, with or without a line break
// after it. The UTF-16 mark counts toward the first line, hence kMost - 2 bytes behind it.
TEST(InputBoundTest, LineLongerThanAnyEntryIsRefused) {
  const std::string longest(kMost, 'x');
  const struct {
    const char* what;
    std::string bytes;
    bool refused;
    std::uint32_t line;
  } cases[] = {
      {"the longest line kept", "a\r\n" + longest + "\n", false, 0},
      {"one byte more, ended", "a\r\nb\n" + longest + "x\n", true, 3},
      {"one byte more, never ended", "a\n" + longest + "x", true, 2},
      {"a zero splits it", longest + std::string(1, '\0') + longest, false, 0},
      {"UTF-16: the longest line", Utf16(u"\uFEFF") + std::string(kMost - 2, 'y'), false, 0},
      {"UTF-16: one unit more", Utf16(u"\uFEFF\n") + std::string(kMost + 2, 'y'), true, 2},
  };
  for (const auto& c : cases) {
    for (const std::size_t piece : {std::size_t{7}, std::size_t{65536}}) {
      const Outcome outcome = Bound(InputKind::kDictionary, c.bytes, piece);
      EXPECT_EQ(outcome.refused, c.refused) << c.what;
      if (c.refused) {
        EXPECT_EQ(outcome.refusal, "vexword: f:" + std::to_string(c.line) +
                                       ": the line goes on past " + std::to_string(kMost) +
                                       " bytes, more than any entry can hold; nothing read\n")
            << c.what;
      } else {
        EXPECT_EQ(outcome.end, c.bytes.size()) << c.what;
      }
    }
  }
}

TEST(InputBoundTest, PoStringLongerThanAnyEntryIsRefused) {
  const std::string head = "msgid \"\"\nmsgstr \"\"\n\nmsgid \"/k\"\n";
  // Continuation lines of 80 bytes.
  const auto lines = [](std::size_t bytes) {
    // A line is 1 + 77 + 1 + 1 bytes, and the total is rounded down to whole lines: 200 gives 160.
    std::string out;
    while (out.size() + 80 <= bytes) out += "\"" + std::string(77, 'y') + "\"\n";
    return out;
  };
  const std::string half = lines(kMost / 2);
  const struct {
    const char* what;
    std::string bytes;
    bool refused;
    std::uint32_t line;
  } cases[] = {
      {"strings of half the bound each",
       head + "msgstr \"\"\n" + half + "msgid \"/l\"\n" + half + "msgstr \"\"\n" + half, false, 0},
      {"comments and blank lines between: one string",
       head + "msgstr \"\"\n" + half + "\n# note\n" + half + half, true, 5},
      {"one line", head + "msgstr \"" + std::string(kMost, 'y') + "\"\n", true, 5},
      {"no line break at all", std::string(kMost + 1, '\0'), true, 1},
  };
  for (const auto& c : cases) {
    const Outcome outcome = Bound(InputKind::kPo, c.bytes, 4096);
    EXPECT_EQ(outcome.refused, c.refused) << c.what;
    if (c.refused) {
      EXPECT_NE(outcome.refusal.find("f:" + std::to_string(c.line) + ": the string goes on past"),
                std::string::npos)
          << c.what << ": " << outcome.refusal;
    } else {
      EXPECT_EQ(outcome.end, c.bytes.size()) << c.what;
    }
  }
}

}  // namespace
}  // namespace vexword
