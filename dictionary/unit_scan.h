// Finding units in UTF-16 text and bytes in multibyte text, and line ends
// in both, many at a time: the scans that every text line goes through
// several times while a dictionary loads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define VARNEL_SCAN_SSE2 1
#endif

namespace varnel_private {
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

// Four units as one word.
inline std::uint64_t LoadFourUnits(const platform::utf16_char* text) {
  std::uint64_t word = 0;
  std::memcpy(&word, text, sizeof word);
  return word;
}

// Words loaded from memory hold their first element in the low bits.
inline bool HostIsLittleEndian() {
  const std::uint16_t probe = 1;
  unsigned char first = 0;
  std::memcpy(&first, &probe, 1);
  return first == 1;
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

#ifdef VARNEL_SCAN_SSE2
// Sixteen bytes (eight units) a step where the compiler targets SSE2 (the
// x86-64 builds); the word-wide steps below serve the others. Each mask has
// one bit per byte, the first match in its lowest set bit.
inline __m128i Load16(const void* p) {
  __m128i v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline __m128i Lanes(platform::utf16_char unit) { return _mm_set1_epi16(static_cast<short>(unit)); }
inline unsigned Mask(__m128i flags) { return static_cast<unsigned>(_mm_movemask_epi8(flags)); }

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
  std::uint32_t i = 0;
#ifdef VARNEL_SCAN_SSE2
  const __m128i lanes = unit_scan::Lanes(a);
  // Sixteen units a step: both halves' flags packed to one bit per unit.
  for (; length - i >= 16; i += 16) {
    const unsigned found =
        unit_scan::Mask(_mm_packs_epi16(_mm_cmpeq_epi16(unit_scan::Load16(text + i), lanes),
                                        _mm_cmpeq_epi16(unit_scan::Load16(text + i + 8), lanes)));
    if (found != 0) return i + unit_scan::LowestSetBit(found);
  }
  const auto flag = [lanes](__m128i v) { return _mm_cmpeq_epi16(v, lanes); };
  for (; length - i >= 8; i += 8) {
    const unsigned found = unit_scan::Mask(flag(unit_scan::Load16(text + i)));
    if (found != 0) return i + unit_scan::LowestSetBit(found) / 2;
  }
  if (i != length && length >= 8) return i + unit_scan::LastStepFrom(text, length, i, flag);
#endif
  while (length - i >= 4) {
    const std::uint64_t found = unit_scan::HasLane(unit_scan::LoadFourUnits(text + i), a);
    if (found != 0) {
      if (unit_scan::HostIsLittleEndian()) return i + unit_scan::LowestSetBit(found) / 16;
      break;
    }
    i += 4;
  }
  while (i < length && text[i] != a) ++i;
  return i;
}

// Position of the first unit of text[0, length) that is `a`, `b` or `c`, or
// `length`.
inline std::uint32_t FindAnyUnit(const platform::utf16_char* text, std::uint32_t length,
                                 platform::utf16_char a, platform::utf16_char b,
                                 platform::utf16_char c) {
  std::uint32_t i = 0;
#ifdef VARNEL_SCAN_SSE2
  for (; length - i >= 8; i += 8) {
    const __m128i v = unit_scan::Load16(text + i);
    const unsigned found =
        unit_scan::Mask(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, unit_scan::Lanes(a)),
                                                  _mm_cmpeq_epi16(v, unit_scan::Lanes(b))),
                                     _mm_cmpeq_epi16(v, unit_scan::Lanes(c))));
    if (found != 0) return i + unit_scan::LowestSetBit(found) / 2;
  }
#endif
  while (length - i >= 4) {
    const std::uint64_t word = unit_scan::LoadFourUnits(text + i);
    const std::uint64_t found =
        unit_scan::HasLane(word, a) | unit_scan::HasLane(word, b) | unit_scan::HasLane(word, c);
    if (found != 0) {
      if (unit_scan::HostIsLittleEndian()) return i + unit_scan::LowestSetBit(found) / 16;
      break;
    }
    i += 4;
  }
  while (i < length && text[i] != a && text[i] != b && text[i] != c) ++i;
  return i;
}

// Position of the first byte of bytes[from, length) that is `a`, `b` or `c`
// or at 0x80 and above, or `length`.
inline std::uint32_t FindAnyByteOrHigh(const char* bytes, std::uint32_t from, std::uint32_t length,
                                       char a, char b, char c) {
  std::uint32_t i = from;
#ifdef VARNEL_SCAN_SSE2
  for (; length - i >= 16; i += 16) {
    const __m128i v = unit_scan::Load16(bytes + i);
    const unsigned found =
        unit_scan::Mask(_mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(a)), _mm_cmpeq_epi8(v, _mm_set1_epi8(b))),
            _mm_cmpeq_epi8(v, _mm_set1_epi8(c)))) |
        unit_scan::Mask(v);  // the top bit of each byte: 0x80 and above
    if (found != 0) return i + unit_scan::LowestSetBit(found);
  }
#endif
  if (unit_scan::HostIsLittleEndian()) {
    for (; length - i >= 8; i += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, bytes + i, sizeof word);
      const std::uint64_t found = unit_scan::HasByte(word, a) | unit_scan::HasByte(word, b) |
                                  unit_scan::HasByte(word, c) | (word & unit_scan::kByteHighs);
      if (found != 0) return i + unit_scan::LowestSetBit(found) / 8;
    }
  }
  for (; i < length; ++i) {
    const char byte = bytes[i];
    if (byte == a || byte == b || byte == c || static_cast<unsigned char>(byte) >= 0x80) break;
  }
  return i;
}

// --- Line ends. -------------------------------------------------------

constexpr platform::utf16_char kLineFeed = 0x000A;
constexpr platform::utf16_char kCarriageReturn = 0x000D;
constexpr platform::utf16_char kLineSeparator = 0x2028;
constexpr platform::utf16_char kParagraphSeparator = 0x2029;

// A line end, or the zero unit that ends a line (or the input).
inline bool IsWideStop(platform::utf16_char unit) {
  return unit <= kCarriageReturn ? unit == 0 || unit == kLineFeed || unit == kCarriageReturn
                                 : (unit & 0xFFFEu) == kLineSeparator;
}

inline bool IsByteStop(char byte) { return byte == '\n' || byte == '\r' || byte == '\0'; }

// First byte of [p, end) that ends a line (LF, CR or zero), or end.
inline const char* FindByteStop(const char* p, const char* end) {
  constexpr std::uint64_t kOnes = unit_scan::kByteOnes;
  constexpr std::uint64_t kHighs = unit_scan::kByteHighs;
#ifdef VARNEL_SCAN_SSE2
  // Thirty-two bytes a step, flagging the bytes up to CR (one saturating
  // subtraction); the flagged bytes decide.
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i zero = _mm_setzero_si128();
  for (; end - p >= 32; p += 32) {
    const unsigned low =
        unit_scan::Mask(_mm_cmpeq_epi8(_mm_subs_epu8(unit_scan::Load16(p), cr), zero));
    const unsigned high =
        unit_scan::Mask(_mm_cmpeq_epi8(_mm_subs_epu8(unit_scan::Load16(p + 16), cr), zero));
    for (unsigned found = low | (high << 16); found != 0; found &= found - 1) {
      const char* at = p + unit_scan::LowestSetBit(found);
      if (IsByteStop(*at)) return at;
    }
  }
  for (; end - p >= 16; p += 16) {
    const __m128i v = unit_scan::Load16(p);
    const unsigned found = unit_scan::Mask(
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(v, cr)),
                     _mm_cmpeq_epi8(v, zero)));
    if (found != 0) return p + unit_scan::LowestSetBit(found);
  }
#endif
  while (end - p >= 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, p, sizeof word);
    // Set exactly when some byte is below 0x0E; the bytes then decide.
    const std::uint64_t below = (word - kOnes * 0x0E) & ~word & kHighs;
    if (below != 0) {
      if (unit_scan::HostIsLittleEndian()) {
        // The lowest flag is the first such byte; the search goes on after
        // it when that one ends nothing.
        p += unit_scan::LowestSetBit(below) / 8;
        if (IsByteStop(*p)) return p;
        ++p;
        continue;
      }
      for (int i = 0; i < 8; ++i) {
        if (IsByteStop(p[i])) return p + i;
      }
    }
    p += 8;
  }
  while (p < end && !IsByteStop(*p)) ++p;
  return p;
}

inline platform::utf16_char UnitOf(unsigned char first, unsigned char second, bool big_endian) {
  return big_endian
             ? static_cast<platform::utf16_char>((static_cast<unsigned>(first) << 8) | second)
             : static_cast<platform::utf16_char>((static_cast<unsigned>(second) << 8) | first);
}

inline bool HostIsBigEndian() { return !unit_scan::HostIsLittleEndian(); }

// Exchanges the two bytes of each 16-bit lane.
inline std::uint64_t SwapLanes(std::uint64_t word) {
  constexpr std::uint64_t kLow = unit_scan::kLaneLowBytes;
  return ((word & kLow) << 8) | ((word >> 8) & kLow);
}

// Flags the 16-bit lanes that are below 0x000E or a separator: every stop
// unit is one. No borrow reaches a lane before the first flagged one, so the
// lowest flag is exact, and the result is 0 when no lane is a candidate.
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
  const bool swap = big_endian != HostIsBigEndian();
  std::size_t i = 0;
#ifdef VARNEL_SCAN_SSE2
  // Sixteen units a step, flagging the candidates cheaply (units up to CR,
  // and U+2028/U+2029, equal once bit 0 is set); the flagged units decide.
  const auto flag = [](__m128i v) {
    const __m128i low =
        _mm_cmpeq_epi16(_mm_subs_epu16(v, unit_scan::Lanes(kCarriageReturn)), _mm_setzero_si128());
    const __m128i separator = _mm_cmpeq_epi16(_mm_or_si128(v, unit_scan::Lanes(1)),
                                              unit_scan::Lanes(kParagraphSeparator));
    return _mm_or_si128(low, separator);
  };
  // The steps with the byte swap decided once for the whole scan; true
  // with `i` at the stop found.
  const auto steps = [&](auto swapped) {
    for (; units - i >= 16; i += 16) {
      __m128i v0 = unit_scan::Load16(bytes + 2 * i);
      __m128i v1 = unit_scan::Load16(bytes + 2 * i + 16);
      if constexpr (decltype(swapped)::value) {
        v0 = _mm_or_si128(_mm_slli_epi16(v0, 8), _mm_srli_epi16(v0, 8));
        v1 = _mm_or_si128(_mm_slli_epi16(v1, 8), _mm_srli_epi16(v1, 8));
      }
      for (unsigned found = unit_scan::Mask(_mm_packs_epi16(flag(v0), flag(v1))); found != 0;
           found &= found - 1) {
        const std::size_t at = i + unit_scan::LowestSetBit(found);
        if (IsWideStop(UnitOf(static_cast<unsigned char>(bytes[2 * at]),
                              static_cast<unsigned char>(bytes[2 * at + 1]), big_endian))) {
          i = at;
          return true;
        }
      }
    }
    return false;
  };
  if (swap ? steps(std::true_type{}) : steps(std::false_type{})) return i;
  // Zero, LF, CR, and U+2028/U+2029 (equal once bit 0 is set).
  for (; units - i >= 8; i += 8) {
    __m128i v = unit_scan::Load16(bytes + 2 * i);
    if (swap) v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
    const __m128i ends = _mm_or_si128(_mm_cmpeq_epi16(v, unit_scan::Lanes(kLineFeed)),
                                      _mm_cmpeq_epi16(v, unit_scan::Lanes(kCarriageReturn)));
    const __m128i others = _mm_or_si128(_mm_cmpeq_epi16(v, _mm_setzero_si128()),
                                        _mm_cmpeq_epi16(_mm_or_si128(v, unit_scan::Lanes(1)),
                                                        unit_scan::Lanes(kParagraphSeparator)));
    const unsigned found = unit_scan::Mask(_mm_or_si128(ends, others));
    if (found != 0) return i + unit_scan::LowestSetBit(found) / 2;
  }
#endif
  while (units - i >= 4) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes + 2 * i, sizeof word);
    if (swap) word = SwapLanes(word);
    const std::uint64_t candidates = WideStopCandidates(word);
    if (candidates != 0) {
      if (!unit_scan::HostIsLittleEndian()) break;
      // The lowest flag is the first candidate; the search goes on after it
      // when that one ends nothing.
      i += unit_scan::LowestSetBit(candidates) / 16;
      if (IsWideStop(UnitOf(static_cast<unsigned char>(bytes[2 * i]),
                            static_cast<unsigned char>(bytes[2 * i + 1]), big_endian))) {
        return i;
      }
      ++i;
      continue;
    }
    i += 4;
  }
  for (; i < units; ++i) {
    if (IsWideStop(UnitOf(static_cast<unsigned char>(bytes[2 * i]),
                          static_cast<unsigned char>(bytes[2 * i + 1]), big_endian))) {
      return i;
    }
  }
  return units;
}

}  // namespace varnel_private
