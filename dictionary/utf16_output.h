// Writing UTF-16 units and raw bytes to a byte sink.
#pragma once

#include <cstddef>

#include "dictionary/byte_sink.h"
#include "platform/text.h"

namespace varnel_private {

// One unit, low byte first, whatever the machine's order.
void WriteUnitLe(ByteSink out, platform::utf16_char unit);
// One unit, high byte first.
void WriteUnitBe(ByteSink out, platform::utf16_char unit);
void WriteBytes(ByteSink out, const unsigned char* bytes, std::size_t count);

}  // namespace varnel_private
