#include "dictionary/key_index.h"

#include <cstring>
#include <new>

namespace varnel_private {

namespace {

constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15u;

// Unaligned loads of 8 and 4 key bytes, in machine order.
std::uint64_t LoadU64(const unsigned char* p) noexcept {
  std::uint64_t v = 0;
  std::memcpy(&v, p, sizeof v);
  return v;
}

std::uint32_t LoadU32(const unsigned char* p) noexcept {
  std::uint32_t v = 0;
  std::memcpy(&v, p, sizeof v);
  return v;
}

std::uint64_t Mix(std::uint64_t h, std::uint64_t word) noexcept {
  h = (h ^ word) * kMultiplier;
  return h ^ (h >> 29);
}

// Spreads every input bit over the low bits, which pick the home slot.
std::uint64_t Finish(std::uint64_t h) noexcept {
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDu;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53u;
  h ^= h >> 33;
  return h;
}

}  // namespace

std::uint32_t KeyIndex::FullHash(const unsigned char* key, std::uint32_t length) noexcept {
  std::uint64_t h = kMultiplier ^ (std::uint64_t{length} * 0xC2B2AE3D27D4EB4Fu);
  if (length >= 8) {
    // Whole words, then the last eight bytes (overlapping the words before
    // them): no load of a variable length.
    const unsigned char* last = key + (length - 8);
    for (const unsigned char* p = key; p < last; p += 8) h = Mix(h, LoadU64(p));
    h = Mix(h, LoadU64(last));
  } else if (length >= 4) {
    h = Mix(h, (std::uint64_t{LoadU32(key)} << 32) | LoadU32(key + (length - 4)));
  } else if (length > 0) {
    h = Mix(
        h, (std::uint64_t{key[0]} << 16) | (std::uint64_t{key[length / 2]} << 8) | key[length - 1]);
  }
  return static_cast<std::uint32_t>(Finish(h));
}

void KeyIndex::Reserve(std::size_t count) {
  std::size_t capacity = slots_.empty() ? 16 : slots_.size();
  while (capacity / 2 < count) {
    if (capacity > (SIZE_MAX / sizeof(Item)) / 4) throw std::bad_alloc();
    capacity *= 2;
  }
  if (capacity != slots_.size()) Rehash(capacity);
}

void KeyIndex::Insert(std::uint32_t hash, std::uint32_t number) {
  Reserve(size_ + 1);
  Place(slots_, Item{hash, number});
  ++size_;
}

void KeyIndex::Place(std::vector<Item>& slots, Item item) noexcept {
  const std::size_t mask = slots.size() - 1;
  std::size_t i = item.hash & mask;
  while (slots[i].number != kEmpty) i = (i + 1) & mask;
  slots[i] = item;
}

void KeyIndex::Rehash(std::size_t capacity) {
  std::vector<Item> grown(capacity, Item{0, kEmpty});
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
