#include "platform/posix/codepage_steps.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__) && defined(__GNUC__)
#include <emmintrin.h>
#define PLATFORM_CODEPAGE_SSE2 1
#endif

namespace platform::codepage_steps {

#ifdef PLATFORM_CODEPAGE_SSE2

namespace {

__m128i Load(const utf16_char* units) {
  __m128i v;
  std::memcpy(&v, units, sizeof v);
  return v;
}

// Lanes of units from U+D800 to U+DFFF: bits 11-15 are 11011.
bool HasSurrogate(__m128i top5) {
  return _mm_movemask_epi8(_mm_cmpeq_epi16(top5, _mm_set1_epi16(-0x2800))) != 0;
}

// Lane by lane, the blend of `yes` where the mask is set and `no` elsewhere.
__m128i Select(__m128i mask, __m128i yes, __m128i no) {
  return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

// The UTF-8 bytes of four units below U+10000 that are no surrogates, one
// unit a 32-bit lane, in memory order from the lane's low byte; `lengths`
// gets their byte counts.
__m128i Utf8Words(__m128i u, __m128i& lengths) {
  const __m128i low6 = _mm_or_si128(_mm_and_si128(u, _mm_set1_epi32(0x3F)), _mm_set1_epi32(0x80));
  const __m128i mid6 =
      _mm_or_si128(_mm_and_si128(_mm_srli_epi32(u, 6), _mm_set1_epi32(0x3F)), _mm_set1_epi32(0x80));
  const __m128i two = _mm_or_si128(_mm_or_si128(_mm_srli_epi32(u, 6), _mm_set1_epi32(0xC0)),
                                   _mm_slli_epi32(low6, 8));
  const __m128i three =
      _mm_or_si128(_mm_or_si128(_mm_srli_epi32(u, 12), _mm_set1_epi32(0xE0)),
                   _mm_or_si128(_mm_slli_epi32(mid6, 8), _mm_slli_epi32(low6, 16)));
  const __m128i is_ascii = _mm_cmplt_epi32(u, _mm_set1_epi32(0x80));
  const __m128i is_two = _mm_cmplt_epi32(u, _mm_set1_epi32(0x800));
  // Each test gives -1 where true: 3, less one for each.
  lengths = _mm_add_epi32(_mm_set1_epi32(3), _mm_add_epi32(is_ascii, is_two));
  return Select(is_ascii, u, Select(is_two, two, three));
}

}  // namespace

std::size_t Utf8Length(const utf16_char* units, std::size_t count, std::size_t& done) {
  // Each lane adds 0 - (below U+0080) - (below U+0800), each test giving -1
  // when true, to its count of the extra bytes less two.
  const __m128i zero = _mm_setzero_si128();
  __m128i lanes = zero;
  std::size_t i = 0;
  for (; count - i >= 8; i += 8) {
    const __m128i v = Load(units + i);
    const __m128i top5 = _mm_and_si128(v, _mm_set1_epi16(-0x800));  // bits 11-15
    if (HasSurrogate(top5)) break;
    const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(-0x80)), zero);
    lanes = _mm_add_epi16(lanes, _mm_add_epi16(ascii, _mm_cmpeq_epi16(top5, zero)));
  }
  done = i;
  // At most 8,192 steps reach a lane's -16,384 for a text; the engine's are
  // far shorter, and longer ones are summed in 32 bits without overflow
  // because the sum below widens before adding.
  const std::size_t steps = i / 8;
  if (steps == 0) return 0;
  const __m128i sums = _mm_madd_epi16(lanes, _mm_set1_epi16(1));
  std::int32_t parts[4];
  std::memcpy(parts, &sums, sizeof parts);
  const std::int64_t below =
      std::int64_t{parts[0]} + std::int64_t{parts[1]} + std::int64_t{parts[2]} + parts[3];
  return i + 16 * steps - static_cast<std::size_t>(-below);
}

Utf8Steps ToUtf8(const utf16_char* units, std::size_t count, char* out, std::size_t capacity) {
  // An all-ASCII step is packed into eight bytes. A step below U+0800 writes
  // each unit as a two-byte store, the second byte of an ASCII unit a spare
  // one that the next unit overwrites, so one more unit must follow. Any
  // other step writes each unit's one to three bytes as a four-byte store:
  // three more units must follow, and the room must cover the step plus
  // three bytes.
  const __m128i zero = _mm_setzero_si128();
  std::size_t i = 0;
  std::size_t written = 0;
  std::size_t dirty = 0;
  while (count - i >= 8) {
    const __m128i v = Load(units + i);
    const std::size_t room = capacity - written;
    const __m128i is_ascii = _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(-0x80)), zero);
    if (_mm_movemask_epi8(is_ascii) == 0xFFFF) {
      if (room < 8) return {i, written, dirty, Utf8Stop::kRoom};
      const __m128i packed = _mm_packus_epi16(v, v);
      std::memcpy(out + written, &packed, 8);
      i += 8;
      written += 8;
      continue;
    }
    const __m128i top5 = _mm_and_si128(v, _mm_set1_epi16(-0x800));  // bits 11-15
    if (HasSurrogate(top5)) return {i, written, dirty, Utf8Stop::kSurrogate};
    const __m128i is_below_800 = _mm_cmpeq_epi16(top5, zero);
    // Eight bytes and, per lane, one more from U+0080 and another from
    // U+0800; the byte sums add the lanes (the host has no population-count
    // instruction to rely on).
    const __m128i extra = _mm_sub_epi16(
        _mm_set1_epi16(2),
        _mm_add_epi16(_mm_srli_epi16(is_ascii, 15), _mm_srli_epi16(is_below_800, 15)));
    const __m128i sums = _mm_sad_epu8(extra, zero);
    const auto step = static_cast<std::size_t>(8 + _mm_cvtsi128_si32(sums) +
                                               _mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    if (_mm_movemask_epi8(is_below_800) == 0xFFFF) {
      if (count - i <= 8 || room < step + 1) return {i, written, dirty, Utf8Stop::kRoom};
      // Per lane: the unit itself, or its two bytes (lead in the low byte).
      const __m128i two = _mm_or_si128(
          _mm_or_si128(_mm_srli_epi16(v, 6), _mm_set1_epi16(0xC0)),
          _mm_slli_epi16(_mm_or_si128(_mm_and_si128(v, _mm_set1_epi16(0x3F)), _mm_set1_epi16(0x80)),
                         8));
      alignas(16) std::uint16_t pairs[8];
      _mm_store_si128(reinterpret_cast<__m128i*>(pairs), Select(is_ascii, v, two));
      const auto ascii_lanes = static_cast<unsigned>(_mm_movemask_epi8(is_ascii));
      for (unsigned k = 0; k < 8; ++k) {
        std::memcpy(out + written, &pairs[k], 2);
        written += 2 - ((ascii_lanes >> (2 * k)) & 1u);
      }
      dirty = written + 1;
      i += 8;
      continue;
    }
    if (count - i < 11 || room < step + 3) return {i, written, dirty, Utf8Stop::kRoom};
    __m128i low_lengths;
    __m128i high_lengths;
    alignas(16) std::uint32_t words[8];
    alignas(16) std::uint32_t lengths[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(words),
                    Utf8Words(_mm_unpacklo_epi16(v, zero), low_lengths));
    _mm_store_si128(reinterpret_cast<__m128i*>(words + 4),
                    Utf8Words(_mm_unpackhi_epi16(v, zero), high_lengths));
    _mm_store_si128(reinterpret_cast<__m128i*>(lengths), low_lengths);
    _mm_store_si128(reinterpret_cast<__m128i*>(lengths + 4), high_lengths);
    for (unsigned k = 0; k < 8; ++k) {
      std::memcpy(out + written, &words[k], 4);
      written += lengths[k];
    }
    dirty = written + 3;
    i += 8;
  }
  return {i, written, dirty, Utf8Stop::kEnd};
}

std::size_t Widen1252(const unsigned char* bytes, std::size_t count, utf16_char* out,
                      const utf16_char* c1_units) {
  if (count < 16) return 0;
  const __m128i zero = _mm_setzero_si128();
  const auto step = [&](std::size_t at) {
    __m128i v;
    std::memcpy(&v, bytes + at, sizeof v);
    const __m128i low = _mm_unpacklo_epi8(v, zero);
    const __m128i high = _mm_unpackhi_epi8(v, zero);
    std::memcpy(out + at, &low, sizeof low);
    std::memcpy(out + at + 8, &high, sizeof high);
    // The few bytes from 80 to 9F take their units from the table.
    const __m128i c1 = _mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(-0x20)), _mm_set1_epi8(-0x80));
    for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(c1)); mask != 0; mask &= mask - 1) {
      const auto k = static_cast<std::size_t>(__builtin_ctz(mask));
      out[at + k] = c1_units[bytes[at + k] - 0x80u];
    }
  };
  std::size_t i = 0;
  for (; count - i >= 16; i += 16) step(i);
  // The last partial step overlaps the one before: the units it writes
  // again come out the same.
  if (i != count) step(count - 16);
  return count;
}

#else

std::size_t Utf8Length(const utf16_char*, std::size_t, std::size_t& done) {
  done = 0;
  return 0;
}

Utf8Steps ToUtf8(const utf16_char*, std::size_t, char*, std::size_t) {
  return {0, 0, 0, Utf8Stop::kEnd};
}

std::size_t Widen1252(const unsigned char*, std::size_t, utf16_char*, const utf16_char*) {
  return 0;
}

#endif

}  // namespace platform::codepage_steps
