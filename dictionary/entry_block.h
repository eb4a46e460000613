// One block of the block store: parallel arrays over shared pools.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "dictionary/unaligned_load.h"
#include "platform/input_file.h"
#include "platform/page_memory.h"

namespace varnel_private {

// Leaves new elements uninitialised: a loaded block's arrays are sized and
// then overwritten whole by the read, so zero-filling them first is wasted.
// Large arrays come from the platform's page memory, on huge pages where the
// system allows: a text load fills a million entries' pools, arrays and
// index in new memory, and with 4 KiB pages half its time went to page
// faults.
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

  T* allocate(std::size_t n) {
    if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(platform::allocate_array(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { platform::free_array(p, n * sizeof(T)); }

  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

// A block's own arrays.
template <typename T>
using BlockArray = std::vector<T, DefaultInitAllocator<T>>;

// One array or pool of a block: either an array of its own, which grows
// (run-time blocks, extra texts), or a view of bytes that the block holds
// (a loaded block takes its arrays over from the file this way, with no copy
// and no per-entry work). Values are read and written with memcpy, so a view
// may start at any byte: the file aligns nothing.
template <typename T>
class BlockColumn {
  static_assert(std::is_trivially_copyable<T>::value, "plain values");

 public:
  BlockColumn() = default;
  BlockColumn(const BlockColumn&) = delete;
  BlockColumn& operator=(const BlockColumn&) = delete;
  // A moved vector keeps its buffer, so the view stays valid.
  BlockColumn(BlockColumn&& other) noexcept
      : own_(std::move(other.own_)), bytes_(other.bytes_), size_(other.size_) {
    other.Reset();
  }
  BlockColumn& operator=(BlockColumn&& other) noexcept {
    own_ = std::move(other.own_);
    bytes_ = other.bytes_;
    size_ = other.size_;
    other.Reset();
    return *this;
  }
  ~BlockColumn() = default;

  std::size_t size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }
  T operator[](std::size_t i) const noexcept { return LoadUnaligned<T>(bytes_ + i * sizeof(T)); }
  void Set(std::size_t i, T v) noexcept { std::memcpy(bytes_ + i * sizeof(T), &v, sizeof(T)); }
  // Where value i's bytes start (for a prefetch).
  const unsigned char* AddressOf(std::size_t i) const noexcept { return bytes_ + i * sizeof(T); }
  // The values' bytes (a pool's texts).
  unsigned char* Bytes() noexcept { return bytes_; }
  const unsigned char* Bytes() const noexcept { return bytes_; }

  // A view of `count` values at `bytes`, which the block keeps alive.
  void View(unsigned char* bytes, std::size_t count) noexcept {
    own_ = BlockArray<T>();
    bytes_ = bytes;
    size_ = count;
  }

  // --- The column's own array (never a view). -----------------------------
  void Adopt(BlockArray<T>&& values) noexcept {
    own_ = std::move(values);
    Sync();
  }
  std::size_t capacity() const noexcept { return own_.capacity(); }
  void reserve(std::size_t n) {
    own_.reserve(n);
    Sync();
  }
  void resize(std::size_t n) {
    own_.resize(n);
    Sync();
  }
  void push_back(T v) {
    own_.push_back(v);
    Sync();
  }
  // Gives the array exactly `capacity` (at least its size), keeping its
  // values: the vector's own copy goes element by element through the
  // allocator, this one is a memcpy.
  void Reallocate(std::size_t capacity) {
    BlockArray<T> moved;
    moved.reserve(capacity);
    moved.resize(own_.size());
    if (!own_.empty()) std::memcpy(moved.data(), own_.data(), own_.size() * sizeof(T));
    own_.swap(moved);
    Sync();
  }

 private:
  void Sync() noexcept {
    bytes_ = reinterpret_cast<unsigned char*>(own_.data());
    size_ = own_.size();
  }
  void Reset() noexcept {
    own_ = BlockArray<T>();
    bytes_ = nullptr;
    size_ = 0;
  }

  BlockArray<T> own_;
  unsigned char* bytes_ = nullptr;
  std::size_t size_ = 0;
};

// Whether each text of a pool holds bytes of its own, so that a shorter text
// may be written over it. Texts the store appends do; a file's layout may let
// two entries' offsets share bytes, and a block may view bytes that are not
// its own alone. A text that may share its bytes is copied out, never
// written over.
enum class PoolBytes : std::uint8_t {
  kExclusive,  // every text its own bytes
  kUnchecked,  // laid out by a file; looked at before the first change
  kShared,     // texts may share bytes, or the bytes are not the block's alone
};

// A loaded block views its arrays and pools in `storage`, which holds them as
// the file does (in machine order): a mapping of the file or page-aligned
// memory they were read into. A run-time block appends up to 100
// entries to its own arrays and pools. Texts replaced by shorter ones are
// overwritten in place where they hold bytes of their own (PoolBytes); longer
// ones, and those that may share bytes, move into buffers of their own.
// Lengths are 16-bit.
struct EntryBlock {
  std::uint32_t count = 0;         // entries, dead ones included
  std::uint32_t live = 0;          // live entries
  std::uint32_t record_count = 0;  // index records of the file form
  std::uint32_t base = 0;          // global number of the first entry
  bool has_keys = true;
  bool swapped = false;  // read from a file of the other byte order

  // A loaded block's arrays and pools, as read from the file.
  platform::FileBytes storage;

  BlockColumn<std::uint32_t> key_offsets;
  BlockColumn<std::uint16_t> key_lengths;
  BlockColumn<std::uint32_t> value_offsets;
  BlockColumn<std::uint16_t> value_lengths;
  BlockColumn<unsigned char> key_pool;
  BlockColumn<unsigned char> value_pool;  // UTF-16 units, machine order

  // Extra texts, ordered by owner (local number, ascending).
  BlockColumn<std::uint32_t> extra_owners;
  BlockColumn<std::uint32_t> extra_offsets;
  BlockColumn<std::uint16_t> extra_lengths;
  BlockColumn<unsigned char> extra_pool;

  // Separately held texts, null where the pool holds the text; created on
  // first use, one slot per entry (per extra text for extra_buffers). Keys are
  // never replaced, so they always sit in the key pool.
  std::vector<std::unique_ptr<unsigned char[]>> value_buffers;
  std::vector<std::unique_ptr<unsigned char[]>> extra_buffers;

  PoolBytes value_pool_bytes = PoolBytes::kExclusive;
  PoolBytes extra_pool_bytes = PoolBytes::kExclusive;

  std::uint32_t ExtraCount() const noexcept {
    return static_cast<std::uint32_t>(extra_owners.size());
  }
};

}  // namespace varnel_private
