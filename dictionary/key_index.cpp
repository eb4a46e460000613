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

namespace {

std::size_t GrownCapacity(std::size_t capacity, std::size_t count) {
  while (capacity / 2 < count) {
    if (capacity > (SIZE_MAX / sizeof(KeyIndex::Item)) / 4) throw std::bad_alloc();
    capacity *= 2;
  }
  return capacity;
}

}  // namespace

std::size_t KeyIndex::SlotsFor(std::size_t count) { return GrownCapacity(16, count); }

void KeyIndex::Reserve(std::size_t count) {
  const std::size_t capacity = GrownCapacity(slots_.empty() ? 16 : slots_.size(), count);
  if (capacity != slots_.size()) Rehash(capacity);
}

bool KeyIndex::Adopt(Slots&& slots, std::size_t size, std::uint32_t number_limit) noexcept {
  const std::size_t n = slots.size();
  if (n < 16 || (n & (n - 1)) != 0 || size > n / 2 || number_limit == kEmpty) return false;
  // Items in range and empty slots must make up every slot. Two counts of
  // comparisons: a loop the compiler vectorises, with no branch that the
  // random pattern of taken slots would mispredict.
  std::size_t in_range = 0;
  std::size_t empty = 0;
  for (const Item& slot : slots) {
    in_range += static_cast<std::size_t>(slot.number < number_limit);
    empty += static_cast<std::size_t>(slot.number == kEmpty);
  }
  if (in_range != size || empty != n - size) return false;
  slots_.swap(slots);
  size_ = size;
  return true;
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
