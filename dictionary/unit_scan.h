// Finding units in UTF-16 text and bytes in multibyte text, and line ends
// in both, many at a time: the scans that every text line goes through
// several times while a dictionary loads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "dictionary/byte_order.h"
#include "dictionary/unaligned_load.h"
#include "platform/text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define VARNEL_SCAN_SSE2 1
#endif

namespace varnel_private {

constexpr platform::utf16_char kLineFeed = 0x000A;
constexpr platform::utf16_char kCarriageReturn = 0x000D;
constexpr platform::utf16_char kLineSeparator = 0x2028;
constexpr platform::utf16_char kParagraphSeparator = 0x2029;

namespace unit_scan {

constexpr std::uint64_t kLaneOnes = 0x0001000100010001u;
constexpr std::uint64_t kLaneHighs = 0x8000800080008000u;
// The low byte of each 16-bit lane.
constexpr std::uint64_t kLaneLowBytes = 0x00FF00FF00FF00FFu;

// Set exactly when some 16-bit lane of `word` equals `unit`.
inline std::uint64_t HasLane(std::uint64_t word, platform::utf16_char unit) {
  const std::uint64_t v = word ^ (kLaneOnes * static_cast<std::uint64_t>(unit));
  return (v - kLaneOnes) & ~v & kLaneHighs;
}

// Position of the lowest set bit of a non-zero value. The masks above flag
// the first matching lane exactly (a borrow only flags lanes after it), so
// on a little-endian host this finds that lane without a data-dependent loop.
inline unsigned LowestSetBit(std::uint64_t value) {
#if defined(__GNUC__) || defined(__clang__)
  return static_cast<unsigned>(__builtin_ctzll(value));
#else
  unsigned n = 0;
  while ((value & 1u) == 0) {
    value >>= 1;
    ++n;
  }
  return n;
#endif
}

constexpr std::uint64_t kByteOnes = 0x0101010101010101u;
constexpr std::uint64_t kByteHighs = 0x8080808080808080u;

// Set exactly when some byte of `word` equals `byte` (the lowest flag is
// exact, as for the lanes).
inline std::uint64_t HasByte(std::uint64_t word, char byte) {
  const std::uint64_t v = word ^ (kByteOnes * static_cast<unsigned char>(byte));
  return (v - kByteOnes) & ~v & kByteHighs;
}

// The find, confirm, resume loop of the scans whose steps flag candidates
// cheaply: the elements that the set bits of `flags` mark (bit k marks the
// element at `base` + k / kBitsPerElement, a position or a pointer), lowest
// first, until `confirm` accepts one; that one, or `none`. The word-wide
// tests flag every match (and after the first one maybe more), so a refused
// candidate costs one test and the scan resumes with the next flag.
template <unsigned kBitsPerElement, typename At, typename Flags, typename Confirm>
inline At FirstConfirmed(Flags flags, At base, At none, Confirm&& confirm) {
  for (; flags != 0; flags &= flags - 1) {
    const At candidate = base + static_cast<std::size_t>(LowestSetBit(flags) / kBitsPerElement);
    if (confirm(candidate)) return candidate;
  }
  return none;
}

#ifdef VARNEL_SCAN_SSE2
// Sixteen bytes (eight units) a step where the compiler targets SSE2 (the
// x86-64 builds); the word-wide steps below serve the others. The flags of
// a step are all ones in the lanes that match; each mask has one bit per
// byte, the first match in its lowest set bit.
inline __m128i Load16(const void* p) { return LoadUnaligned<__m128i>(p); }
inline __m128i Lanes(platform::utf16_char unit) { return _mm_set1_epi16(static_cast<short>(unit)); }
inline unsigned Mask(__m128i flags) { return static_cast<unsigned>(_mm_movemask_epi8(flags)); }
// One bit per unit for the flags of sixteen units.
inline unsigned UnitMask(__m128i low_flags, __m128i high_flags) {
  return Mask(_mm_packs_epi16(low_flags, high_flags));
}

inline __m128i Either(__m128i a, __m128i b) { return _mm_or_si128(a, b); }
inline __m128i Either(__m128i a, __m128i b, __m128i c) { return Either(Either(a, b), c); }

inline __m128i UnitsEqual(__m128i v, platform::utf16_char unit) {
  return _mm_cmpeq_epi16(v, Lanes(unit));
}
inline __m128i BytesEqual(__m128i v, char byte) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(byte)); }
// The units of `v` from 0 to `most` (one saturating subtraction).
inline __m128i UnitsUpTo(__m128i v, platform::utf16_char most) {
  return _mm_cmpeq_epi16(_mm_subs_epu16(v, Lanes(most)), _mm_setzero_si128());
}
inline __m128i BytesUpTo(__m128i v, char most) {
  return _mm_cmpeq_epi8(_mm_subs_epu8(v, _mm_set1_epi8(most)), _mm_setzero_si128());
}
// The units that equal `unit` once the bits `bits` are set: two units one
// bit apart in one test.
inline __m128i UnitsEqualWith(__m128i v, platform::utf16_char bits, platform::utf16_char unit) {
  return _mm_cmpeq_epi16(_mm_or_si128(v, Lanes(bits)), Lanes(unit));
}
// U+2028 and U+2029.
inline __m128i Separators(__m128i v) { return UnitsEqualWith(v, 1, kParagraphSeparator); }
// The low bytes of the units of `low` then `high`, packed.
inline __m128i LowBytes(__m128i low, __m128i high) {
  const __m128i mask = Lanes(0x00FF);  // no saturation once masked
  return _mm_packus_epi16(_mm_and_si128(low, mask), _mm_and_si128(high, mask));
}
// The two bytes of each unit exchanged.
inline __m128i SwapUnitBytes(__m128i v) {
  return _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
}

// The last fewer than eight units of text[from, length) (length at least 8)
// in one step over the last eight, the units before `from` left out: the
// position after `from` of the first one `flag` marks, or length - from.
template <typename Flag>
std::uint32_t LastStepFrom(const platform::utf16_char* text, std::uint32_t length,
                           std::uint32_t from, Flag&& flag) {
  const std::uint32_t last = length - 8;
  const unsigned found = Mask(flag(Load16(text + last))) >> (2 * (from - last));
  return found != 0 ? LowestSetBit(found) / 2 : length - from;
}
#endif

}  // namespace unit_scan

// Position of the first unit of text[0, length) that is `a`, or `length`.
inline std::uint32_t FindUnit(const platform::utf16_char* text, std::uint32_t length,
                              platform::utf16_char a) {
  using namespace unit_scan;
  std::uint32_t i = 0;
#ifdef VARNEL_SCAN_SSE2
  const auto flag = [a](__m128i v) { return UnitsEqual(v, a); };
  for (; length - i >= 16; i += 16) {
    const unsigned found = UnitMask(flag(Load16(text + i)), flag(Load16(text + i + 8)));
    if (found != 0) return i + LowestSetBit(found);
  }
  for (; length - i >= 8; i += 8) {
    const unsigned found = Mask(flag(Load16(text + i)));
    if (found != 0) return i + LowestSetBit(found) / 2;
  }
  if (i != length && length >= 8) return i + LastStepFrom(text, length, i, flag);
#endif
  if constexpr (kHostIsLittleEndian) {
    for (; length - i >= 4; i += 4) {
      const std::uint64_t found = HasLane(LoadUnaligned<std::uint64_t>(text + i), a);
      if (found != 0) return i + LowestSetBit(found) / 16;
    }
  }
  while (i < length && text[i] != a) ++i;
  return i;
}

// Position of the first unit of text[0, length) that is `a`, `b` or `c`, or
// `length`.
inline std::uint32_t FindAnyUnit(const platform::utf16_char* text, std::uint32_t length,
                                 platform::utf16_char a, platform::utf16_char b,
                                 platform::utf16_char c) {
  using namespace unit_scan;
  std::uint32_t i = 0;
#ifdef VARNEL_SCAN_SSE2
  for (; length - i >= 8; i += 8) {
    const __m128i v = Load16(text + i);
    const unsigned found = Mask(Either(UnitsEqual(v, a), UnitsEqual(v, b), UnitsEqual(v, c)));
    if (found != 0) return i + LowestSetBit(found) / 2;
  }
#endif
  if constexpr (kHostIsLittleEndian) {
    for (; length - i >= 4; i += 4) {
      const auto word = LoadUnaligned<std::uint64_t>(text + i);
      const std::uint64_t found = HasLane(word, a) | HasLane(word, b) | HasLane(word, c);
      if (found != 0) return i + LowestSetBit(found) / 16;
    }
  }
  while (i < length && text[i] != a && text[i] != b && text[i] != c) ++i;
  return i;
}

// Position of the first byte of bytes[from, length) that is `a`, `b` or `c`
// or at 0x80 and above, or `length`.
inline std::uint32_t FindAnyByteOrHigh(const char* bytes, std::uint32_t from, std::uint32_t length,
                                       char a, char b, char c) {
  using namespace unit_scan;
  std::uint32_t i = from;
#ifdef VARNEL_SCAN_SSE2
  for (; length - i >= 16; i += 16) {
    const __m128i v = Load16(bytes + i);
    // The top bit of each byte (0x80 and above) is a mask of its own.
    const unsigned found =
        Mask(Either(BytesEqual(v, a), BytesEqual(v, b), BytesEqual(v, c))) | Mask(v);
    if (found != 0) return i + LowestSetBit(found);
  }
#endif
  if constexpr (kHostIsLittleEndian) {
    for (; length - i >= 8; i += 8) {
      const auto word = LoadUnaligned<std::uint64_t>(bytes + i);
      const std::uint64_t found =
          HasByte(word, a) | HasByte(word, b) | HasByte(word, c) | (word & kByteHighs);
      if (found != 0) return i + LowestSetBit(found) / 8;
    }
  }
  for (; i < length; ++i) {
    const char byte = bytes[i];
    if (byte == a || byte == b || byte == c || static_cast<unsigned char>(byte) >= 0x80) break;
  }
  return i;
}

// --- Line ends. -------------------------------------------------------

// A line end, or the zero unit that ends a line (or the input).
inline bool IsWideStop(platform::utf16_char unit) {
  return unit <= kCarriageReturn ? unit == 0 || unit == kLineFeed || unit == kCarriageReturn
                                 : (unit & 0xFFFEu) == kLineSeparator;
}

inline bool IsByteStop(char byte) { return byte == '\n' || byte == '\r' || byte == '\0'; }

// First byte of [p, end) that ends a line (LF, CR or zero), or end.
inline const char* FindByteStop(const char* p, const char* end) {
  using namespace unit_scan;
  const auto confirm = [](const char* at) { return IsByteStop(*at); };
  const char* const none = nullptr;
#ifdef VARNEL_SCAN_SSE2
  // Thirty-two bytes a step, then sixteen, flagging the bytes up to CR; the
  // flagged bytes decide.
  for (; end - p >= 32; p += 32) {
    const unsigned low = Mask(BytesUpTo(Load16(p), '\r'));
    const unsigned high = Mask(BytesUpTo(Load16(p + 16), '\r'));
    const char* at = FirstConfirmed<1>(low | (high << 16), p, none, confirm);
    if (at != none) return at;
  }
  for (; end - p >= 16; p += 16) {
    const char* at = FirstConfirmed<1>(Mask(BytesUpTo(Load16(p), '\r')), p, none, confirm);
    if (at != none) return at;
  }
#endif
  if constexpr (kHostIsLittleEndian) {
    for (; end - p >= 8; p += 8) {
      // Flags every byte below 0x0E; the flagged bytes decide.
      const auto word = LoadUnaligned<std::uint64_t>(p);
      const std::uint64_t below = (word - kByteOnes * 0x0E) & ~word & kByteHighs;
      const char* at = FirstConfirmed<8>(below, p, none, confirm);
      if (at != none) return at;
    }
  }
  while (p < end && !IsByteStop(*p)) ++p;
  return p;
}

inline platform::utf16_char UnitOf(unsigned char first, unsigned char second, bool big_endian) {
  return big_endian
             ? static_cast<platform::utf16_char>((static_cast<unsigned>(first) << 8) | second)
             : static_cast<platform::utf16_char>((static_cast<unsigned>(second) << 8) | first);
}

// Exchanges the two bytes of each 16-bit lane.
inline std::uint64_t SwapLanes(std::uint64_t word) {
  constexpr std::uint64_t kLow = unit_scan::kLaneLowBytes;
  return ((word & kLow) << 8) | ((word >> 8) & kLow);
}

// Flags the 16-bit lanes that are below 0x000E or a separator: every stop
// unit is one. A borrow flags only lanes after a flagged one, so every
// candidate is flagged, and the result is 0 when no lane is one.
inline std::uint64_t WideStopCandidates(std::uint64_t lanes) {
  constexpr std::uint64_t kOnes = unit_scan::kLaneOnes;
  constexpr std::uint64_t kHighs = unit_scan::kLaneHighs;
  const std::uint64_t below = (lanes - kOnes * 0x000E) & ~lanes & kHighs;
  const std::uint64_t separator = (lanes ^ (kOnes * kLineSeparator)) & (kOnes * 0xFFFE);
  const std::uint64_t separators = (separator - kOnes) & ~separator & kHighs;
  return below | separators;
}

// Units of the 2 * `units` bytes before the first stop unit, or `units`.
inline std::size_t FindWideStop(const char* bytes, std::size_t units, bool big_endian) {
  using namespace unit_scan;
  const bool swap = big_endian != kHostIsBigEndian;
  const auto confirm = [bytes, big_endian](std::size_t at) {
    return IsWideStop(UnitOf(static_cast<unsigned char>(bytes[2 * at]),
                             static_cast<unsigned char>(bytes[2 * at + 1]), big_endian));
  };
  constexpr std::size_t kNone = SIZE_MAX;
  std::size_t i = 0;
#ifdef VARNEL_SCAN_SSE2
  // Sixteen units a step, flagging the candidates cheaply (units up to CR,
  // and the separators); the flagged units decide.
  const auto flag = [](__m128i v) { return Either(UnitsUpTo(v, kCarriageReturn), Separators(v)); };
  // The steps with the byte swap decided once for the whole scan: the stop
  // found, or kNone.
  const auto steps = [&](auto swapped) {
    // A candidate read as one unit: the swap is known here.
    const auto confirm_unit = [bytes](std::size_t at) {
      auto unit = LoadUnaligned<platform::utf16_char>(bytes + 2 * at);
      if constexpr (decltype(swapped)::value) {
        unit = static_cast<platform::utf16_char>((unit >> 8) | (unit << 8));
      }
      return IsWideStop(unit);
    };
    for (; units - i >= 16; i += 16) {
      __m128i v0 = Load16(bytes + 2 * i);
      __m128i v1 = Load16(bytes + 2 * i + 16);
      if constexpr (decltype(swapped)::value) {
        v0 = SwapUnitBytes(v0);
        v1 = SwapUnitBytes(v1);
      }
      const std::size_t at =
          FirstConfirmed<1>(UnitMask(flag(v0), flag(v1)), i, kNone, confirm_unit);
      if (at != kNone) return at;
    }
    return kNone;
  };
  const std::size_t at = swap ? steps(std::true_type{}) : steps(std::false_type{});
  if (at != kNone) return at;
  for (; units - i >= 8; i += 8) {
    __m128i v = Load16(bytes + 2 * i);
    if (swap) v = SwapUnitBytes(v);
    // One bit of the two that each unit's flags set.
    const std::size_t found = FirstConfirmed<2>(Mask(flag(v)) & 0x5555u, i, kNone, confirm);
    if (found != kNone) return found;
  }
#endif
  if constexpr (kHostIsLittleEndian) {
    for (; units - i >= 4; i += 4) {
      auto word = LoadUnaligned<std::uint64_t>(bytes + 2 * i);
      if (swap) word = SwapLanes(word);
      const std::size_t found = FirstConfirmed<16>(WideStopCandidates(word), i, kNone, confirm);
      if (found != kNone) return found;
    }
  }
  while (i < units && !confirm(i)) ++i;
  return i;
}

}  // namespace varnel_private
