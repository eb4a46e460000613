/*
 * Builds a value and its UTF-16 units in one block of memory, the object first and the units at
 * kUnitsAt behind it. Create sizes the block, fills the units and only then constructs the object
 * in front of them; operator delete frees the whole block at once. Empty stands apart, with static
 * storage and no units.
 */
#include "dictionary/byte_run_value.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

namespace varnel_private {

namespace {

// The units start right after the object, suitably aligned.
constexpr std::size_t kUnitsAt = (sizeof(ByteRunValue) + alignof(platform::utf16_char) - 1) /
                                 alignof(platform::utf16_char) * alignof(platform::utf16_char);

}  // namespace

ByteRunValue::ByteRunValue(std::uint32_t byte_length, platform::utf16_char* data) noexcept
    : byte_length_(byte_length), data_(data) {}

ByteRunValue::ByteRunValue(ImmortalTag tag) noexcept
    : RefCountObj(tag), byte_length_(0), data_(nullptr) {}

ByteRunValue* ByteRunValue::Empty() noexcept {
  alignas(ByteRunValue) static unsigned char storage[sizeof(ByteRunValue)];
  static ByteRunValue* const empty = new (storage) ByteRunValue(ImmortalTag{});
  return empty;
}

ByteRunValue* ByteRunValue::Create(std::uint32_t byte_length, const unsigned char* bytes) {
  // Rounds up, so 5 bytes take 3 units.
  const std::size_t units = (std::size_t{byte_length} + 1) / 2;
  if (units > (SIZE_MAX - kUnitsAt) / sizeof(platform::utf16_char)) throw std::bad_alloc();
  void* memory = ::operator new(kUnitsAt + units * sizeof(platform::utf16_char));
  platform::utf16_char* data = nullptr;
  if (units != 0) {
    data = reinterpret_cast<platform::utf16_char*>(static_cast<unsigned char*>(memory) + kUnitsAt);
    if (bytes == nullptr) {
      std::uninitialized_value_construct_n(data, units);
    } else {
      std::uninitialized_default_construct_n(data, units);
      // Must come before the copy, which for an odd length fills just the first byte of this unit;
      // done afterwards it would erase copied bytes.
      data[units - 1] = 0;  // the high half of an odd trailing byte's unit
      std::memcpy(data, bytes, byte_length);
    }
  }
  return new (memory) ByteRunValue(byte_length, data);
}

ByteRunValue::~ByteRunValue() = default;

// Without this, deletion could pass sizeof(ByteRunValue) to the global sized form, which is less
// than Create allocated when units follow.
void ByteRunValue::operator delete(void* memory) noexcept { ::operator delete(memory); }

const unsigned char* ByteRunValue::Bytes() const noexcept {
  return reinterpret_cast<const unsigned char*>(data_);
}

}  // namespace varnel_private
