// Escape and entity decoding of any UTF-16 text.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dictionary/value_decoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An odd last byte is dropped.
  std::vector<char16_t> units(size / 2);
  for (std::size_t i = 0; i < units.size(); ++i) {
    // The low byte comes first, so the bytes 41 00 give U+0041; unpaired surrogates can occur too.
    units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  }
  const auto length = static_cast<std::uint32_t>(units.size());
  const varnel_private::ValueRef value = varnel_private::DecodeValue(units.data(), length);
  // Decoding never lengthens a text.
  if (value.CharCount() > length) __builtin_trap();
  // Starting at one unit makes longer results depend on the buffer growing.
  varnel_private::WideBuffer reused(1);
  varnel_private::DecodeValueInto(units.data(), length, reused);
  // Both ways of decoding must agree on the length.
  if (reused.Length() != value.CharCount()) __builtin_trap();
  return 0;
}
