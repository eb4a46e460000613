#include "dictionary/key_index.h"

#include <cstring>
#include <new>

namespace varnel_private {

std::size_t KeyIndex::GrownCapacity(std::size_t capacity, std::size_t count) {
  // A small index is kept at most a quarter full, a larger one at most half:
  // at a quarter, most misses end in the first group of slots probed, and
  // the slots of a few thousand keys cost little memory. (The two rules
  // meet at kSparseKeys: both give it 4 * kSparseKeys slots.)
  const std::size_t fill = count <= kSparseKeys ? 4 : 2;
  while (capacity / fill < count) {
    if (capacity > (SIZE_MAX / sizeof(Item)) / 4) throw std::bad_alloc();
    capacity *= 2;
  }
  return capacity;
}

std::size_t KeyIndex::SlotsFor(std::size_t count) { return GrownCapacity(16, count); }

void KeyIndex::Reserve(std::size_t count) {
  const std::size_t capacity = GrownCapacity(slots_.empty() ? 16 : slots_.size(), count);
  if (capacity != slots_.size()) Rehash(capacity);
}

void KeyIndex::Insert(std::uint32_t hash, std::uint32_t number) {
  Reserve(size_ + 1);
  Place(slots_, Item{hash, number});
  ++size_;
}

void KeyIndex::Place(Slots& slots, Item item) noexcept {
  const std::size_t mask = slots.size() - 1;
  std::size_t i = item.hash & mask;
  while (slots[i].number != kEmpty) i = (i + 1) & mask;
  slots[i] = item;
}

void KeyIndex::Rehash(std::size_t capacity) {
  Slots grown(capacity, Item{0, kEmpty});
  const std::size_t old = slots_.size();
  if (old != 0) {
    // Start just after an empty slot so that no run of slots is split at the
    // wrap-around: each run is then replayed in its insertion order.
    std::size_t start = 0;
    while (slots_[start].number != kEmpty) ++start;
    for (std::size_t k = 1; k <= old; ++k) {
      const Item& slot = slots_[(start + k) % old];
      if (slot.number != kEmpty) Place(grown, slot);
    }
  }
  slots_.swap(grown);
}

}  // namespace varnel_private
