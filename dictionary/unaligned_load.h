// Loads of words and vectors from any byte position: the scans read text
// many bytes at a time wherever a line happens to begin.
#pragma once

#include <cstring>
#include <type_traits>

namespace varnel_private {

// The T whose bytes lie at `p`, which need not be aligned for T.
template <typename T>
inline T LoadUnaligned(const void* p) noexcept {
  static_assert(std::is_trivially_copyable<T>::value, "a value made of its bytes");
  T value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

}  // namespace varnel_private
