// UTF-16 surrogates: a high one (U+D800 to U+DBFF) and a low one (U+DC00 to
// U+DFFF) together make one character beyond U+FFFF; either alone is no
// character at all, and every layer that reads or writes UTF-16 has to tell
// the two cases apart.
#pragma once

namespace platform {

constexpr bool is_high_surrogate(char16_t u) noexcept { return u >= 0xD800 && u <= 0xDBFF; }
constexpr bool is_low_surrogate(char16_t u) noexcept { return u >= 0xDC00 && u <= 0xDFFF; }
constexpr bool is_surrogate(char16_t u) noexcept { return u >= 0xD800 && u <= 0xDFFF; }

// The character a high and a low surrogate make.
constexpr char32_t code_point_of_surrogates(char16_t high, char16_t low) noexcept {
  return 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) +
         (static_cast<char32_t>(low) - 0xDC00);
}

}  // namespace platform
