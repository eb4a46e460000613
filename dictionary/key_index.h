// Index from key hashes to entry numbers, for the block store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "dictionary/entry_block.h"
#include "dictionary/prefetch.h"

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
  static std::uint32_t FullHash(const unsigned char* key, std::uint32_t length) noexcept;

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
  // The same for items in a vector.
  void PrepareBatch(const std::vector<Item>& items) { ReserveMore(items.size()); }
  void InsertBatch(const std::vector<Item>& items) noexcept {
    InsertBatch(items.size(), [&items](std::size_t i) { return items[i]; });
  }

  // The first number stored under `hash` for which match(number) is true, or
  // kEmpty.
  template <typename Match>
  std::uint32_t FindFirst(std::uint32_t hash, Match&& match) const {
    if (slots_.empty()) return kEmpty;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      const Item& slot = slots_[i];
      if (slot.number == kEmpty) return kEmpty;
      if (slot.hash == hash && match(slot.number)) return slot.number;
    }
  }

  std::size_t Size() const noexcept { return size_; }
  const Slots& SlotArray() const noexcept { return slots_; }

  // Takes over slots laid out elsewhere (an index that a file carries), in
  // place of this index's own. False, and nothing changed, unless they are
  // a power of two in number (at least 16), exactly `size` of them hold an
  // item, at most half are taken (so every probe ends at an empty slot) and
  // every number is below `number_limit`. Whether the hashes fit the keys is
  // not checked: lookups compare keys, so a wrong one only misses.
  bool Adopt(Slots&& slots, std::size_t size, std::uint32_t number_limit) noexcept;

 private:
  static constexpr std::size_t kPrefetchAhead = 16;

  void Rehash(std::size_t capacity);
  static void Place(Slots& slots, Item item) noexcept;

  Slots slots_;  // power-of-two size, at most half full
  std::size_t size_ = 0;
};

}  // namespace varnel_private
