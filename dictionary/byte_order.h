// The byte order of a file's numbers and texts.
#pragma once

#include <cstdint>

namespace varnel_private {

// Byte order argument of the value writes; only big-endian exchanges bytes.
enum class ByteOrder : std::int32_t { kBigEndian = 0, kLittleEndian = 1, kUnspecified = 2 };

}  // namespace varnel_private
