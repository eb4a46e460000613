// One block of the block store: parallel arrays over shared pools.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace varnel_private {

// Leaves new elements uninitialised: a loaded block's arrays are sized and
// then overwritten whole by the read, so zero-filling them first is wasted.
template <typename T>
class DefaultInitAllocator : public std::allocator<T> {
  static_assert(std::is_trivial<T>::value, "only for plain values");

 public:
  template <typename U>
  struct rebind {
    using other = DefaultInitAllocator<U>;
  };
  DefaultInitAllocator() noexcept = default;
  template <typename U>
  DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept {}

  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

// A block's arrays and pools.
template <typename T>
using BlockArray = std::vector<T, DefaultInitAllocator<T>>;

// A loaded block takes its arrays and pools whole from a binary file; a
// run-time block appends up to 100 entries to its own arrays and pools. Texts
// replaced by longer ones move into buffers of their own. Lengths are 16-bit.
struct EntryBlock {
  std::uint32_t count = 0;         // entries, dead ones included
  std::uint32_t live = 0;          // live entries
  std::uint32_t record_count = 0;  // index records of the file form
  std::uint32_t base = 0;          // global number of the first entry
  bool has_keys = true;
  bool swapped = false;  // read from a file of the other byte order

  BlockArray<std::uint32_t> key_offsets;
  BlockArray<std::uint16_t> key_lengths;
  BlockArray<std::uint32_t> value_offsets;
  BlockArray<std::uint16_t> value_lengths;
  BlockArray<unsigned char> key_pool;
  BlockArray<unsigned char> value_pool;  // UTF-16 units, machine order

  // Extra texts, ordered by owner (local number, ascending).
  BlockArray<std::uint32_t> extra_owners;
  BlockArray<std::uint32_t> extra_offsets;
  BlockArray<std::uint16_t> extra_lengths;
  BlockArray<unsigned char> extra_pool;

  // Separately held texts, null where the pool holds the text; created on
  // first use, one slot per entry (per extra text for extra_buffers). Keys are
  // never replaced, so they always sit in the key pool.
  std::vector<std::unique_ptr<unsigned char[]>> value_buffers;
  std::vector<std::unique_ptr<unsigned char[]>> extra_buffers;

  std::uint32_t ExtraCount() const noexcept {
    return static_cast<std::uint32_t>(extra_owners.size());
  }
};

}  // namespace varnel_private
