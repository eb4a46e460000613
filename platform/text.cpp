#include "platform/text.h"

namespace platform {

std::size_t utf16_length(const utf16_char* text) noexcept {
  std::size_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

}  // namespace platform
