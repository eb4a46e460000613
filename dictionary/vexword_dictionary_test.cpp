/*
 * Builds dictionaries from byte strings in memory and checks what the public handle then answers.
 * The first tests follow Load(): the byte-order mark, the signature that picks text or binary, and
 * how bad lines and sources show in IsLoaded() and Count(). The next ones cover Lookup() with
 * stored values, inline defaults and code page selectors, and how long a value lives. The later
 * LookupNarrow() tests mostly take the value handle as their reference and also change or reload
 * entries in between. Several tests run in both block and node mode, because the answers must not
 * depend on the store.
 */
#include "dictionary/vexword_dictionary.h"

#include <gtest/gtest.h>

#include "dictionary/binary_loader.h"

#include <cstring>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>

#include "dictionary/binary_fixture_test_util.h"
#include "dictionary/dictionary_table.h"
#include "dictionary/kt_err_exception.h"

namespace varnel_private {
namespace {

// Selectors are passed by address, so these values need objects of their own. For a default value,
// a null selector and a pointer to 0 both mean one unit per byte.
const std::int32_t kUtf8 = kSelectorUtf8;
const std::int32_t kZero = 0;

std::u16string TextOf(const VexwordValue& v) {
  return std::u16string(v.Value().Data(), v.Value().CharCount());
}

// Writes each unit low byte first, so u"A" with the mark becomes FF FE 41 00.
std::string Utf16Le(const std::u16string& text, bool mark) {
  std::string bytes = mark ? "\xFF\xFE" : "";
  for (char16_t u : text) {
    bytes.push_back(static_cast<char>(u & 0xFF));
    bytes.push_back(static_cast<char>(u >> 8));
  }
  return bytes;
}

// Writes the high byte first and always adds the mark, so u"A" becomes FE FF 00 41.
std::string Utf16Be(const std::u16string& text) {
  std::string bytes = "\xFE\xFF";
  for (char16_t u : text) {
    bytes.push_back(static_cast<char>(u >> 8));
    bytes.push_back(static_cast<char>(u & 0xFF));
  }
  return bytes;
}

// The stream is destroyed on return, so each lookup a caller makes runs without its source. The
// dictionary itself can't be copied and leaves here by move or in place.
VexwordDictionary LoadFrom(const std::string& bytes, bool block_mode = true) {
  VexwordDictionary dictionary(block_mode);
  std::istringstream stream(bytes);
  dictionary.Load(&stream);
  return dictionary;
}

TEST(VexwordDictionaryTest, NewDictionaryIsLoadedAndEmpty) {
  for (bool block_mode : {true, false}) {
    VexwordDictionary dictionary(block_mode);
    EXPECT_TRUE(dictionary.IsLoaded());
    EXPECT_EQ(dictionary.Count(), 0u);
  }
}

TEST(VexwordDictionaryTest, NullStreamIsNotLoaded) {
  VexwordDictionary dictionary(true);
  // A bare nullptr picks the std::nullptr_t overload; with just the two pointer overloads the call
  // would be ambiguous. It ends in MarkNotLoaded().
  dictionary.Load(nullptr);
  EXPECT_FALSE(dictionary.IsLoaded());
}

// Each form gives the entries /a = A and /b = B.
TEST(VexwordDictionaryTest, TextForms) {
  const std::u16string text = u"\"$$$/a=A\"\r\n\"$$$/b=B\"\r\n";
  const std::string narrow = "\"$$$/a=A\"\r\n\"$$$/b=B\"\r\n";
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"utf16le", Utf16Le(text, true)},
      {"utf16be", Utf16Be(text)},
      {"multibyte crlf", narrow},
      {"multibyte lf", "\"$$$/a=A\"\n\"$$$/b=B\""},
      {"first line without quotes", "$$$/a=A\n/b=B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool block_mode : {true, false}) {
      VexwordDictionary dictionary = LoadFrom(c.bytes, block_mode);
      EXPECT_TRUE(dictionary.IsLoaded());
      EXPECT_EQ(dictionary.Count(), 2u);
      // One key is looked up bare and the other with "$$$", since the lookup strips the marker
      // before it searches the table.
      EXPECT_EQ(TextOf(dictionary.Lookup("/a", nullptr)), u"A");
      EXPECT_EQ(TextOf(dictionary.Lookup("$$$/b", nullptr)), u"B");
    }
  }
}

// After the stream is rewound, a UTF-16 reader meets its mark again.
TEST(VexwordDictionaryTest, Utf16FirstLineBeginsWithTheMark) {
  // The line has no quotes, so the mark becomes part of its key, where U+FEFF shows up as the
  // single byte 0xFF. Hence "/k" is absent and "\xFF/k" finds the value, while the second line is
  // not affected.
  VexwordDictionary dictionary = LoadFrom(Utf16Le(u"/k=v\n/m=w", true));
  EXPECT_TRUE(dictionary.Lookup("/k", nullptr).IsEmpty());
  EXPECT_EQ(TextOf(dictionary.Lookup("\xFF/k", nullptr)), u"v");
  EXPECT_EQ(TextOf(dictionary.Lookup("/m", nullptr)), u"w");
}

TEST(VexwordDictionaryTest, MalformedMarkerLineLeavesTheOthersLoaded) {
  // The third line starts with "$" but lacks the full "$$$" marker. It clears the loaded state
  // without stopping the load, so the lines after it are still stored and a false IsLoaded() does
  // not mean an empty table.
  VexwordDictionary dictionary = LoadFrom("\"/1=a\"\n\"/2=b\"\n\"$x=1\"\n\"/4=d\"\n\"/5=e\"\n");
  EXPECT_FALSE(dictionary.IsLoaded());
  EXPECT_EQ(dictionary.Count(), 4u);
  for (const char* key : {"/1", "/2", "/4", "/5"}) {
    EXPECT_FALSE(dictionary.Lookup(key, nullptr).IsEmpty()) << key;
  }
}

TEST(VexwordDictionaryTest, OverlongLineIsUnreadable) {
  // The first line is 6 + 40000 = 40006 characters long. It is not stored under its key, and it
  // leaves the dictionary marked as not loaded although one entry is counted.
  const std::string line = "/long=" + std::string(40000, 'v') + "\n/k=v\n";
  VexwordDictionary dictionary = LoadFrom(line);
  EXPECT_FALSE(dictionary.IsLoaded());
  EXPECT_EQ(dictionary.Count(), 1u);
  EXPECT_TRUE(dictionary.Lookup("/long", nullptr).IsEmpty());
}

TEST(VexwordDictionaryTest, DuplicateKeyCountsOnce) {
  // The later line wins: the second "/k" replaces the value of the first and adds no entry.
  VexwordDictionary dictionary = LoadFrom("/k=1\n/k=2\n");
  EXPECT_EQ(dictionary.Count(), 1u);
  EXPECT_EQ(TextOf(dictionary.Lookup("/k", nullptr)), u"2");
}

TEST(VexwordDictionaryTest, EmptyAndFailedStreamsLoadNothingButAreLoaded) {
  {
    VexwordDictionary dictionary = LoadFrom("");
    EXPECT_TRUE(dictionary.IsLoaded());
    EXPECT_EQ(dictionary.Count(), 0u);
  }
  VexwordDictionary dictionary(true);
  std::istringstream failed("/k=v");
  failed.setstate(std::ios_base::failbit);
  dictionary.Load(&failed);
  EXPECT_TRUE(dictionary.IsLoaded());
}

// The signature must be whole, exact and case-sensitive; anything else is
// read as text.
TEST(VexwordDictionaryTest, SignatureDecidesTheForm) {
  struct Case {
    const char* name;
    std::string bytes;
    bool text;
  };
  // The version bytes are built with an explicit length of 3, because a plain C string would end
  // at the first zero byte. The 20-byte row fails the peek on its length alone, as the signature
  // has 21 bytes. It also has no "=", yet it still counts as one text entry.
  const Case cases[] = {
      {"exact", std::string("Vexword Binary Format") + std::string("\x03\x00\x00", 3), false},
      {"lower case", "vexword binary format=x", true},
      {"shorter than 21 bytes", "Vexword Binary Forma", true},
      {"exact at end of file", "Vexword Binary Format", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VexwordDictionary dictionary = LoadFrom(c.bytes);
    if (c.text) {
      EXPECT_TRUE(dictionary.IsLoaded());
    }
    EXPECT_EQ(dictionary.Count(), c.text ? 1u : 0u);
  }
}

// A version-1.0 file holding /k = v1 (bucket 590), after the signature peek
// and rewind; the UTF-16 mark test comes first and must not disturb it.
TEST(VexwordDictionaryTest, BinaryFileIsHandedToTheBinaryLoader) {
  const std::string key = "/k";
  // The literal is split after "\0" because a digit right behind it would be read as part of the
  // octal escape. The length 4 keeps the zero bytes, giving the two units "v1" in little-endian
  // order.
  const std::string value(
      "v\0"
      "1\0",
      4);
  std::string entry;
  auto u32 = [](std::uint32_t v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                       static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
  };
  auto u16 = [](std::uint32_t v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
  };
  // Both lengths count bytes: 4 + 2 for the key and 4 + 4 for the value make an entry of 14 bytes,
  // the size the file states just before it.
  entry = u32(2) + key + u32(4) + value;
  const std::string file = std::string("Vexword Binary Format") + std::string("\x01\x00\x00", 3) +
                           u16(2) + u16(590) + u32(0) + u16(0) +
                           u32(static_cast<std::uint32_t>(entry.size())) + entry;
  for (bool block_mode : {true, false}) {
    VexwordDictionary dictionary = LoadFrom(file, block_mode);
    EXPECT_TRUE(dictionary.IsLoaded());
    EXPECT_EQ(TextOf(dictionary.Lookup("/k", nullptr)), u"v1") << block_mode;
  }
}

TEST(VexwordDictionaryTest, LookupWithDefaults) {
  VexwordDictionary dictionary = LoadFrom("/k=v\n/empty=\n/a=A\n");
  struct Case {
    const char* key;
    CodePageSelector selector;
    std::u16string expected;
  };
  // The rows fix the order of decisions in a lookup. A malformed marker such as "$a" gives
  // nothing, even when a default follows. A stored entry beats the default even if its value is
  // empty, as "/empty=Fallback" shows. An absent key has its default decoded like a stored value,
  // so "#{tab}" becomes a tab. The bytes C3 A9 become the one unit U+00E9 with the UTF-8 selector,
  // but the two units U+00C3 U+00A9 with a null or zero selector. Keys are case-sensitive.
  const Case cases[] = {
      {nullptr, nullptr, u""},
      {"", nullptr, u""},
      {"$$$/a", nullptr, u"A"},
      {"/a", nullptr, u"A"},
      {"$a", nullptr, u""},
      {"$a=Default", nullptr, u""},
      {"/missing=Fallback", nullptr, u"Fallback"},
      {"/missing=Tab#{tab}x", nullptr, u"Tab\tx"},
      {"/missing=", nullptr, u""},
      {"/missing", nullptr, u""},
      {"/k=Fallback", nullptr, u"v"},
      {"/empty=Fallback", nullptr, u""},
      {"/missing=\xC3\xA9", &kUtf8, u"\u00E9"},
      {"/missing=\xC3\xA9", &kZero, u"\u00C3\u00A9"},
      {"/missing=\xC3\xA9", nullptr, u"\u00C3\u00A9"},
      {"/missing=\x80", nullptr, u"\u0080"},  // Latin-1, not the ANSI code page
      {"/missing=^[q^]", &kUtf8, u"\u201Cq\u201D"},
      {"/K", nullptr, u""},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(TextOf(dictionary.Lookup(cases[i].key, cases[i].selector)), cases[i].expected)
        << "row " << i;
  }
}

TEST(VexwordDictionaryTest, LookupSplitsAtTheFirstEquals) {
  VexwordDictionary dictionary = LoadFrom("a=found\n");
  // The split gives the key "a" and the default "b=c"; the second "=" is plain text of the
  // default, which the empty dictionary below returns.
  EXPECT_EQ(TextOf(dictionary.Lookup("a=b=c", nullptr)), u"found");
  VexwordDictionary empty(true);
  EXPECT_EQ(TextOf(empty.Lookup("a=b=c", nullptr)), u"b=c");
}

TEST(VexwordDictionaryTest, ValueOutlivesItsDictionary) {
  VexwordValue value;
  {
    VexwordDictionary dictionary = LoadFrom("/k=kept\n");
    // The value keeps its own reference to the text, so it must stay readable once the inner scope
    // has destroyed the table.
    value = dictionary.Lookup("/k", nullptr);
  }
  EXPECT_EQ(TextOf(value), u"kept");
}

TEST(VexwordDictionaryTest, MovedFromDictionaryIsEmptyAndNotLoaded) {
  VexwordDictionary a = LoadFrom("/k=v\n");
  VexwordDictionary b(std::move(a));
  EXPECT_EQ(b.Count(), 1u);
  EXPECT_FALSE(a.IsLoaded());  // NOLINT(bugprone-use-after-move): defined state
  EXPECT_EQ(a.Count(), 0u);
  // The missing table is checked before the key is split, so even the default "d" is not returned.
  EXPECT_TRUE(a.Lookup("/k=d", nullptr).IsEmpty());
}

TEST(VexwordDictionaryTest, LocalizedStringSequence) {
  VexwordDictionary dictionary = LoadFrom(Utf16Le(u"\"$$$/msg=Caf\u00E9 \u2026\"\r\n", true));
  VexwordValue value = dictionary.Lookup("/msg", nullptr);
  // Replace first, then measure: in a code page that stores U+2026 as one byte, the three full
  // stops make the text two bytes longer. In UTF-8 both forms take three bytes, so the size here
  // is 3 + 2 + 1 + 3 plus the terminator, 10.
  value.ReplaceTrailingEllipsis();
  const std::uint32_t size = value.NarrowSize(&kUtf8);
  std::string buffer(size + 1, '\0');
  value.CopyNarrow(&buffer[0], size, false, &kUtf8);
  EXPECT_STREQ(buffer.c_str(), "Caf\xC3\xA9 ...");
}

}  // namespace
}  // namespace varnel_private

namespace varnel_private {
namespace {

TEST(VexwordDictionaryTest, BinaryStreamTestIsTheOneLoadMakes) {
  const std::string signature = kBinarySignature;
  // Either UTF-16 mark is consumed before the signature is compared, but the three bytes of a
  // UTF-8 mark are not, so that row counts as text. The 20-byte and empty rows run into the end of
  // the stream during the peek.
  const std::pair<std::string, bool> cases[] = {
      {signature + "\x02\x07", true},
      {"\xFF\xFE" + signature, true},
      {"\xFE\xFF" + signature, true},
      {"\xEF\xBB\xBF" + signature, false},
      {"vexword Binary Format", false},
      {signature.substr(0, 20), false},
      {"", false},
  };
  for (const auto& [bytes, binary] : cases) {
    std::istringstream stream(bytes);
    EXPECT_EQ(IsBinaryDictionaryStream(stream), binary) << bytes;
    // tellg() returns -1 on a stream with failbit set, so this checks the cleared error state as
    // well as the rewind to byte 0.
    EXPECT_EQ(stream.tellg(), std::istream::pos_type(0)) << bytes;
  }
}

}  // namespace
}  // namespace varnel_private

namespace varnel_private {
namespace {

// What the string table did before LookupNarrow: the value handle, its
// trailing ellipsis replaced, measured and copied out. 0 for an empty value.
std::pair<std::uint32_t, std::string> ThroughHandle(const VexwordDictionary& dictionary,
                                                    const char* key, CodePageSelector selector,
                                                    bool expand_ellipsis) {
  // The lookup takes a null selector, so a default is read one unit per byte; the selector
  // parameter governs just the output. ExpectSameAsHandle() splits the two roles the same way.
  VexwordValue value = dictionary.Lookup(key, nullptr);
  // An empty value counts as size 0, not as 1 for a lone terminator, because LookupNarrow()
  // returns 0 for it.
  if (value.IsEmpty()) return {0, ""};
  if (expand_ellipsis) value.ReplaceTrailingEllipsis();
  const std::uint32_t size = value.NarrowSize(selector);
  std::string text(size, '\0');
  value.CopyNarrow(&text[0], size, false, selector);
  // The size includes the terminator, which is cut from the returned text.
  return {size, text.substr(0, size - 1)};
}

// LookupNarrow into buffers of every capacity around the text's size: the
// size is always the handle's, the text lands whole or not at all.
void ExpectSameAsHandle(const VexwordDictionary& dictionary, const char* key,
                        CodePageSelector selector, bool expand_ellipsis, const std::string& where) {
  const auto [size, text] = ThroughHandle(dictionary, key, selector, expand_ellipsis);
  EXPECT_EQ(dictionary.LookupNarrow(key, nullptr, selector, expand_ellipsis, nullptr, 0), size)
      << where;
  // With "Wait..." the size is 7 + 1 = 8, so the capacities are 0, 1, 7, 8, 9 and 300: 7 is one
  // byte short and 8 fits exactly. The test for size 0 keeps size - 1 from wrapping to 4294967295.
  for (std::uint32_t capacity : {0u, 1u, size == 0 ? 0u : size - 1, size, size + 1, 300u}) {
    std::string buffer(capacity + 1, '#');  // one guard byte past the capacity
    EXPECT_EQ(
        dictionary.LookupNarrow(key, nullptr, selector, expand_ellipsis, &buffer[0], capacity),
        size)
        << where << " capacity " << capacity;
    if (size != 0 && size <= capacity) {
      EXPECT_EQ(std::string(buffer.c_str(), size - 1), text) << where << " capacity " << capacity;
      EXPECT_EQ(buffer[size - 1], '\0') << where;
      // Everything after the terminator must still be "#", the guard byte included.
      EXPECT_EQ(buffer.substr(size), std::string(buffer.size() - size, '#')) << where;
    } else {
      // A text that does not fit must leave the whole buffer untouched, with no truncated copy;
      // the same holds for an empty value.
      EXPECT_EQ(buffer, std::string(capacity + 1, '#')) << where << " capacity " << capacity;
    }
  }
}

// Keys that give every kind of value: plain, non-ASCII of two and three
// bytes, surrogate pairs, unpaired surrogates, ellipses at the end and
// elsewhere, empty; absent keys with and without defaults; malformed keys.
const char16_t kNarrowText[] =
    u"/plain=plain text\n"
    u"/accents=Gr\u00F6\u00DFe \u20AC \u201CExport\u201D\n"
    u"/pair=a\U0001F600b\U0010FFFF\n"
    u"/lone=x\xD800y\xDC00\n"
    u"/ellipsis=Wait\u2026\n"
    u"/only=\u2026\n"
    u"/inner=a\u2026b\n"
    u"/empty=\n"
    u"/long=0123456789012345678901234567890123456789012345678901234567890123456789"
    u"\u00E9\u00E9\u00E9\u20AC\u20AC\u20AC abcdefghij\n";

const char* const kNarrowKeys[] = {
    "/plain",    "/accents",     "/pair",           "/lone",
    "/ellipsis", "/only",        "/inner",          "/empty",
    "/long",     "$$$/plain",    "/absent",         "/absent=fallback\xE2\x80\xA6",
    "/absent=",  "/plain=other", "/empty=fallback", "$x",
    "",          nullptr,
};

TEST(VexwordDictionaryTest, LookupNarrowCopiesOutWhatTheHandleGives) {
  const std::int32_t ansi = 0;
  for (bool block_mode : {true, false}) {
    const VexwordDictionary dictionary = LoadFrom(Utf16Le(kNarrowText, true), block_mode);
    ASSERT_EQ(dictionary.Count(), 9u);
    for (const char* key : kNarrowKeys) {
      for (CodePageSelector selector : {&kUtf8, &ansi}) {
        // The expected bytes come from the handle under the same selector, so no fixed output has
        // to be known for selector 0.
        for (bool expand : {true, false}) {
          ExpectSameAsHandle(dictionary, key, selector, expand,
                             std::string(key == nullptr ? "(null)" : key) + " block " +
                                 std::to_string(block_mode) + " utf8 " +
                                 std::to_string(selector == &kUtf8) + " expand " +
                                 std::to_string(expand));
        }
      }
    }
  }
}

TEST(VexwordDictionaryTest, LookupNarrowGivesSurrogatesAndEllipsesAsUtf8) {
  const VexwordDictionary dictionary = LoadFrom(Utf16Le(kNarrowText, true));
  // Each unpaired surrogate in "/lone" comes out as U+FFFD, the bytes EF BF BD, while a valid pair
  // gives one four-byte sequence. Just a final U+2026 is expanded, so "/inner" keeps its own. In
  // the last row the bytes E2 80 A6 are read as three separate units, so there is no ellipsis to
  // expand and each unit takes two bytes. Literals are split before "b" because it is a hex digit
  // and would extend the escape.
  const std::pair<const char*, const char*> cases[] = {
      {"/pair",
       "a\xF0\x9F\x98\x80"
       "b\xF4\x8F\xBF\xBF"},
      {"/lone", "x\xEF\xBF\xBDy\xEF\xBF\xBD"},
      {"/ellipsis", "Wait..."},
      {"/only", "..."},
      {"/inner",
       "a\xE2\x80\xA6"
       "b"},
      {"/absent=fallback\xE2\x80\xA6", "fallback\xC3\xA2\xC2\x80\xC2\xA6"},  // Latin-1 default
  };
  for (const auto& [key, expected] : cases) {
    char buffer[64] = {};
    const std::uint32_t size =
        dictionary.LookupNarrow(key, nullptr, &kUtf8, true, buffer, sizeof buffer);
    EXPECT_EQ(size, std::strlen(expected) + 1) << key;
    EXPECT_STREQ(buffer, expected) << key;
  }
}

TEST(VexwordDictionaryTest, LookupNarrowSeesChangedAndReloadedValues) {
  for (bool block_mode : {true, false}) {
    VexwordDictionary dictionary = LoadFrom("/k=original value\n/other=x\n", block_mode);
    // Taken before any change, so the final check can show that neither the replaced entries nor
    // the reload reach a handle already given out.
    const VexwordValue kept = dictionary.Lookup("/k", nullptr);
    char buffer[64] = {};
    // Shorter values replace the stored one in place, longer ones move out.
    for (const std::u16string text : {u"short", u"a much longer value than before \u20AC"}) {
      ASSERT_TRUE(dictionary.Table()->AddEntry("/k", 2, text.data(),
                                               static_cast<std::uint32_t>(text.size())));
      ASSERT_GT(dictionary.LookupNarrow("/k", nullptr, &kUtf8, true, buffer, sizeof buffer), 0u);
      EXPECT_EQ(std::string(buffer), ThroughHandle(dictionary, "/k", &kUtf8, true).second)
          << block_mode;
    }
    std::istringstream again("/k=reloaded\n/new=n\n");
    // Loads into a table that already has entries: "/k" takes the new value and "/new" is added.
    dictionary.Load(&again);
    dictionary.LookupNarrow("/k", nullptr, &kUtf8, true, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "reloaded") << block_mode;
    dictionary.LookupNarrow("/new", nullptr, &kUtf8, true, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "n") << block_mode;
    // The handle taken first still holds the text of its lookup.
    EXPECT_EQ(TextOf(kept), u"original value") << block_mode;
  }
}

TEST(VexwordDictionaryTest, KeptValueOutlivesChangesAndItsDictionary) {
  for (bool block_mode : {true, false}) {
    VexwordValue kept;
    {
      VexwordDictionary dictionary = LoadFrom("/k=kept text\n", block_mode);
      kept = dictionary.Lookup("/k", nullptr);
      const std::u16string shorter = u"new";
      // The new text has 3 units against the 9 of "kept text". The kept handle must not see this
      // change, nor the end of the dictionary at the closing brace.
      dictionary.Table()->AddEntry("/k", 2, shorter.data(), 3);
      char buffer[16] = {};
      dictionary.LookupNarrow("/k", nullptr, &kUtf8, true, buffer, sizeof buffer);
      EXPECT_STREQ(buffer, "new");
    }
    EXPECT_EQ(TextOf(kept), u"kept text") << block_mode;
  }
}

TEST(VexwordDictionaryTest, LookupNarrowReadsBinaryValuesAtAnyAddress) {
  // A value pool whose second value starts at an odd byte offset.
  fixture::V2Fields f = fixture::Version2Fields({{"even", u"ab", {}}, {"odd", u"", {}}});
  const std::string odd_bytes = fixture::Utf16Le(u"\u00E9t\u20AC");
  // The first value fills bytes 0 to 3 and the filler byte 01 sits at 4, so the second value
  // starts at 5. With its 6 bytes and the closing 02 the pool has 12 bytes; an even total is
  // needed because the loop below reads them in pairs.
  std::string pool = fixture::Utf16Le(u"ab") + "\x01" + odd_bytes + "\x02";
  f.value_pool.clear();
  // Packs two bytes into each unit, low byte first, so writing the units in little-endian order
  // gives back the same byte sequence. The casts to unsigned char stop bytes from 0x80 up from
  // being sign-extended into the other half.
  for (std::size_t i = 0; i < pool.size(); i += 2) {
    f.value_pool.push_back(static_cast<char16_t>(static_cast<unsigned char>(pool[i]) |
                                                 static_cast<unsigned char>(pool[i + 1]) << 8));
  }
  f.value_pool_size = static_cast<std::uint32_t>(pool.size());
  // Offsets, lengths and the pool size are all in bytes, not units: the second value is 6 bytes at
  // offset 5.
  f.value_offsets = {0, 5};
  f.value_lengths = {4, static_cast<std::uint32_t>(odd_bytes.size())};
  const VexwordDictionary dictionary = LoadFrom(fixture::Serialise(f));
  ASSERT_EQ(dictionary.Count(), 2u);
  // The odd value takes 2 + 1 + 3 = 6 bytes in UTF-8, so the expected size is 7 with the
  // terminator. The handle must give the same text.
  for (const auto& [key, expected] :
       {std::pair<const char*, const char*>{"even", "ab"}, {"odd", "\xC3\xA9t\xE2\x82\xAC"}}) {
    char buffer[16] = {};
    EXPECT_EQ(dictionary.LookupNarrow(key, nullptr, &kUtf8, true, buffer, sizeof buffer),
              std::strlen(expected) + 1)
        << key;
    EXPECT_STREQ(buffer, expected) << key;
    EXPECT_EQ(ThroughHandle(dictionary, key, &kUtf8, true).second, expected) << key;
  }
}

}  // namespace
}  // namespace varnel_private
