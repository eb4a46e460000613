// The byte order of a file's numbers and texts, and of the host.
#pragma once

#include <cstdint>

namespace varnel_private {

// Byte order argument of the value writes; only big-endian exchanges bytes.
enum class ByteOrder : std::int32_t { kBigEndian = 0, kLittleEndian = 1, kUnspecified = 2 };

// Words loaded from memory hold their first byte in their low bits exactly
// when the host is little-endian. Known to the compiler, so that the scans
// keep only the steps for this host.
#if defined(__BYTE_ORDER__) && defined(__ORDER_LITTLE_ENDIAN__) && defined(__ORDER_BIG_ENDIAN__)
constexpr bool kHostIsLittleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
static_assert(kHostIsLittleEndian || __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__,
              "a host of mixed byte order");
#elif defined(_WIN32)
constexpr bool kHostIsLittleEndian = true;  // every Windows target
#else
#error "the host's byte order is not known"
#endif
constexpr bool kHostIsBigEndian = !kHostIsLittleEndian;

}  // namespace varnel_private
