// Index from key hashes to entry numbers, for the block store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "dictionary/entry_block.h"
#include "dictionary/prefetch.h"
#include "dictionary/unaligned_load.h"
#include "dictionary/unit_scan.h"

namespace varnel_private {

// Open addressing with linear probing and no removal, so the numbers stored
// under one hash are met in the order they were inserted; growth keeps that
// order. Lookup costs stay constant however many keys the store holds.
class KeyIndex {
 public:
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;

  struct Item {
    std::uint32_t hash;
    std::uint32_t number;
  };

  // Hash of all key bytes (not the sampled key hash: that one would let long
  // keys with a shared pattern collide). Valid within one process only.
  // Inline: every lookup and every key of a load starts with it.
  static std::uint32_t FullHash(const unsigned char* key, std::uint32_t length) noexcept {
    std::uint64_t h = kMultiplier ^ (std::uint64_t{length} * kLengthMultiplier);
    if (length >= 8) {
      // Whole words, then the last eight bytes (overlapping the words before
      // them): no load of a variable length. The words go alternately into
      // two chains, which run side by side: a lookup waits for the hash, so
      // its latency counts more than its instructions.
      std::uint64_t second = kLengthMultiplier ^ length;
      const unsigned char* last = key + (length - 8);
      const unsigned char* p = key;
      for (; p + 8 < last; p += 16) {
        h = Mix(h, LoadUnaligned<std::uint64_t>(p));
        second = Mix(second, LoadUnaligned<std::uint64_t>(p + 8));
      }
      if (p < last) h = Mix(h, LoadUnaligned<std::uint64_t>(p));
      second = Mix(second, LoadUnaligned<std::uint64_t>(last));
      h ^= (second << 32) | (second >> 32);
    } else if (length >= 4) {
      h = Mix(h, (std::uint64_t{LoadUnaligned<std::uint32_t>(key)} << 32) |
                     LoadUnaligned<std::uint32_t>(key + (length - 4)));
    } else if (length > 0) {
      h = Mix(h, (std::uint64_t{key[0]} << 16) | (std::uint64_t{key[length / 2]} << 8) |
                     key[length - 1]);
    }
    // The high half of one product: every input bit reaches it, and the low
    // bits, which pick the home slot, are among them.
    h ^= h >> 32;
    return static_cast<std::uint32_t>((h * kFinishMultiplier) >> 32);
  }

  // The slots themselves: a power-of-two count, each empty (number kEmpty)
  // or holding one item. Not zero-filled when resized.
  using Slots = BlockArray<Item>;

  // The slot count that Reserve gives an empty index for `count` numbers.
  static std::size_t SlotsFor(std::size_t count);

  void Reserve(std::size_t count);
  void Insert(std::uint32_t hash, std::uint32_t number);

  // Many insertions at once, in two steps so that the caller can do its own
  // allocations in between: ReserveMore grows the index for `count` more
  // numbers; InsertBatch then inserts item_at(0) .. item_at(count - 1), in
  // that order, without allocating.
  void ReserveMore(std::size_t count) { Reserve(size_ + count); }
  template <typename ItemAt>
  void InsertBatch(std::size_t count, ItemAt&& item_at) noexcept {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = 0; i < count; ++i) {
      // A big batch meets its slots in random order: each one is fetched a
      // few items ahead, so that the misses overlap. (Grouping the items by
      // table region first cost more than it saved: the sort's own pass and
      // buffer.)
      if (i + kPrefetchAhead < count)
        PrefetchForWrite(&slots_[item_at(i + kPrefetchAhead).hash & mask]);
      Place(slots_, item_at(i));
    }
    size_ += count;
  }
  // Empties the index and keeps its slots, so that a batch reserved for may
  // start again without allocating.
  void Clear() noexcept {
    for (std::size_t i = 0; i < slots_.size(); ++i) slots_[i] = Item{0, kEmpty};
    size_ = 0;
  }

  // The first number stored under `hash` for which match(number) is true, or
  // kEmpty.
  template <typename Match>
  std::uint32_t FindFirst(std::uint32_t hash, Match&& match) const {
    if (slots_.empty()) return kEmpty;
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    // Slots are looked at kGroup at a time: which are empty and which hold
    // the hash is worked out for the whole group without a branch, so that
    // a probe ending at an empty slot (every miss) usually takes one step
    // whose outcome the processor guesses right, rather than a branch per
    // slot that it guesses wrong at the end. Candidates are tried in slot
    // order, as a slot-by-slot walk would try them.
    while (i + kGroup <= slots_.size()) {
      const Item* group = slots_.data() + i;
      unsigned empty = 0;
      unsigned equal = 0;
      GroupFlags(group, hash, &empty, &equal);
      const unsigned stop = empty & (0u - empty);  // the first empty slot's bit, or 0
      for (unsigned candidates = stop != 0 ? equal & (stop - 1) : equal; candidates != 0;
           candidates &= candidates - 1) {
        const std::uint32_t number = group[unit_scan::LowestSetBit(candidates)].number;
        if (match(number)) return number;
      }
      if (stop != 0) return kEmpty;
      i = (i + kGroup) & mask;
    }
    // The last slots before the wrap-around, one by one.
    for (;; i = (i + 1) & mask) {
      const Item& slot = slots_[i];
      if (slot.number == kEmpty) return kEmpty;
      if (slot.hash == hash && match(slot.number)) return slot.number;
    }
  }

  std::size_t Size() const noexcept { return size_; }
  const Slots& SlotArray() const noexcept { return slots_; }

 private:
  static constexpr std::size_t kPrefetchAhead = 16;
  static constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15u;
  static constexpr std::uint64_t kLengthMultiplier = 0xC2B2AE3D27D4EB4Fu;
  static constexpr std::uint64_t kFinishMultiplier = 0xFF51AFD7ED558CCDu;
  static constexpr unsigned kGroup = 4;
  static constexpr std::size_t kSparseKeys = 4096;  // a power of two

  // The slot count, from `capacity` on, that holds `count` numbers.
  static std::size_t GrownCapacity(std::size_t capacity, std::size_t count);

  static std::uint64_t Mix(std::uint64_t h, std::uint64_t word) noexcept {
    h = (h ^ word) * kMultiplier;
    return h ^ (h >> 29);
  }

  // For the kGroup slots from `group`, bit k of `*empty` says whether slot
  // k is empty and bit k of `*equal` whether it holds `hash`.
  static void GroupFlags(const Item* group, std::uint32_t hash, unsigned* empty,
                         unsigned* equal) noexcept {
    static_assert(sizeof(Item) == 8 && kGroup == 4, "four slots are two 16-byte lanes");
#if defined(VARNEL_SCAN_SSE2)
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(group));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(group + 2));
    // The four hashes, then the four numbers, each in one register.
    const __m128i hashes = _mm_castps_si128(
        _mm_shuffle_ps(_mm_castsi128_ps(low), _mm_castsi128_ps(high), _MM_SHUFFLE(2, 0, 2, 0)));
    const __m128i numbers = _mm_castps_si128(
        _mm_shuffle_ps(_mm_castsi128_ps(low), _mm_castsi128_ps(high), _MM_SHUFFLE(3, 1, 3, 1)));
    *empty = static_cast<unsigned>(
        _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(numbers, _mm_set1_epi32(-1)))));
    *equal = static_cast<unsigned>(_mm_movemask_ps(
        _mm_castsi128_ps(_mm_cmpeq_epi32(hashes, _mm_set1_epi32(static_cast<int>(hash))))));
#else
    *empty = Bit(group[0].number == kEmpty, 0) | Bit(group[1].number == kEmpty, 1) |
             Bit(group[2].number == kEmpty, 2) | Bit(group[3].number == kEmpty, 3);
    *equal = Bit(group[0].hash == hash, 0) | Bit(group[1].hash == hash, 1) |
             Bit(group[2].hash == hash, 2) | Bit(group[3].hash == hash, 3);
#endif
  }
  static unsigned Bit(bool flag, unsigned k) noexcept { return static_cast<unsigned>(flag) << k; }

  void Rehash(std::size_t capacity);
  static void Place(Slots& slots, Item item) noexcept;

  Slots slots_;  // power-of-two size, at most half full (a quarter when small)
  std::size_t size_ = 0;
};

}  // namespace varnel_private
