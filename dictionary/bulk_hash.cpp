/*
 * Computes a 64-bit hash by mixing the input in ever smaller steps: 32 bytes at a time through
 * four lanes, then 8 bytes, 4 bytes and single bytes, with a final mix at the end. The arithmetic
 * is unsigned and relies on wrapping. A change to a constant, a rotation or the order of the steps
 * gives other results for the same bytes, so values recorded earlier would no longer match.
 */
#include "dictionary/bulk_hash.h"

#include <cstring>

#include "dictionary/byte_order.h"
#include "dictionary/unaligned_load.h"

namespace varnel_private {

namespace {

constexpr std::uint64_t kP1 = 0x9E3779B185EBCA87u;
constexpr std::uint64_t kP2 = 0xC2B2AE3D27D4EB4Fu;
constexpr std::uint64_t kP3 = 0x165667B19E3779F9u;
constexpr std::uint64_t kP4 = 0x85EBCA77C2B2AE63u;
constexpr std::uint64_t kP5 = 0x27D4EB2F165667C5u;

// bits must be 1 to 63, since 0 would shift by 64, which is undefined.
std::uint64_t Rotate(std::uint64_t v, unsigned bits) noexcept {
  return (v << bits) | (v >> (64 - bits));
}

// Needed on big-endian hosts only.
[[maybe_unused]] std::uint64_t Swapped(std::uint64_t v) noexcept {
  // Exchanges bytes, then 16-bit pairs, then halves: 0x0102030405060708 becomes
  // 0x0201040306050807, then 0x0403020108070605, then 0x0807060504030201.
  v = ((v & 0x00FF00FF00FF00FFu) << 8) | ((v >> 8) & 0x00FF00FF00FF00FFu);
  v = ((v & 0x0000FFFF0000FFFFu) << 16) | ((v >> 16) & 0x0000FFFF0000FFFFu);
  return (v << 32) | (v >> 32);
}

// Little-endian loads, so that the value does not depend on the machine.
std::uint64_t Load64(const unsigned char* p) noexcept {
  const auto v = LoadUnaligned<std::uint64_t>(p);
  if constexpr (kHostIsLittleEndian) {
    return v;
  } else {
    return Swapped(v);
  }
}

std::uint64_t Load32(const unsigned char* p) noexcept {
  return (std::uint64_t{p[3]} << 24) | (std::uint64_t{p[2]} << 16) | (std::uint64_t{p[1]} << 8) |
         p[0];
}

std::uint64_t Round(std::uint64_t lane, std::uint64_t word) noexcept {
  return Rotate(lane + word * kP2, 31) * kP1;
}

std::uint64_t MergeLane(std::uint64_t h, std::uint64_t lane) noexcept {
  return (h ^ Round(0, lane)) * kP1 + kP4;
}

}  // namespace

std::uint64_t BulkHash(const void* bytes, std::size_t size, std::uint64_t seed) noexcept {
  const auto* p = static_cast<const unsigned char*>(bytes);
  const unsigned char* const end = p + size;
  std::uint64_t h = 0;
  if (size >= 32) {
    // Four independent lanes keep the multiplier busy.
    std::uint64_t a = seed + kP1 + kP2;
    std::uint64_t b = seed + kP2;
    std::uint64_t c = seed;
    std::uint64_t d = seed - kP1;
    // A run of 77 bytes takes two turns here and leaves 13 for the steps below: one of 8, one of 4
    // and a single byte.
    for (; end - p >= 32; p += 32) {
      a = Round(a, Load64(p));
      b = Round(b, Load64(p + 8));
      c = Round(c, Load64(p + 16));
      d = Round(d, Load64(p + 24));
    }
    h = Rotate(a, 1) + Rotate(b, 7) + Rotate(c, 12) + Rotate(d, 18);
    h = MergeLane(MergeLane(MergeLane(MergeLane(h, a), b), c), d);
  } else {
    h = seed + kP5;
  }
  h += static_cast<std::uint64_t>(size);
  for (; end - p >= 8; p += 8) h = Rotate(h ^ Round(0, Load64(p)), 27) * kP1 + kP4;
  if (end - p >= 4) {
    h = Rotate(h ^ (Load32(p) * kP1), 23) * kP2 + kP3;
    p += 4;
  }
  for (; p < end; ++p) h = Rotate(h ^ (*p * kP5), 11) * kP1;
  // Multiplying carries changes only towards higher bits, so the shifts bring the high bits back
  // down to the low ones.
  h ^= h >> 33;
  h *= kP2;
  h ^= h >> 29;
  h *= kP3;
  h ^= h >> 32;
  return h;
}

}  // namespace varnel_private
