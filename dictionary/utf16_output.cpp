/*
 * Turns UTF-16 units into two bytes of a fixed order and passes raw bytes on to the sink
 * unchanged.
 */
#include "dictionary/utf16_output.h"

namespace varnel_private {

void WriteUnitLe(ByteSink out, platform::utf16_char unit) {
  // Shift and mask work on the value, not its storage: 0x20AC gives AC 20 on any host.
  const unsigned char bytes[2] = {static_cast<unsigned char>(unit & 0xFFu),
                                  static_cast<unsigned char>(unit >> 8)};
  out.Write(bytes, 2);
}

void WriteUnitBe(ByteSink out, platform::utf16_char unit) {
  const unsigned char bytes[2] = {static_cast<unsigned char>(unit >> 8),
                                  static_cast<unsigned char>(unit & 0xFFu)};
  out.Write(bytes, 2);
}

void WriteBytes(ByteSink out, const unsigned char* bytes, std::size_t count) {
  out.Write(bytes, count);
}

}  // namespace varnel_private
