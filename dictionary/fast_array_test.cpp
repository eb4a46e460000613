/*
 * Exercises the block store through its public calls, from numbering across blocks of 100 to keys
 * whose full hashes are equal. Each test builds its own store, so numbers start at 0 and the order
 * of the Add calls fixes the numbers that later lines pass in literally. Results are read back in
 * two ways: as a ValueRef, which holds its own copy, or as a ByteView into the store, which is
 * fetched again after each change because a change ends its validity.
 */
#include "dictionary/fast_array.h"

#include <gtest/gtest.h>

#include "dictionary/key_index.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace varnel_private {
namespace {

// The pointer aims into the string itself, so the string must outlive the call that uses it; a
// temporary argument lasts just long enough.
const unsigned char* B(const std::string& s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}
std::uint32_t L(const std::string& s) { return static_cast<std::uint32_t>(s.size()); }

// Takes the length from the value instead of looking for a terminator, so a zero byte inside a
// value would show up in a comparison.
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
  // The hundredth entry closes block 0 at once, and no block is open until the next Add needs one.
  // That is why BlockCount is still 1 here.
  EXPECT_EQ(store.CurrentBlock(), -1);
  EXPECT_EQ(Add(store, "k100", "v"), 100u);
  EXPECT_EQ(store.BlockCount(), 2u);
  EXPECT_EQ(store.Block(1).base, 100u);
  EXPECT_EQ(store.BlockOf(99), 0);
  EXPECT_EQ(store.BlockOf(100), 1);
  // With 101 entries the highest number is 100, so 101 is the first number that no block holds.
  EXPECT_EQ(store.BlockOf(101), -1);
  EXPECT_EQ(store.Find(B("k99"), 3), 99u);
  EXPECT_EQ(store.Find(B("k100"), 4), 100u);
}

TEST(FastArrayTest, ExistingKeyKeepsItsNumberAndTakesTheNewValue) {
  FastArray store;
  Add(store, "a", "one");
  Add(store, "b", "two");
  // Six bytes replace three, so this value cannot go in place; the one-byte value below then
  // covers shrinking again.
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
  // The new text has the same length as the old one and overwrites it in place. A ValueRef that
  // merely pointed into the store would now read "uno".
  store.SetValue(B("uno"), 3, 0);
  EXPECT_EQ(Text(first), "one");
  EXPECT_EQ(Text(store.Value(0)), "uno");
}

// An empty key takes a number and can be found, but its entry is not live. Lookups by number
// therefore give the empty value although "v" was passed in, and SetValue refuses the entry.
TEST(FastArrayTest, EmptyKeyIsIndexedButDead) {
  FastArray store;
  EXPECT_EQ(Add(store, "", "v"), 0u);
  // A null pointer is acceptable as a key when the length is 0.
  EXPECT_EQ(store.Find(nullptr, 0), 0u);
  EXPECT_FALSE(store.IsLive(0));
  EXPECT_TRUE(store.Value(0).IsEmpty());
  EXPECT_FALSE(store.SetValue(B("w"), 1, 0));
}

TEST(FastArrayTest, KeysThatHashAlikeAreToldApart) {
  FastArray store;
  std::string a(20, 'x');
  std::string b = a;
  // The two 20-byte keys differ at index 1 alone, so equal lengths and equal tails must not be
  // enough for a match.
  b[1] = 'y';
  Add(store, a, "A");
  Add(store, b, "B");
  EXPECT_EQ(Text(store.Value(store.Find(B(a), L(a)))), "A");
  EXPECT_EQ(Text(store.Value(store.Find(B(b), L(b)))), "B");
  // Nineteen x's are a proper prefix of the first key, so the length has to take part in the
  // comparison.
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
  // For a number that does not exist the buffer stays untouched, unlike the case of a key that
  // does not fit, where the first byte becomes 0.
  EXPECT_EQ(buffer[0], 9);
}

TEST(FastArrayTest, KeyTextNeedsRoomForTheTerminator) {
  FastArray store;
  Add(store, "abc", "v");
  unsigned char buffer[4] = {9, 9, 9, 9};
  std::uint32_t length = 0;
  // Three key bytes plus the terminator need four, so a capacity of 3 fails by one byte.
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
  // Nine bytes exceed the five first stored for this entry, so the value moves to a buffer of its
  // own; entry 1 must keep its text.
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
  // Entry 0 was added before the block had any extra texts, so it must read as having none, not as
  // sharing entry 1's.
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

// The counterpart of the case above: here no entry of the block has an extra text yet, so the
// existing key does receive the one passed with its new value.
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
  // One byte over the 16-bit limit, while the other string sits exactly on it. A length cut to 16
  // bits would turn 65536 into 0.
  const std::string big(65536, 'k');
  const std::string fits(65535, 'k');
  EXPECT_EQ(Add(store, big, "v"), kNoEntry);
  EXPECT_EQ(Add(store, "a", big), kNoEntry);
  EXPECT_EQ(store.Add(B("a"), 1, B("v"), 1, B(big), L(big)), kNoEntry);
  // Key, value and extra text were each too long once, and none of the three refusals left an
  // entry behind.
  EXPECT_EQ(store.Total(), 0u);
  EXPECT_EQ(Add(store, fits, fits), 0u);
  EXPECT_EQ(store.Value(0).ByteLength(), 65535u);
  EXPECT_FALSE(store.SetValue(B(big), L(big), 0));
  EXPECT_EQ(store.Value(0).ByteLength(), 65535u);
  // The key exists, so this would be a replacement; the refusal has to come before the old value
  // is touched.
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
    // Gives up the reference taken above, so the value read afterwards must not depend on the
    // store's memory.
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
    // Samples the slower checks. Since 997 leaves 97 when divided by 100, successive samples fall
    // on different places within their blocks: 0, 97, 94 and so on.
    if (i % 997 == 0) {
      EXPECT_EQ(Text(store.Value(i)), key);
      std::uint32_t length = 0;
      ASSERT_TRUE(store.KeyText(i, buffer, sizeof buffer, &length));
      EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), length), key);
      EXPECT_EQ(store.BlockOf(i), static_cast<std::int32_t>(i / 100));
    }
  }
}

// Keys of every length up to a few words: one that differs from a stored
// key in any single byte, or is one byte shorter or longer, is not found.
TEST(FastArrayTest, KeysDifferingInOneByteAreToldApart) {
  FastArray store;
  std::vector<std::string> keys;
  for (std::size_t length = 1; length <= 40; ++length) {
    std::string key;
    for (std::size_t i = 0; i < length; ++i)
      key.push_back(static_cast<char>('a' + (i * 7 + length) % 26));
    keys.push_back(key);
    const std::string value = "v" + std::to_string(length);
    store.Add(B(key), L(key), B(value), L(value));
  }
  for (const std::string& key : keys) {
    ByteView value;
    ASSERT_TRUE(store.FindValueBytes(B(key), L(key), &value)) << key;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(value.data), value.size),
              "v" + std::to_string(key.size()));
    for (std::size_t at = 0; at < key.size(); ++at) {
      std::string other = key;
      // Flipping this bit turns a lower-case letter into its capital. Stored keys are all lower
      // case, so the altered key cannot happen to equal another stored one.
      other[at] = static_cast<char>(other[at] ^ 0x20);
      EXPECT_EQ(store.Find(B(other), L(other)), kNoEntry) << other;
      EXPECT_FALSE(store.FindValueBytes(B(other), L(other), &value)) << other;
    }
    // No stored key contains an exclamation mark, so the longer key is surely absent.
    const std::string longer = key + "!";
    EXPECT_EQ(store.Find(B(longer), L(longer)), kNoEntry) << longer;
  }
}

TEST(FastArrayTest, FindValueBytesReadsTheStoredValue) {
  FastArray store;
  store.Add(B("k"), 1, B("first"), 5);
  store.Add(B(""), 0, B("dead"), 4);
  ByteView value;
  ASSERT_TRUE(store.FindValueBytes(B("k"), 1, &value));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(value.data), value.size), "first");
  // Replaced in place, then by a longer value held apart: the view follows.
  for (const std::string text : {"new", "a longer value than the pool held"}) {
    ASSERT_TRUE(store.SetValue(B(text), L(text), store.Find(B("k"), 1)));
    ASSERT_TRUE(store.FindValueBytes(B("k"), 1, &value));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(value.data), value.size), text);
  }
  // The empty key's entry is dead: found, with an empty value, as FindValue gives it.
  ASSERT_TRUE(store.FindValueBytes(B(""), 0, &value));
  // The four bytes given to Add are not visible through a dead entry.
  EXPECT_EQ(value.size, 0u);
  EXPECT_EQ(store.FindValue(B(""), 0)->ByteLength(), 0u);
  EXPECT_FALSE(store.FindValueBytes(B("absent"), 6, &value));
}

// Keys whose full hashes collide are met under one hash and told apart by
// their bytes alone. The pairs are found by trying keys that share their
// first and last eight bytes, so the bytes between must be compared too.
TEST(FastArrayTest, KeysWithEqualFullHashesAreToldApart) {
  for (const std::size_t length : {20u, 28u, 33u}) {
    std::unordered_map<std::uint32_t, std::string> seen;
    std::pair<std::string, std::string> pair;
    // Tries keys until two share a hash; the map keeps the first key seen for each hash.
    for (std::uint32_t n = 0; pair.first.empty(); ++n) {
      std::string key = "/product" + std::string(length - 16, '0') + "/caption";
      // Writes the digits of n from index 8, lowest first: 120 turns "0000" into "0210".
      for (std::size_t i = 8, v = n; v != 0; ++i, v /= 10) key[i] = static_cast<char>('0' + v % 10);
      const std::uint32_t hash = KeyIndex::FullHash(B(key), L(key));
      const auto [it, added] = seen.emplace(hash, key);
      // A failed emplace leaves the iterator on the earlier key with this hash, which gives the
      // pair and ends the loop.
      if (!added) pair = {it->second, key};
    }
    FastArray store;
    store.Add(B(pair.first), L(pair.first), B("first"), 5);
    // Just the first key is stored, so the equal hash leads to its entry and the byte comparison
    // alone must reject it.
    EXPECT_EQ(store.Find(B(pair.second), L(pair.second)), kNoEntry) << pair.second;
    store.Add(B(pair.second), L(pair.second), B("second"), 6);
    EXPECT_EQ(store.LiveCount(), 2u);
    EXPECT_EQ(Text(*store.FindValue(B(pair.first), L(pair.first))), "first");
    EXPECT_EQ(Text(*store.FindValue(B(pair.second), L(pair.second))), "second");
  }
}

}  // namespace
}  // namespace varnel_private
