// The key hash shared by both stores and by the binary format.
#pragma once

#include <cstdint>

namespace varnel_private {

// Bucket count of both stores and of binary files.
constexpr std::uint32_t kKeyBuckets = 1021;

// Folds the bytes at 0, s, 2s, ... (s = length / 5, at least 1) as
// h = (h * 32 + byte) mod modulus, so no more than nine bytes are read
// whatever the length. A modulus of 0 gives 0.
std::uint32_t KeyHash(const unsigned char* bytes, std::uint32_t length,
                      std::uint32_t modulus = kKeyBuckets) noexcept;

}  // namespace varnel_private
