#include "dictionary/key_index_agreement.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "dictionary/unaligned_load.h"

namespace varnel_private {

namespace {

// Per entry: not listed, listed, or listed and met in a slot.
enum : std::uint8_t { kUnlisted = 0, kListed = 1, kSeen = 2 };

// The probe distances an index the writer made can have, summed over its
// slots, stay far below this; a forged one that goes beyond it is not
// checked further (the load builds its own), so the check stays linear.
constexpr std::uint64_t kDistancePerNumber = 8;

class Entries {
 public:
  explicit Entries(const IndexedKeys& keys) : keys_(keys) {}

  std::uint32_t Length(std::uint32_t local) const noexcept {
    return LoadUnaligned<std::uint16_t>(static_cast<const unsigned char*>(keys_.key_lengths) +
                                        2 * std::size_t{local});
  }
  const unsigned char* Key(std::uint32_t local) const noexcept {
    const std::uint32_t offset = LoadUnaligned<std::uint32_t>(
        static_cast<const unsigned char*>(keys_.key_offsets) + 4 * std::size_t{local});
    return static_cast<const unsigned char*>(keys_.key_pool) + offset;
  }
  std::uint32_t Hash(std::uint32_t local) const noexcept {
    return KeyIndex::FullHash(Key(local), Length(local));
  }
  bool SameKey(std::uint32_t a, std::uint32_t b) const noexcept {
    return Length(a) == Length(b) && std::memcmp(Key(a), Key(b), Length(a)) == 0;
  }
  std::uint32_t Listed(std::size_t i) const noexcept {
    return LoadUnaligned<std::uint32_t>(static_cast<const unsigned char*>(keys_.locals) + 4 * i);
  }

 private:
  const IndexedKeys& keys_;
};

std::string SlotText(std::size_t slot) { return "slot " + std::to_string(slot); }

}  // namespace

std::string KeyIndexDisagreement(const KeyIndex::Slots& slots, const IndexedKeys& keys) {
  const std::size_t n = slots.size();
  if (n < 16 || (n & (n - 1)) != 0) return "its slot count is not a power of two of at least 16";
  if (keys.local_count > n / 2) return "more than half of its slots are taken";
  const Entries entries(keys);
  std::vector<std::uint8_t> state(keys.count, kUnlisted);
  for (std::size_t i = 0; i < keys.local_count; ++i) {
    const std::uint32_t local = entries.Listed(i);
    if (local >= keys.count) return "the index records list an entry beyond the block";
    // A built index would hold such an entry twice; no writer lists one so.
    if (state[local] != kUnlisted) {
      return "the index records list entry " + std::to_string(local) + " twice";
    }
    state[local] = kListed;
  }
  // In key order, which reads the key pool front to back.
  BlockArray<std::uint32_t> hashes;
  hashes.resize(keys.count);
  for (std::uint32_t local = 0; local < keys.count; ++local) {
    if (state[local] == kListed) hashes[local] = entries.Hash(local);
  }
  // Where each listed entry stands in the listing, asked for only when two
  // entries of one key meet in a probe run.
  std::vector<std::uint32_t> rank;
  const auto rank_of = [&](std::uint32_t local) {
    if (rank.empty()) {
      rank.assign(keys.count, 0);
      for (std::size_t i = 0; i < keys.local_count; ++i) {
        rank[entries.Listed(i)] = static_cast<std::uint32_t>(i);
      }
    }
    return rank[local];
  };

  const std::size_t mask = n - 1;
  // A walk that starts after an empty slot meets every run of taken slots
  // whole.
  std::size_t start = 0;
  while (start < n && slots[start].number != KeyIndex::kEmpty) ++start;
  if (start == n) return "no slot is empty";
  std::size_t run = 0;  // taken slots since the last empty one
  std::size_t taken = 0;
  std::uint64_t distances = 0;
  const std::uint64_t budget = kDistancePerNumber * keys.local_count + 64;
  for (std::size_t k = 1; k <= n; ++k) {
    const std::size_t at = (start + k) & mask;
    const KeyIndex::Item slot = slots[at];
    if (slot.number == KeyIndex::kEmpty) {
      run = 0;
      continue;
    }
    ++run;
    ++taken;
    const std::uint32_t local = slot.number;
    if (local >= keys.count || state[local] == kUnlisted) {
      return SlotText(at) + " names entry " + std::to_string(local) +
             ", which no index record lists";
    }
    if (state[local] == kSeen) {
      return SlotText(at) + " names entry " + std::to_string(local) + " a second time";
    }
    state[local] = kSeen;
    if (slot.hash != hashes[local]) {
      return SlotText(at) + " does not hold the hash of entry " + std::to_string(local) + "'s key";
    }
    const std::size_t home = slot.hash & mask;
    const std::size_t distance = (at - home) & mask;
    if (distance >= run) {
      return SlotText(at) +
             " lies beyond an empty slot from where its hash starts: no lookup "
             "reaches entry " +
             std::to_string(local);
    }
    distances += distance;
    if (distances > budget) return "its probe runs are longer than the writer makes them";
    // The slots a lookup of this key passes first: one of them with the same
    // key must be listed before this one.
    for (std::size_t j = home; j != at; j = (j + 1) & mask) {
      const KeyIndex::Item before = slots[j];
      if (before.hash == slot.hash && entries.SameKey(before.number, local) &&
          rank_of(before.number) > rank_of(local)) {
        return SlotText(at) + " names entry " + std::to_string(local) + ", listed before entry " +
               std::to_string(before.number) + " of the same key, which lookups meet first";
      }
    }
  }
  if (taken != keys.local_count) {
    return "it holds " + std::to_string(taken) + " numbers, the index records list " +
           std::to_string(keys.local_count);
  }
  return std::string();
}

}  // namespace varnel_private
