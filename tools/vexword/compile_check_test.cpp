/*
 * Checks that a dictionary passes HoldsExactly only when it gives back the digested entries in
 * their order. Digests are taken once from a small dictionary that was written and loaded, then
 * held against variants that each differ from it in one respect. The variants go through the same
 * writer and loader, so the comparison sees what a real compiled file would give.
 */
#include "tools/vexword/compile_check.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tools/vexword/dictionary_file.h"

namespace vexword {
namespace {

using varnel_private::BinaryEntry;
using varnel_private::ByteOrder;

LoadedDictionary Written(const std::vector<BinaryEntry>& entries,
                         ByteOrder order = ByteOrder::kLittleEndian) {
  // The file exists only in memory: the writer fills the stream and LoadDictionary reads its
  // bytes. The write is checked with EXPECT_TRUE because gtest's ASSERT macros cannot be used in a
  // function that returns a value.
  std::ostringstream out;
  varnel_private::BinaryWriteOptions options;
  options.order = order;
  EXPECT_TRUE(varnel_private::WriteBinaryDictionary(out, entries, options));
  return LoadDictionary(out.str());
}

// What compile keeps of the entries it writes.
std::vector<std::uint64_t> DigestsOf(LoadedDictionary& loaded) {
  // Follows the same path as compile: only entries that a key reaches are digested, and digest i
  // belongs to numbers[i].
  const varnel_private::FastArray& store = loaded.dictionary.Table()->Blocks();
  const std::vector<varnel_private::EntryNumber> numbers = varnel_private::ReachableEntries(store);
  return DigestEntries(static_cast<std::uint32_t>(numbers.size()), [&](std::uint32_t i) {
    return varnel_private::StoredTexts(store, numbers[i]);
  });
}

TEST(CompileCheckTest, OnlyTheSameEntriesInTheSameOrderPass) {
  const std::vector<BinaryEntry> entries = {
      {"/a", u"Alpha", std::nullopt},
      {"/b", u"Beta", std::u16string(u"extra")},
      {"/c", u"", std::nullopt},
  };
  LoadedDictionary original = Written(entries);
  const std::vector<std::uint64_t> digests = DigestsOf(original);
  ASSERT_EQ(digests.size(), 3u);

  struct Case {
    const char* what;
    std::vector<BinaryEntry> entries;
    ByteOrder order;
    bool holds;
  };
  // Losing or gaining an entry fails on the count, 2 or 4 against 3. The other mismatches keep
  // three entries and fail on a digest: after the swap, for example, entry 0 is /b while digest 0
  // was taken from /a. Big-endian must pass, since byte order belongs to the file and not to the
  // texts loaded from it.
  const Case cases[] = {
      {"the same", entries, ByteOrder::kLittleEndian, true},
      {"the same, big-endian", entries, ByteOrder::kBigEndian, true},
      {"a value changed",
       {entries[0], {"/b", u"Betb", std::u16string(u"extra")}, entries[2]},
       ByteOrder::kLittleEndian,
       false},
      {"an extra text changed",
       {entries[0], {"/b", u"Beta", std::u16string(u"extrb")}, entries[2]},
       ByteOrder::kLittleEndian,
       false},
      {"an extra text lost",
       {entries[0], {"/b", u"Beta", std::nullopt}, entries[2]},
       ByteOrder::kLittleEndian,
       false},
      {"an extra text gained",
       {{"/a", u"Alpha", std::u16string(u"x")}, entries[1], entries[2]},
       ByteOrder::kLittleEndian,
       false},
      {"a key changed",
       {entries[0], entries[1], {"/d", u"", std::nullopt}},
       ByteOrder::kLittleEndian,
       false},
      {"text moved between key and value",
       {{"/aA", u"lpha", std::nullopt}, entries[1], entries[2]},
       ByteOrder::kLittleEndian,
       false},
      {"an entry lost", {entries[0], entries[1]}, ByteOrder::kLittleEndian, false},
      {"an entry gained",
       {entries[0], entries[1], entries[2], {"/e", u"E", std::nullopt}},
       ByteOrder::kLittleEndian,
       false},
      {"two entries swapped",
       {entries[1], entries[0], entries[2]},
       ByteOrder::kLittleEndian,
       false},
  };
  for (const Case& c : cases) {
    LoadedDictionary loaded = Written(c.entries, c.order);
    ASSERT_TRUE(loaded.dictionary.IsLoaded()) << c.what;
    EXPECT_EQ(HoldsExactly(loaded.dictionary, digests), c.holds) << c.what;
  }
  // A node-mode dictionary is not what the file loads as.
  varnel_private::VexwordDictionary node(false);
  // With no digests there is nothing to mismatch, so it is the block-mode test at the start of
  // HoldsExactly that has to reject this one.
  EXPECT_FALSE(HoldsExactly(node, {}));
}

}  // namespace
}  // namespace vexword
