#include "platform/standard_streams.h"

#include <cstring>

namespace platform {

StandardStreamBuffer::StandardStreamBuffer(StandardStream which) : which_(which) {
  setp(buffer_, buffer_ + sizeof buffer_);
}

StandardStreamBuffer::~StandardStreamBuffer() { Flush(true); }

std::size_t StandardStreamBuffer::CompletePrefix(const char* text, std::size_t size) noexcept {
  // Find the lead byte of the last sequence among the last three bytes.
  for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
    const auto b = static_cast<unsigned char>(text[size - back]);
    if ((b & 0xC0) == 0x80) continue;  // a continuation byte
    const std::size_t needed = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    return needed > back ? size - back : size;
  }
  return size;
}

bool StandardStreamBuffer::Flush(bool everything) {
  const auto size = static_cast<std::size_t>(pptr() - pbase());
  const std::size_t ready = everything ? size : CompletePrefix(pbase(), size);
  const bool ok = ready == 0 || write_standard_stream(which_, pbase(), ready);
  // The held-back tail moves to the front.
  std::memmove(buffer_, pbase() + ready, size - ready);
  setp(buffer_, buffer_ + sizeof buffer_);
  pbump(static_cast<int>(size - ready));
  return ok;
}

StandardStreamBuffer::int_type StandardStreamBuffer::overflow(int_type c) {
  if (!Flush(false)) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

int StandardStreamBuffer::sync() {
  // A sync hands over what is complete; the tail of a sequence waits for
  // its other bytes (or the end).
  return Flush(false) ? 0 : -1;
}

}  // namespace platform
