/*
 * Checks value decoding against tables of input and expected text, through a helper that turns
 * each decoded value back into a string. Escapes are decoded before entities, so some rows pin how
 * the output of the first pass looks to the second. Further tests walk the entity table row by
 * row, shift the same inputs through the scan for plain text, and compare the reported literal
 * sequences with what decoding really leaves in place.
 */
#include "dictionary/value_decoding.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "dictionary/character_entities.h"

namespace varnel_private {
namespace {

// Builds the result from pointer and count, so a decoded zero unit, as from "#{0}", is kept
// instead of ending the string.
std::u16string Decode(const std::u16string& text) {
  const ValueRef value = DecodeValue(text.data(), static_cast<std::uint32_t>(text.size()));
  return std::u16string(value.Data(), value.CharCount());
}

struct DecodeCase {
  std::u16string in;
  std::u16string out;
};

// An unknown pair is copied whole and reading goes on after both units. In backslash, caret, Q the
// caret is used up as the follower, so Q is plain text and no quotation mark appears.
TEST(ValueDecodingTest, Escapes) {
  const DecodeCase cases[] = {
      {u"say \\\"hi\\\"", u"say \"hi\""},
      {u"a\\\\b", u"a\\b"},
      {u"a\\qb", u"a\\qb"},
      {u"a\\nb\\rc\\td\\be", u"a\nb\rc\td\be"},
      {u"^[Hi^]", u"\u201CHi\u201D"},
      {u"90^D", u"90\u00B0"},
      {u"^^", u"^"},
      {u"^x", u"^x"},
      {u"^q", u"^q"},
      {u"^Q^{^}^C^R^T^B^#^!^I^S^n^r",
       u"\"\u2018\u2019\u00A9\u00AE\u2122\u2022\u2318\u00AC\u2206\u2211\n\r"},
      {u"\\^Q", u"\\^Q"},  // a follower never starts an escape
      {u"^\\n", u"^\\n"},
      {u"end\\", u"end\\"},
      {u"end^", u"end^"},
      {u"\\t\\", u"\t\\"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(Decode(cases[i].in), cases[i].out) << "row " << i;
  }
}

// A replacement is not read again: "#{U+23}{amp}" gives "#" and goes on at "{amp}", which has no
// "#" of its own. At most four hex digits are taken, so "#{U+1F600}" stops at 1F60, finds "0"
// instead of "}" and stays text.
TEST(ValueDecodingTest, Entities) {
  const DecodeCase cases[] = {
      {u"a#{amp}b", u"a&b"},
      {u"x#{endl}y", u"x\r\ny"},
      {u"#{nbsp}", u"\u00A0"},
      {u"#{tab}#{cr}#{lf}", u"\t\r\n"},
      {u"#{yuml}#{euro}#{Dagger}", u"\u00FF\u20AC\u2021"},
      {u"#{U+20AC}", u"\u20AC"},
      {u"#{u20ac}", u"\u20AC"},
      {u"#{20AC}", u"\u20AC"},
      {u"#{e9}", u"\u00E9"},
      {u"#{ab}", u"\u00AB"},
      {u"#{Amp}", u"#{Amp}"},
      {u"#{U+1F600}", u"#{U+1F600}"},
      {u"#{nbsp", u"#{nbsp"},
      {u"#{}x", u"#{}x"},
      {u"#{u}", u"#{u}"},
      {u"#{U+}", u"#{U+}"},
      {u"#{U+23}{amp}", u"#{amp}"},
      {u"\\#{amp}", u"\\&"},
      {u"##{lt}", u"#<"},
      {u"#{a}", u"\u000A"},  // "a" begins no name: a hex digit
      {u"#{", u"#{"},
      {u"#{x", u"#{x"},
      {u"#{0}", std::u16string(1, u'\0')},
      {u"#{notin}", u"#{notin}"},  // "not" begins it but no "}" follows
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(Decode(cases[i].in), cases[i].out) << "row " << i;
  }
}

// Also guards the table's order: the decoder gives up at the first name that begins the text but
// is not followed by "}", so a name placed before a longer one that starts with it would make the
// longer one undecodable.
TEST(ValueDecodingTest, EveryEntityRowDecodes) {
  ASSERT_EQ(kCharacterEntities.size(), 132u);
  std::set<std::string_view> names;
  for (std::size_t i = 0; i < kCharacterEntities.size(); ++i) {
    const CharacterEntity& e = kCharacterEntities[i];
    names.insert(e.name);
    std::u16string text = u"#{";
    for (char c : e.name) text.push_back(static_cast<char16_t>(c));
    text += u"}";
    EXPECT_EQ(Decode(text), std::u16string(e.replacement)) << e.name;
    // The ISO 8859-1 rows run through U+00A0..U+00FF in order.
    if (i >= 4 && i < 100) {
      // Row 4 is 0xA0 and row 99 is 0xA0 + 95 = 0xFF.
      EXPECT_EQ(e.replacement[0], 0xA0 + (i - 4)) << e.name;
    }
  }
  // The set drops duplicates, so a repeated name would make it smaller than the table.
  EXPECT_EQ(names.size(), 132u);
}

// Plain text before, between and after escapes and entities, at every
// offset within a scan of four units.
TEST(ValueDecodingTest, PlainTextAroundEscapesAndEntities) {
  const DecodeCase cases[] = {
      {u"plain text without anything to decode", u"plain text without anything to decode"},
      {u"\\n", u"\n"},
      {u"^D", u"\u00B0"},
      {u"#{lt}", u"<"},
      {u"#", u"#"},
      {u"^n#{gt}", u"\n>"},
      {u"#{amp}\\t", u"&\t"},
      {u"x\\", u"x\\"},
      {u"]_\u015C\u015E\u5C5E\u0123", u"]_\u015C\u015E\u5C5E\u0123"},  // near escape leads
  };
  // Starts small and is kept across all rows, so it has to grow, and a short result after a longer
  // one must not show old units.
  WideBuffer reused(4);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // Moves the first special unit through all four lanes of a word, while the tail decides
    // whether a whole word is left to load. With "^D" after five units, a tail of one makes eight
    // units and the second word holds the caret; with no tail the last three units are scanned
    // singly.
    for (std::size_t before = 0; before < 10; ++before) {
      for (const std::size_t after : {0u, 1u, 7u}) {
        const std::u16string head(before, u'a');
        const std::u16string tail(after, u'z');
        const std::u16string in = head + cases[i].in + tail;
        const std::u16string out = head + cases[i].out + tail;
        EXPECT_EQ(Decode(in), out) << "row " << i << ", " << before << " before, " << after;
        DecodeValueInto(in.data(), static_cast<std::uint32_t>(in.size()), reused);
        EXPECT_EQ(std::u16string(reused.Data(), reused.Length()), out) << "row " << i;
      }
    }
  }
}

// No units give an empty value, whereas "#{}" is below the four-unit minimum for an entity and is
// copied.
TEST(ValueDecodingTest, EmptyValue) {
  EXPECT_TRUE(DecodeValue(u"", 0).IsEmpty());
  EXPECT_EQ(Decode(u"#{}"), u"#{}");
}

}  // namespace
}  // namespace varnel_private

namespace varnel_private {
namespace {

// The sequences reported are exactly those the decoding leaves in the text.
TEST(ValueDecodingTest, LiteralSequencesAreWhatDecodingCopies) {
  using Kind = LiteralSequence::Kind;
  struct Case {
    std::u16string value;
    std::vector<std::pair<Kind, std::u16string>> expected;
  };
  // Expected sequences stand in pass order, escapes before entities, not by position in the value.
  // A doubled backslash or caret counts as decoded and is not reported.
  const std::vector<Case> cases = {
      {u"plain #{amp} ^[x^] \\\\ ^^ \\\" #{U+20AC} #{e9} #{U+23}{amp}", {}},
      {u"a\\qb ^x", {{Kind::kUnknownEscape, u"\\q"}, {Kind::kUnknownEscape, u"^x"}}},
      {u"end^", {{Kind::kTrailingEscape, u"^"}}},
      {u"#{}x", {{Kind::kEntityUnknown, u"#{}"}}},
      {u"x#{u", {{Kind::kEntityTooShort, u"#{u"}}},
      {u"#{nbsp and}", {{Kind::kEntityNameNotClosed, u"#{nbsp and}"}}},
      {u"#{U+1F600}", {{Kind::kEntityTooManyDigits, u"#{U+1F600}"}}},
      {u"#{Amp}", {{Kind::kEntityUnknown, u"#{Amp}"}}},
      // Escapes come first: "^#" leaves no entity; "\\\\" leaves "#{" to it.
      {u"^#{Amp}", {}},
      {u"\\\\#{Amp}", {{Kind::kEntityUnknown, u"#{Amp}"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value.begin(), c.value.end()));
    const std::vector<LiteralSequence> found =
        FindLiteralSequences(c.value.data(), static_cast<std::uint32_t>(c.value.size()));
    // Must stop the test on a mismatch, because the loop below indexes the expected list by the
    // found count.
    ASSERT_EQ(found.size(), c.expected.size());
    const std::u16string decoded = Decode(c.value);
    for (std::size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(found[i].kind, c.expected[i].first);
      EXPECT_EQ(found[i].text, c.expected[i].second);
      // Compares just the lead, since an entity's recorded text runs to the first "}" and may take
      // in a later entity that does get replaced, as in "#{x #{lt}".
      EXPECT_NE(decoded.find(found[i].text.substr(0, 2)), std::u16string::npos);
    }
  }
}

}  // namespace
}  // namespace varnel_private
