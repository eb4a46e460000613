#include "dictionary/key_index.h"

#include <new>

namespace varnel_private {

std::uint32_t KeyIndex::FullHash(const unsigned char* key, std::uint32_t length) noexcept {
  std::uint32_t h = 2166136261u;  // FNV-1a
  for (std::uint32_t i = 0; i < length; ++i) {
    h ^= key[i];
    h *= 16777619u;
  }
  return h;
}

void KeyIndex::Reserve(std::size_t count) {
  std::size_t capacity = slots_.empty() ? 16 : slots_.size();
  while (capacity / 2 < count) {
    if (capacity > (SIZE_MAX / sizeof(Slot)) / 4) throw std::bad_alloc();
    capacity *= 2;
  }
  if (capacity != slots_.size()) Rehash(capacity);
}

void KeyIndex::Insert(std::uint32_t hash, std::uint32_t number) {
  Reserve(size_ + 1);
  Place(slots_, Slot{hash, number});
  ++size_;
}

void KeyIndex::Place(std::vector<Slot>& slots, Slot slot) const {
  const std::size_t mask = slots.size() - 1;
  std::size_t i = slot.hash & mask;
  while (slots[i].number != kEmpty) i = (i + 1) & mask;
  slots[i] = slot;
}

void KeyIndex::Rehash(std::size_t capacity) {
  std::vector<Slot> grown(capacity, Slot{0, kEmpty});
  const std::size_t old = slots_.size();
  if (old != 0) {
    // Start just after an empty slot so that no run of slots is split at the
    // wrap-around: each run is then replayed in its insertion order.
    std::size_t start = 0;
    while (slots_[start].number != kEmpty) ++start;
    for (std::size_t k = 1; k <= old; ++k) {
      const Slot& slot = slots_[(start + k) % old];
      if (slot.number != kEmpty) Place(grown, slot);
    }
  }
  slots_.swap(grown);
}

}  // namespace varnel_private
