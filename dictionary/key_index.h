// Index from key hashes to entry numbers, for the block store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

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

 private:
  static constexpr std::size_t kPrefetchAhead = 16;

  void Rehash(std::size_t capacity);
  static void Place(std::vector<Item>& slots, Item item) noexcept;

  std::vector<Item> slots_;  // power-of-two size, at most half full
  std::size_t size_ = 0;
};

}  // namespace varnel_private
