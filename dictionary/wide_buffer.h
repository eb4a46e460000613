// Growable buffers of UTF-16 units (WideBuffer) and of bytes (ByteBuffer).
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "platform/text.h"

namespace varnel_private {

// Data, capacity and length in units. The capacity grows by a factor of 1.5
// (256, 384, 576, 864, 1296, ...), and the buffer is reused by its owner, so
// converting or reading many texts costs few allocations.
template <typename Unit>
class GrowableBuffer {
 public:
  // A capacity of 0 is raised to 1 so that growth always ends.
  explicit GrowableBuffer(std::uint32_t capacity)
      : data_(new Unit[capacity == 0 ? 1 : capacity]), capacity_(capacity == 0 ? 1 : capacity) {}
  GrowableBuffer(const GrowableBuffer&) = delete;
  GrowableBuffer& operator=(const GrowableBuffer&) = delete;
  GrowableBuffer(GrowableBuffer&&) noexcept = default;
  GrowableBuffer& operator=(GrowableBuffer&&) noexcept = default;
  ~GrowableBuffer() = default;

  Unit* Data() noexcept { return data_.get(); }
  const Unit* Data() const noexcept { return data_.get(); }
  std::uint32_t Capacity() const noexcept { return capacity_; }
  std::uint32_t Length() const noexcept { return length_; }
  // At most the capacity.
  void SetLength(std::uint32_t length) noexcept {
    length_ = length <= capacity_ ? length : capacity_;
  }

  // Grows (keeping the first Length() units) until the capacity is at least
  // `needed`.
  void Reserve(std::uint32_t needed) {
    if (capacity_ >= needed) return;
    std::uint64_t capacity = capacity_;
    while (capacity < needed) {
      const std::uint64_t grown = capacity * 3 / 2;
      capacity = grown > capacity ? grown : capacity + 1;
    }
    if (capacity > std::numeric_limits<std::uint32_t>::max()) {
      capacity = std::numeric_limits<std::uint32_t>::max();
    }
    std::unique_ptr<Unit[]> grown_data(new Unit[static_cast<std::size_t>(capacity)]);
    if (length_ != 0) std::memcpy(grown_data.get(), data_.get(), length_ * sizeof(Unit));
    data_ = std::move(grown_data);
    capacity_ = static_cast<std::uint32_t>(capacity);
  }

  void Append(Unit unit) {
    if (length_ == capacity_) {
      if (length_ == std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
      Reserve(length_ + 1);
    }
    data_[length_++] = unit;
  }

 private:
  std::unique_ptr<Unit[]> data_;
  std::uint32_t capacity_;
  std::uint32_t length_ = 0;
};

using WideBuffer = GrowableBuffer<platform::utf16_char>;
using ByteBuffer = GrowableBuffer<char>;

// Every buffer of a text reader starts with this capacity.
constexpr std::uint32_t kInitialBufferCapacity = 256;

}  // namespace varnel_private
