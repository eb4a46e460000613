/*
 * Keeps a looked-up UTF-16 text behind a shared reference and converts it to bytes of a chosen
 * code page on demand. The converting methods read through Value(), which stands in one static
 * empty value for a null reference. A caller sizes its buffer with NarrowSize and then calls
 * CopyNarrow with the same selector, since the byte count depends on it.
 */
#include "dictionary/vexword_value.h"

#include <utility>
#include <vector>

#include "dictionary/kt_err_exception.h"

namespace varnel_private {
namespace {

constexpr platform::utf16_char kEllipsis = 0x2026;
constexpr platform::utf16_char kFullStop = 0x002E;

const ValueRef& EmptyRef() {
  static const ValueRef empty;
  return empty;
}

}  // namespace

VexwordValue::VexwordValue() = default;

VexwordValue::VexwordValue(const ValueRef& value) : value_(value) {}

VexwordValue::VexwordValue(ValueRef&& value) noexcept : value_(std::move(value)) {}

VexwordValue::VexwordValue(VexwordValue&& other) noexcept = default;

VexwordValue& VexwordValue::operator=(VexwordValue&& other) noexcept = default;

VexwordValue::~VexwordValue() = default;

const ValueRef& VexwordValue::Value() const { return value_.IsNull() ? EmptyRef() : value_; }

bool VexwordValue::IsEmpty() const noexcept { return value_.CharCount() == 0; }

void VexwordValue::ReplaceTrailingEllipsis() {
  const std::uint32_t count = value_.CharCount();
  // The zero test comes first, because count - 1 would wrap around for an empty text.
  if (count == 0 || value_.Data()[count - 1] != kEllipsis) return;
  std::vector<platform::utf16_char> text(value_.Data(), value_.Data() + (count - 1));
  text.insert(text.end(), 3, kFullStop);
  // A new value is built rather than the shared buffer edited; five units ending in the ellipsis
  // become seven.
  value_ = ValueRef(text.data(), static_cast<std::uint32_t>(text.size()));
}

std::uint32_t VexwordValue::NarrowSize(CodePageSelector selector) const {
  const ValueRef& value = Value();
  return CountNarrow(value.Data(), value.CharCount(), selector);
}

void VexwordValue::CopyNarrow(char* buffer, std::uint32_t capacity, bool strict,
                              CodePageSelector selector) const {
  try {
    // A zero capacity has no room even for the terminator.
    if (buffer == nullptr || capacity == 0) throw KtErrException(KtErrException::kBufferTooSmall);
    const ValueRef& value = Value();
    // One byte is held back so that the terminator at buffer[n] still fits.
    const std::uint32_t n =
        ConvertToNarrow(value.Data(), value.CharCount(), buffer, capacity - 1, selector);
    buffer[n] = '\0';
  } catch (const KtErrException& e) {
    // Other conversion errors reach the caller even when the copy is not strict.
    if (strict || e.Code() != KtErrException::kBufferTooSmall) throw;
  }
}

}  // namespace varnel_private
