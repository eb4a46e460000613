// Writing UTF-16 units and raw bytes to a byte stream.
#pragma once

#include <cstddef>
#include <ostream>

#include "platform/text.h"

namespace varnel_private {

// One unit, low byte first, whatever the machine's order.
void WriteUnitLe(std::ostream& out, platform::utf16_char unit);
// One unit, high byte first.
void WriteUnitBe(std::ostream& out, platform::utf16_char unit);
void WriteBytes(std::ostream& out, const unsigned char* bytes, std::size_t count);

}  // namespace varnel_private
