#include "dictionary/utf16_output.h"

#include <limits>

namespace varnel_private {

namespace {

void Put(std::ostream& out, unsigned value) {
  out.put(static_cast<char>(static_cast<unsigned char>(value & 0xFFu)));
}

}  // namespace

void WriteUnitLe(std::ostream& out, platform::utf16_char unit) {
  Put(out, unit);
  Put(out, static_cast<unsigned>(unit) >> 8);
}

void WriteUnitBe(std::ostream& out, platform::utf16_char unit) {
  Put(out, static_cast<unsigned>(unit) >> 8);
  Put(out, unit);
}

void WriteBytes(std::ostream& out, const unsigned char* bytes, std::size_t count) {
  constexpr auto kChunk = static_cast<std::size_t>(std::numeric_limits<std::streamsize>::max());
  while (count > 0) {
    const std::size_t n = count < kChunk ? count : kChunk;
    out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(n));
    bytes += n;
    count -= n;
  }
}

}  // namespace varnel_private
