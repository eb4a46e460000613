#include "dictionary/key_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace varnel_private {
namespace {

// The numbers FindFirst offers under `hash`, in order, when none matches.
std::vector<std::uint32_t> Met(const KeyIndex& index, std::uint32_t hash) {
  std::vector<std::uint32_t> met;
  const std::uint32_t found = index.FindFirst(hash, [&](std::uint32_t number) {
    met.push_back(number);
    return false;
  });
  EXPECT_EQ(found, KeyIndex::kEmpty);
  return met;
}

// Home slots are hash & (slots - 1) for a power-of-two number of slots, so
// 0xFFFFFFFF is always the last slot (its runs wrap around to slot 0), and
// 0, 0x40000000 and 0x80000000 share slot 0 at every size used here.
TEST(KeyIndexTest, RunsOfEveryLengthAndPlaceMeetTheirNumbersInInsertionOrder) {
  struct Case {
    std::vector<std::uint32_t> hashes;  // inserted in order, numbered 0, 1, ...
    std::uint32_t probe;
    std::vector<std::uint32_t> met;
  };
  const std::vector<Case> cases = {
      // One hash, runs from the last slot across the wrap-around.
      {{0xFFFFFFFFu}, 0xFFFFFFFFu, {0}},
      {{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu},
       0xFFFFFFFFu,
       {0, 1, 2, 3, 4}},
      {{0xFFFFFFFEu, 0xFFFFFFFEu, 0xFFFFFFFEu, 0xFFFFFFFEu}, 0xFFFFFFFEu, {0, 1, 2, 3}},
      {{0xFFFFFFFDu, 0xFFFFFFFFu, 0xFFFFFFFDu, 0xFFFFFFFDu}, 0xFFFFFFFDu, {0, 2, 3}},
      // Hashes sharing slot 0, interleaved over more than two groups of slots.
      {{0, 0x80000000u, 0, 0x80000000u, 0, 0x80000000u, 0, 0x80000000u, 0, 0x80000000u, 0},
       0,
       {0, 2, 4, 6, 8, 10}},
      {{0, 0x80000000u, 0, 0x80000000u, 0, 0x80000000u, 0, 0x80000000u, 0, 0x80000000u, 0},
       0x80000000u,
       {1, 3, 5, 7, 9}},
      // Hash 0 is also what an empty slot holds: only stored numbers are met.
      {{0x80000000u, 0x80000000u, 0}, 0, {2}},
      {{0x80000000u}, 0, {}},
      // Absent hashes whose home slot is inside a run, or past its end.
      {{0, 0, 0, 0, 0, 0, 0}, 0x40000000u, {}},
      {{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}, 0, {}},
      {{5, 6, 7}, 8, {}},
  };
  for (std::size_t c = 0; c < cases.size(); ++c) {
    const Case& test = cases[c];
    KeyIndex index;
    for (std::uint32_t n = 0; n < test.hashes.size(); ++n) index.Insert(test.hashes[n], n);
    EXPECT_EQ(Met(index, test.probe), test.met) << "case " << c;
  }
}

TEST(KeyIndexTest, FindFirstReturnsTheFirstMatchingNumberOfTheHash) {
  KeyIndex index;
  for (std::uint32_t n = 0; n < 9; ++n) index.Insert(0xFFFFFFFFu, n);
  for (const std::uint32_t wanted : {0u, 3u, 4u, 8u}) {
    std::vector<std::uint32_t> met;
    const std::uint32_t found = index.FindFirst(0xFFFFFFFFu, [&](std::uint32_t number) {
      met.push_back(number);
      return number == wanted;
    });
    EXPECT_EQ(found, wanted);
    EXPECT_EQ(met.size(), wanted + 1) << wanted;
  }
  EXPECT_EQ(index.FindFirst(0xFFFFFFFFu, [](std::uint32_t) { return true; }), 0u);
  KeyIndex empty;
  EXPECT_EQ(empty.FindFirst(0, [](std::uint32_t) { return true; }), KeyIndex::kEmpty);
}

// Through the growth from a sparse small index to a half-full large one,
// inserted one by one and in batches: every number stays under its hash.
TEST(KeyIndexTest, EveryNumberIsFoundAfterGrowthOneByOneAndInBatches) {
  const std::uint32_t count = 20000;
  std::vector<std::uint32_t> hashes(count);
  for (std::uint32_t n = 0; n < count; ++n) {
    const std::string key = "/product/area" + std::to_string(n % 97) + "/" + std::to_string(n);
    hashes[n] = KeyIndex::FullHash(reinterpret_cast<const unsigned char*>(key.data()),
                                   static_cast<std::uint32_t>(key.size()));
  }
  KeyIndex one_by_one;
  KeyIndex batched;
  for (std::uint32_t n = 0; n < count; ++n) one_by_one.Insert(hashes[n], n);
  for (std::uint32_t start = 0; start < count; start += 3000) {
    const std::uint32_t n = std::min(3000u, count - start);
    batched.ReserveMore(n);
    batched.InsertBatch(n, [&](std::size_t i) {
      return KeyIndex::Item{hashes[start + i], static_cast<std::uint32_t>(start + i)};
    });
  }
  for (const KeyIndex* index : {&one_by_one, &batched}) {
    EXPECT_EQ(index->Size(), count);
    for (std::uint32_t n = 0; n < count; ++n) {
      ASSERT_EQ(index->FindFirst(hashes[n], [&](std::uint32_t number) { return number == n; }), n)
          << n;
    }
  }
}

// A cleared index finds nothing and takes a batch again in the slots it has.
TEST(KeyIndexTest, ClearKeepsTheRoomAndForgetsTheNumbers) {
  KeyIndex index;
  index.ReserveMore(100);
  for (std::uint32_t n = 0; n < 100; ++n) index.Insert(n * 7919u, n);
  const auto* slots = index.SlotArray().data();
  const std::size_t slot_count = index.SlotArray().size();
  index.Clear();
  EXPECT_EQ(index.Size(), 0u);
  EXPECT_EQ(index.FindFirst(7919u, [](std::uint32_t) { return true; }), KeyIndex::kEmpty);
  index.InsertBatch(100, [](std::size_t i) {
    return KeyIndex::Item{static_cast<std::uint32_t>(i) * 7919u,
                          static_cast<std::uint32_t>(i) + 1000};
  });
  EXPECT_EQ(index.SlotArray().data(), slots);
  EXPECT_EQ(index.SlotArray().size(), slot_count);
  for (std::uint32_t n = 0; n < 100; ++n) {
    EXPECT_EQ(index.FindFirst(n * 7919u, [](std::uint32_t) { return true; }), n + 1000) << n;
  }
}

// The full hash tells apart keys that differ in any one byte, at every
// length that takes another path through it.
TEST(KeyIndexTest, FullHashSeesEveryByteOfTheKey) {
  for (std::uint32_t length = 1; length <= 40; ++length) {
    const std::string key(length, 'k');
    const auto* bytes = reinterpret_cast<const unsigned char*>(key.data());
    const std::uint32_t base = KeyIndex::FullHash(bytes, length);
    EXPECT_NE(base, KeyIndex::FullHash(bytes, length - 1)) << length;
    for (std::uint32_t at = 0; at < length; ++at) {
      std::string changed = key;
      changed[at] = 'q';
      EXPECT_NE(base,
                KeyIndex::FullHash(reinterpret_cast<const unsigned char*>(changed.data()), length))
          << length << " " << at;
    }
  }
}

}  // namespace
}  // namespace varnel_private
