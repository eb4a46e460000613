// POSIX stand-in for the Windows UTF-8/UTF-16 converters (code page 65001).
#include "platform/text.h"

#include <cstring>

#include "platform/unicode.h"

namespace platform {
namespace {

template <typename Char>
std::unique_ptr<Char[], FreeDeleter> copy_zero_terminated(const Char* data, std::size_t size) {
  void* memory = std::calloc(size + 1, sizeof(Char));
  if (memory == nullptr) return nullptr;
  std::unique_ptr<Char[], FreeDeleter> out(static_cast<Char*>(memory));
  std::memcpy(out.get(), data, size * sizeof(Char));
  return out;
}

}  // namespace

Utf16Text utf8_to_utf16(const char* text) {
  if (text == nullptr) return nullptr;
  const std::u16string wide = utf8_to_utf16_replacing(text);
  return copy_zero_terminated(wide.data(), wide.size());
}

Utf8Text utf16_to_utf8(const utf16_char* text) {
  if (text == nullptr) return nullptr;
  const std::string narrow = utf16_to_utf8_replacing(std::u16string_view(text, utf16_length(text)));
  return copy_zero_terminated(narrow.data(), narrow.size());
}

}  // namespace platform
