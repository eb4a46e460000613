#include "platform/text.h"

#include <new>

namespace platform {

void* allocate_zeroed(std::size_t count, std::size_t size) {
  // calloc(0, ...) may give null; one element is always asked for.
  void* memory = std::calloc(count == 0 ? 1 : count, size == 0 ? 1 : size);
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

std::size_t utf16_length(const utf16_char* text) noexcept {
  std::size_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

}  // namespace platform
