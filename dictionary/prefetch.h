// Hints that a cache line is needed soon, for lookups and index builds that
// would otherwise wait on one miss after another. They never change a result.
#pragma once

namespace varnel_private {

// The line holding `p` is read soon.
inline void Prefetch(const void* p) noexcept {
#if defined(__GNUC__)
  __builtin_prefetch(p);
#else
  static_cast<void>(p);
#endif
}

// The line holding `p` is written soon.
inline void PrefetchForWrite(const void* p) noexcept {
#if defined(__GNUC__)
  __builtin_prefetch(p, 1);
#else
  static_cast<void>(p);
#endif
}

}  // namespace varnel_private
