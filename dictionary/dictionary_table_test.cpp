/*
 * Checks DictionaryTable through its public interface, in node mode and in block mode. Tests of
 * behaviour common to both stores loop over the two modes, while those on chains, order and the
 * cursor build node tables and call Insert, Find and Remove directly. Small helpers turn strings
 * into entries and probes and read a found item's value back as a string.
 */
#include "dictionary/dictionary_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace varnel_private {
namespace {

std::unique_ptr<DictionaryEntry> Entry(const std::string& key, const std::u16string& value) {
  const ByteRunKey k(key.data(), static_cast<std::uint32_t>(key.size()), false);
  return std::make_unique<DictionaryEntry>(
      k, ValueRef(value.data(), static_cast<std::uint32_t>(value.size())));
}

ByteRunKey Probe(const std::string& key) {
  return ByteRunKey(key.data(), static_cast<std::uint32_t>(key.size()), false);
}

// The item must not be null; the reference cast throws std::bad_cast if it is not a
// DictionaryEntry.
std::u16string ValueOf(const HashItem* item) {
  const auto& v = dynamic_cast<const DictionaryEntry&>(*item).Value();
  return std::u16string(v.Data(), v.CharCount());
}

// Three keys of one bucket: 20-byte keys differing only where the hash does
// not look.
std::string SameBucketKey(char c) {
  std::string key(20, 'x');
  // Index 1 must stay a byte the hash skips, or the chain tests would spread their keys over
  // several buckets.
  key[1] = c;
  return key;
}

TEST(DictionaryTableTest, NewTableIsEmptyAndLoadedInBothModes) {
  for (const bool block : {false, true}) {
    DictionaryTable table(block);
    EXPECT_EQ(table.EntryCount(), 0u);
    EXPECT_TRUE(table.IsLoaded());
    EXPECT_EQ(table.IsBlockMode(), block);
    EXPECT_EQ(table.HeaderText(), nullptr);
  }
  DictionaryTable block(true);
  // IsBlockMode compares only the major number, so the full version pair is checked here.
  EXPECT_EQ(block.StoreMajor(), 2);
  EXPECT_EQ(block.StoreMinor(), 7);
}

TEST(DictionaryTableTest, AddingAKeyTwiceKeepsOneEntryWithTheLaterValue) {
  for (const bool block : {false, true}) {
    DictionaryTable table(block);
    EXPECT_TRUE(table.AddEntry("k", 1, u"one", 3));
    EXPECT_TRUE(table.AddEntry("k", 1, u"two", 3));
    EXPECT_EQ(table.EntryCount(), 1u);
    const auto v = table.Lookup("k", 1);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(std::u16string(v->Data(), v->CharCount()), u"two");
    EXPECT_FALSE(table.Lookup("K", 1).has_value());
    if (!block) {
      EXPECT_EQ(table.Count(), 1u);
      // The count of 1 together with the head's value shows the entry was replaced, not a second
      // one put in front.
      EXPECT_EQ(ValueOf(table.ChainHead(Probe("k").Hash(kKeyBuckets))), u"two");
    } else {
      EXPECT_EQ(table.Count(), 0u);  // the node table stays empty
    }
  }
}

TEST(DictionaryTableTest, DirectInsertsKeepBothAndFindTheLater) {
  DictionaryTable table(false);
  table.Insert(Entry("k", u"first"));
  // Insert puts the item at the front without a duplicate check, so the search meets "second"
  // before "first".
  table.Insert(Entry("k", u"second"));
  EXPECT_EQ(table.Count(), 2u);
  EXPECT_EQ(ValueOf(table.Find(Probe("k"))), u"second");
}

TEST(DictionaryTableTest, RemoveHeadMiddleAndAbsentKeepTheChainInOrder) {
  DictionaryTable table(false);
  // Inserted in reverse, since each insert becomes the new head.
  const std::uint32_t bucket = table.Insert(Entry(SameBucketKey('c'), u"c"));
  EXPECT_EQ(table.Insert(Entry(SameBucketKey('b'), u"b")), bucket);
  EXPECT_EQ(table.Insert(Entry(SameBucketKey('a'), u"a")), bucket);  // chain: a b c

  // This absent key shares the bucket, so the search has to pass a, b and c before failing.
  EXPECT_EQ(table.Remove(Probe(SameBucketKey('z'))), nullptr);
  EXPECT_EQ(table.Count(), 3u);

  auto middle = table.Remove(Probe(SameBucketKey('b')));
  ASSERT_NE(middle, nullptr);
  // The removed item must not keep its link to c, which the table still owns.
  EXPECT_EQ(middle->Next(), nullptr);
  EXPECT_EQ(ValueOf(table.ChainHead(bucket)), u"a");
  EXPECT_EQ(ValueOf(table.ChainHead(bucket)->Next()), u"c");

  auto head = table.Remove(Probe(SameBucketKey('a')));
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(ValueOf(table.ChainHead(bucket)), u"c");
  EXPECT_EQ(table.ChainHead(bucket)->Next(), nullptr);
}

TEST(DictionaryTableTest, FindSetsTheCursor) {
  DictionaryTable table(false);
  table.Insert(Entry(SameBucketKey('b'), u"b"));
  table.Insert(Entry(SameBucketKey('a'), u"a"));
  HashItem* head = table.Find(Probe(SameBucketKey('a')));
  EXPECT_EQ(table.CursorPrevious(), nullptr);
  table.Find(Probe(SameBucketKey('b')));
  EXPECT_EQ(table.CursorPrevious(), head);
  EXPECT_EQ(table.CursorBucket(), Probe(SameBucketKey('b')).Hash(kKeyBuckets));
}

TEST(DictionaryTableTest, ValuesOutliveTheTable) {
  for (const bool block : {false, true}) {
    // Declared outside the inner scope so that the value is read after the table's destruction.
    std::optional<ValueRef> v;
    {
      DictionaryTable table(block);
      table.AddEntry("k", 1, u"kept", 4);
      v = table.Lookup("k", 1);
    }
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(std::u16string(v->Data(), v->CharCount()), u"kept");
  }
}

TEST(DictionaryTableTest, BlockModeRefusesTextsOverSixteenBits) {
  DictionaryTable table(true);
  const std::u16string big(32768, u'x');  // 65536 bytes
  EXPECT_FALSE(table.AddEntry("k", 1, big.data(), static_cast<std::uint32_t>(big.size())));
  EXPECT_EQ(table.EntryCount(), 0u);
  // 32767 units are 65534 bytes, the longest whole-unit value within the 65535-byte limit.
  EXPECT_TRUE(table.AddEntry("k", 1, big.data(), 32767));
}

TEST(DictionaryTableTest, NotLoadedIsFinal) {
  DictionaryTable table(true);
  // A new table starts out loaded, so the false below comes from this call.
  table.MarkNotLoaded();
  EXPECT_FALSE(table.IsLoaded());
}

}  // namespace
}  // namespace varnel_private
