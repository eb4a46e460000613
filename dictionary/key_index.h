// Index from key hashes to entry numbers, for the block store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace varnel_private {

// Open addressing with linear probing and no removal, so the numbers stored
// under one hash are met in the order they were inserted; growth keeps that
// order. Lookup costs stay constant however many keys the store holds.
class KeyIndex {
 public:
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;

  // Hash of all key bytes (not the sampled key hash: that one would let long
  // keys with a shared pattern collide).
  static std::uint32_t FullHash(const unsigned char* key, std::uint32_t length) noexcept;

  void Reserve(std::size_t count);
  void Insert(std::uint32_t hash, std::uint32_t number);

  // The first number stored under `hash` for which match(number) is true, or
  // kEmpty.
  template <typename Match>
  std::uint32_t FindFirst(std::uint32_t hash, Match&& match) const {
    if (slots_.empty()) return kEmpty;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      const Slot& slot = slots_[i];
      if (slot.number == kEmpty) return kEmpty;
      if (slot.hash == hash && match(slot.number)) return slot.number;
    }
  }

  std::size_t Size() const noexcept { return size_; }

 private:
  struct Slot {
    std::uint32_t hash;
    std::uint32_t number;
  };
  void Rehash(std::size_t capacity);
  void Place(std::vector<Slot>& slots, Slot slot) const;

  std::vector<Slot> slots_;  // power-of-two size, at most half full
  std::size_t size_ = 0;
};

}  // namespace varnel_private
