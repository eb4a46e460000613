#include "dictionary/fast_array.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnel_private {
namespace {

const unsigned char* B(const std::string& s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}
std::uint32_t L(const std::string& s) { return static_cast<std::uint32_t>(s.size()); }

std::string Text(const ValueRef& v) {
  return std::string(reinterpret_cast<const char*>(v.Bytes()), v.ByteLength());
}

EntryNumber Add(FastArray& store, const std::string& key, const std::string& value) {
  return store.Add(B(key), L(key), B(value), L(value));
}

TEST(FastArrayTest, BlockZeroClosesAtOneHundredAndBlockOneOpens) {
  FastArray store;
  for (std::uint32_t i = 0; i < 100; ++i) {
    EXPECT_EQ(Add(store, "k" + std::to_string(i), "v"), i);
  }
  EXPECT_EQ(store.BlockCount(), 1u);
  EXPECT_EQ(store.CurrentBlock(), -1);
  EXPECT_EQ(Add(store, "k100", "v"), 100u);
  EXPECT_EQ(store.BlockCount(), 2u);
  EXPECT_EQ(store.Block(1).base, 100u);
  EXPECT_EQ(store.BlockOf(99), 0);
  EXPECT_EQ(store.BlockOf(100), 1);
  EXPECT_EQ(store.BlockOf(101), -1);
  EXPECT_EQ(store.Find(B("k99"), 3), 99u);
  EXPECT_EQ(store.Find(B("k100"), 4), 100u);
}

TEST(FastArrayTest, ExistingKeyKeepsItsNumberAndTakesTheNewValue) {
  FastArray store;
  Add(store, "a", "one");
  Add(store, "b", "two");
  EXPECT_EQ(Add(store, "a", "three!"), 0u);
  EXPECT_EQ(store.Total(), 2u);
  EXPECT_EQ(store.LiveCount(), 2u);
  EXPECT_EQ(Text(store.Value(0)), "three!");
  EXPECT_EQ(Add(store, "a", "x"), 0u);
  EXPECT_EQ(Text(store.Value(0)), "x");
}

TEST(FastArrayTest, EachLookupGetsItsOwnCopy) {
  FastArray store;
  Add(store, "a", "one");
  const ValueRef first = store.Value(0);
  const ValueRef second = store.Value(0);
  EXPECT_FALSE(first.SharesBufferWith(second));
  store.SetValue(B("uno"), 3, 0);
  EXPECT_EQ(Text(first), "one");
  EXPECT_EQ(Text(store.Value(0)), "uno");
}

TEST(FastArrayTest, EmptyKeyIsIndexedButDead) {
  FastArray store;
  EXPECT_EQ(Add(store, "", "v"), 0u);
  EXPECT_EQ(store.Find(nullptr, 0), 0u);
  EXPECT_FALSE(store.IsLive(0));
  EXPECT_TRUE(store.Value(0).IsEmpty());
  EXPECT_FALSE(store.SetValue(B("w"), 1, 0));
}

TEST(FastArrayTest, KeysThatHashAlikeAreToldApart) {
  FastArray store;
  std::string a(20, 'x');
  std::string b = a;
  b[1] = 'y';
  Add(store, a, "A");
  Add(store, b, "B");
  EXPECT_EQ(Text(store.Value(store.Find(B(a), L(a)))), "A");
  EXPECT_EQ(Text(store.Value(store.Find(B(b), L(b)))), "B");
  EXPECT_EQ(store.Find(B(std::string(19, 'x')), 19), kNoEntry);
}

TEST(FastArrayTest, OutOfRangeNumbers) {
  FastArray store;
  Add(store, "a", "v");
  EXPECT_TRUE(store.Value(1).IsEmpty());
  EXPECT_FALSE(store.IsLive(1));
  EXPECT_FALSE(store.SetValue(B("x"), 1, 1));
  EXPECT_FALSE(store.SetExtra(B("x"), 1, 0));  // no extra text
  unsigned char buffer[4] = {9, 9, 9, 9};
  EXPECT_FALSE(store.KeyText(1, buffer, 4, nullptr));
  EXPECT_EQ(buffer[0], 9);
}

TEST(FastArrayTest, KeyTextNeedsRoomForTheTerminator) {
  FastArray store;
  Add(store, "abc", "v");
  unsigned char buffer[4] = {9, 9, 9, 9};
  std::uint32_t length = 0;
  EXPECT_FALSE(store.KeyText(0, buffer, 3, &length));
  EXPECT_EQ(buffer[0], 0);
  EXPECT_TRUE(store.KeyText(0, buffer, 4, &length));
  EXPECT_EQ(length, 3u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer)), "abc");
}

TEST(FastArrayTest, ShorterAndLongerReplacement) {
  FastArray store;
  Add(store, "a", "12345");
  Add(store, "b", "xyz");
  EXPECT_TRUE(store.SetValue(B("12"), 2, 0));
  EXPECT_EQ(Text(store.Value(0)), "12");
  EXPECT_TRUE(store.SetValue(B("123456789"), 9, 0));
  EXPECT_EQ(Text(store.Value(0)), "123456789");
  EXPECT_EQ(Text(store.Value(1)), "xyz");
  // A key added after a replacement still gets its own value slot.
  Add(store, "c", "c-value");
  EXPECT_EQ(Text(store.Value(2)), "c-value");
  EXPECT_TRUE(store.SetValue(B("c-value, longer"), 15, 2));
  EXPECT_EQ(Text(store.Value(2)), "c-value, longer");
}

TEST(FastArrayTest, ExtraTextsOnNewAndExistingKeys) {
  FastArray store;
  Add(store, "a", "v");
  store.Add(B("b"), 1, B("v"), 1, B("extra"), 5);
  ByteView extra;
  ASSERT_TRUE(store.EntryTexts(1, nullptr, nullptr, &extra));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(extra.data), extra.size), "extra");
  ASSERT_TRUE(store.EntryTexts(0, nullptr, nullptr, &extra));
  EXPECT_EQ(extra.data, nullptr);
  // The block already has an extra text: an entry without one gets none.
  store.Add(B("a"), 1, B("w"), 1, B("e2"), 2);
  ASSERT_TRUE(store.EntryTexts(0, nullptr, nullptr, &extra));
  EXPECT_EQ(extra.data, nullptr);
  EXPECT_TRUE(store.SetExtra(B("a much longer extra"), 19, 1));
  ASSERT_TRUE(store.EntryTexts(1, nullptr, nullptr, &extra));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(extra.data), extra.size),
            "a much longer extra");
}

TEST(FastArrayTest, ExistingKeyInBlockWithoutExtrasTakesOne) {
  FastArray store;
  Add(store, "a", "v");
  store.Add(B("a"), 1, B("w"), 1, B("ex"), 2);
  ByteView extra;
  ASSERT_TRUE(store.EntryTexts(0, nullptr, nullptr, &extra));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(extra.data), extra.size), "ex");
}

TEST(FastArrayTest, TextsOverSixteenBitsAreRefusedNotTruncated) {
  FastArray store;
  const std::string big(65536, 'k');
  const std::string fits(65535, 'k');
  EXPECT_EQ(Add(store, big, "v"), kNoEntry);
  EXPECT_EQ(Add(store, "a", big), kNoEntry);
  EXPECT_EQ(store.Add(B("a"), 1, B("v"), 1, B(big), L(big)), kNoEntry);
  EXPECT_EQ(store.Total(), 0u);
  EXPECT_EQ(Add(store, fits, fits), 0u);
  EXPECT_EQ(store.Value(0).ByteLength(), 65535u);
  EXPECT_FALSE(store.SetValue(B(big), L(big), 0));
  EXPECT_EQ(store.Value(0).ByteLength(), 65535u);
  EXPECT_EQ(Add(store, fits, big), kNoEntry);
  EXPECT_EQ(store.Value(0).ByteLength(), 65535u);
}

TEST(FastArrayTest, ValueOutlivesItsStore) {
  ValueRef value;
  {
    auto* store = new FastArray();
    store->AddRef();
    Add(*store, "a", "kept");
    value = store->Value(0);
    store->Release();
  }
  EXPECT_EQ(Text(value), "kept");
}

TEST(FastArrayTest, AMillionKeysAcrossTenThousandBlocks) {
  FastArray store;
  constexpr std::uint32_t kKeys = 1000000;
  std::string key;
  for (std::uint32_t i = 0; i < kKeys; ++i) {
    key = "key." + std::to_string(i);
    ASSERT_EQ(store.Add(B(key), L(key), B(key), L(key)), i);
  }
  EXPECT_EQ(store.BlockCount(), 10000u);
  EXPECT_EQ(store.LiveCount(), kKeys);
  unsigned char buffer[32];
  for (std::uint32_t i = 0; i < kKeys; ++i) {
    key = "key." + std::to_string(i);
    ASSERT_EQ(store.Find(B(key), L(key)), i);
    if (i % 997 == 0) {
      EXPECT_EQ(Text(store.Value(i)), key);
      std::uint32_t length = 0;
      ASSERT_TRUE(store.KeyText(i, buffer, sizeof buffer, &length));
      EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), length), key);
      EXPECT_EQ(store.BlockOf(i), static_cast<std::int32_t>(i / 100));
    }
  }
}

}  // namespace
}  // namespace varnel_private
