/*
 * Implements a handle that owns one counted reference to a shared byte buffer. New buffers come
 * from NewValue(), which takes the handle's reference, while copies go through Share() and moves
 * pass the pointer on without touching the count. Assignment and destruction give the old
 * reference back through Release(), and a null pointer reads as zero length.
 */
#include "dictionary/value_ref.h"

#include <new>
#include <utility>

namespace varnel_private {

namespace {

ByteRunValue* NewValue(const unsigned char* bytes, std::uint32_t byte_length) {
  ByteRunValue* value = ByteRunValue::Create(byte_length, bytes);
  value->AddRef();
  return value;
}

}  // namespace

ValueRef::ValueRef() noexcept : value_(ByteRunValue::Empty()) {}

ValueRef::ValueRef(const unsigned char* bytes, std::uint32_t byte_length)
    : value_(NewValue(bytes, byte_length)) {}

ValueRef::ValueRef(const platform::utf16_char* text, std::uint32_t char_count) {
  // Keeps char_count * 2 from wrapping: 0x80000000 units would become 0 bytes, while the largest
  // accepted count, 2147483647, gives 4294967294.
  if (char_count > UINT32_MAX / 2) throw std::bad_alloc();
  value_ = NewValue(reinterpret_cast<const unsigned char*>(text), char_count * 2);
}

ValueRef::ValueRef(const ValueRef& other) noexcept { Share(other.value_); }

ValueRef::ValueRef(ValueRef&& other) noexcept : value_(std::exchange(other.value_, nullptr)) {}

ValueRef& ValueRef::operator=(const ValueRef& other) noexcept {
  // For the same handle, Release() would null the very pointer that Share() reads next.
  if (this != &other && value_ != other.value_) {
    Release();
    Share(other.value_);
  }
  return *this;
}

ValueRef& ValueRef::operator=(ValueRef&& other) noexcept {
  if (this != &other) {
    Release();
    value_ = std::exchange(other.value_, nullptr);
  }
  return *this;
}

ValueRef::~ValueRef() { Release(); }

void ValueRef::MakeEmpty() noexcept {
  ByteRunValue* const empty = ByteRunValue::Empty();
  if (value_ == empty) return;
  Release();
  value_ = empty;
}

void ValueRef::Release() noexcept {
  // The pointer is cleared first, so a second Release() does nothing.
  if (value_ != nullptr) std::exchange(value_, nullptr)->Release();
}

void ValueRef::Share(ByteRunValue* value) noexcept {
  // Overwrites value_ without releasing it, so an assigning caller must call Release() first.
  value_ = value;
  if (value_ != nullptr) value_->AddRef();
}

const platform::utf16_char* ValueRef::Data() const noexcept {
  return value_ != nullptr ? value_->Units() : nullptr;
}

const unsigned char* ValueRef::Bytes() const noexcept {
  return value_ != nullptr ? value_->Bytes() : nullptr;
}

std::uint32_t ValueRef::ByteLength() const noexcept {
  return value_ != nullptr ? value_->ByteLength() : 0;
}

std::int32_t ValueRef::UseCount() const noexcept {
  return value_ != nullptr ? value_->RefCount() : 0;
}

}  // namespace varnel_private
