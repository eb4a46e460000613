// Finding units in UTF-16 text four at a time: the scans that every text
// line goes through several times while a dictionary loads.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define VARNEL_SCAN_SSE2 1
#endif

namespace varnel_private {
namespace unit_scan {

constexpr std::uint64_t kLaneOnes = 0x0001000100010001u;
constexpr std::uint64_t kLaneHighs = 0x8000800080008000u;

// Set exactly when some 16-bit lane of `word` equals `unit`.
inline std::uint64_t HasLane(std::uint64_t word, platform::utf16_char unit) {
  const std::uint64_t v = word ^ (kLaneOnes * static_cast<std::uint64_t>(unit));
  return (v - kLaneOnes) & ~v & kLaneHighs;
}

inline std::uint64_t Load4(const platform::utf16_char* text) {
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
#endif

}  // namespace unit_scan

// Position of the first unit of text[0, length) that is `a`, or `length`.
inline std::uint32_t FindUnit(const platform::utf16_char* text, std::uint32_t length,
                              platform::utf16_char a) {
  std::uint32_t i = 0;
#ifdef VARNEL_SCAN_SSE2
  for (; length - i >= 8; i += 8) {
    const unsigned found =
        unit_scan::Mask(_mm_cmpeq_epi16(unit_scan::Load16(text + i), unit_scan::Lanes(a)));
    if (found != 0) return i + unit_scan::LowestSetBit(found) / 2;
  }
#endif
  while (length - i >= 4) {
    const std::uint64_t found = unit_scan::HasLane(unit_scan::Load4(text + i), a);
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
    const std::uint64_t word = unit_scan::Load4(text + i);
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

}  // namespace varnel_private
