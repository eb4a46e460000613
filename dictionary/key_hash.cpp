#include "dictionary/key_hash.h"

namespace varnel_private {

std::uint32_t KeyHash(const unsigned char* bytes, std::uint32_t length,
                      std::uint32_t modulus) noexcept {
  if (modulus == 0 || bytes == nullptr) return 0;
  std::uint32_t step = length / 5;
  if (step == 0) step = 1;
  std::uint32_t h = 0;
  for (std::uint32_t p = 0; p < length; p += step) {
    h = (h * 32u + bytes[p]) % modulus;
    if (length - p <= step) break;  // p + step would pass the end (or wrap)
  }
  return h;
}

}  // namespace varnel_private
