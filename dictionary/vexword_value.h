// The public handle of a looked-up dictionary value.
#pragma once

#include <cstdint>

#include "dictionary/code_page_conversion.h"
#include "dictionary/value_ref.h"

namespace varnel_private {

// Shares the looked-up value's buffer and stays valid after its dictionary
// is gone. Movable; a moved-from handle reads as empty.
class VexwordValue {
 public:
  VexwordValue();
  explicit VexwordValue(const ValueRef& value);
  explicit VexwordValue(ValueRef&& value) noexcept;
  VexwordValue(const VexwordValue&) = delete;
  VexwordValue& operator=(const VexwordValue&) = delete;
  VexwordValue(VexwordValue&& other) noexcept;
  VexwordValue& operator=(VexwordValue&& other) noexcept;
  ~VexwordValue();

  bool IsEmpty() const noexcept;

  // A final U+2026 becomes three full stops, in this handle only.
  void ReplaceTrailingEllipsis();

  // Bytes of the converted text, terminator included.
  std::uint32_t NarrowSize(CodePageSelector selector) const;

  // Converts into `buffer` (capacity in bytes, counting the terminator) and
  // terminates it. Raises KtErrException; when not strict, a buffer that is
  // too small (or missing) is not an error: it then holds what fitted, with
  // no terminator added, so callers pass a zero-filled buffer.
  void CopyNarrow(char* buffer, std::uint32_t capacity, bool strict,
                  CodePageSelector selector) const;

  const ValueRef& Value() const;

 private:
  ValueRef value_;  // null once moved from: the handle then reads as empty
};

}  // namespace varnel_private
