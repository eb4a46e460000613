// Stand-in for the Windows converters called with flags 0: UTF-8, and
// Windows-1252 for the ANSI code page (what Windows uses for Western
// locales), replacing ill-formed input exactly as Windows does.
#include "platform/codepage.h"

#include "platform/posix/codepage_steps.h"
#include "platform/utf16_surrogates.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace platform {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

// ---- Windows-1252 -----------------------------------------------------------

// 0x80-0x9F. The five undefined bytes map to the C1 control of the same
// value, as the Windows table does.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98
};

struct BestFit {
  char16_t unit;
  unsigned char byte;
};

// Characters outside Windows-1252 that the Windows converter writes as a
// similar character instead of "?" (its best-fit table), sorted by unit.
constexpr BestFit kWindows1252BestFit[] = {
    {0x0100, 0x41}, {0x0101, 0x61}, {0x0102, 0x41}, {0x0103, 0x61}, {0x0104, 0x41}, {0x0105, 0x61},
    {0x0106, 0x43}, {0x0107, 0x63}, {0x0108, 0x43}, {0x0109, 0x63}, {0x010A, 0x43}, {0x010B, 0x63},
    {0x010C, 0x43}, {0x010D, 0x63}, {0x010E, 0x44}, {0x010F, 0x64}, {0x0110, 0xD0}, {0x0111, 0x64},
    {0x0112, 0x45}, {0x0113, 0x65}, {0x0114, 0x45}, {0x0115, 0x65}, {0x0116, 0x45}, {0x0117, 0x65},
    {0x0118, 0x45}, {0x0119, 0x65}, {0x011A, 0x45}, {0x011B, 0x65}, {0x011C, 0x47}, {0x011D, 0x67},
    {0x011E, 0x47}, {0x011F, 0x67}, {0x0120, 0x47}, {0x0121, 0x67}, {0x0122, 0x47}, {0x0123, 0x67},
    {0x0124, 0x48}, {0x0125, 0x68}, {0x0126, 0x48}, {0x0127, 0x68}, {0x0128, 0x49}, {0x0129, 0x69},
    {0x012A, 0x49}, {0x012B, 0x69}, {0x012C, 0x49}, {0x012D, 0x69}, {0x012E, 0x49}, {0x012F, 0x69},
    {0x0130, 0x49}, {0x0131, 0x69}, {0x0134, 0x4A}, {0x0135, 0x6A}, {0x0136, 0x4B}, {0x0137, 0x6B},
    {0x0139, 0x4C}, {0x013A, 0x6C}, {0x013B, 0x4C}, {0x013C, 0x6C}, {0x013D, 0x4C}, {0x013E, 0x6C},
    {0x0141, 0x4C}, {0x0142, 0x6C}, {0x0143, 0x4E}, {0x0144, 0x6E}, {0x0145, 0x4E}, {0x0146, 0x6E},
    {0x0147, 0x4E}, {0x0148, 0x6E}, {0x014C, 0x4F}, {0x014D, 0x6F}, {0x014E, 0x4F}, {0x014F, 0x6F},
    {0x0150, 0x4F}, {0x0151, 0x6F}, {0x0154, 0x52}, {0x0155, 0x72}, {0x0156, 0x52}, {0x0157, 0x72},
    {0x0158, 0x52}, {0x0159, 0x72}, {0x015A, 0x53}, {0x015B, 0x73}, {0x015C, 0x53}, {0x015D, 0x73},
    {0x015E, 0x53}, {0x015F, 0x73}, {0x0162, 0x54}, {0x0163, 0x74}, {0x0164, 0x54}, {0x0165, 0x74},
    {0x0166, 0x54}, {0x0167, 0x74}, {0x0168, 0x55}, {0x0169, 0x75}, {0x016A, 0x55}, {0x016B, 0x75},
    {0x016C, 0x55}, {0x016D, 0x75}, {0x016E, 0x55}, {0x016F, 0x75}, {0x0170, 0x55}, {0x0171, 0x75},
    {0x0172, 0x55}, {0x0173, 0x75}, {0x0174, 0x57}, {0x0175, 0x77}, {0x0176, 0x59}, {0x0177, 0x79},
    {0x0179, 0x5A}, {0x017A, 0x7A}, {0x017B, 0x5A}, {0x017C, 0x7A}, {0x0180, 0x62}, {0x0189, 0xD0},
    {0x0191, 0x83}, {0x0197, 0x49}, {0x019A, 0x6C}, {0x019F, 0x4F}, {0x01A0, 0x4F}, {0x01A1, 0x6F},
    {0x01AB, 0x74}, {0x01AE, 0x54}, {0x01AF, 0x55}, {0x01B0, 0x75}, {0x01B6, 0x7A}, {0x01C0, 0x7C},
    {0x01C3, 0x21}, {0x01CD, 0x41}, {0x01CE, 0x61}, {0x01CF, 0x49}, {0x01D0, 0x69}, {0x01D1, 0x4F},
    {0x01D2, 0x6F}, {0x01D3, 0x55}, {0x01D4, 0x75}, {0x01D5, 0x55}, {0x01D6, 0x75}, {0x01D7, 0x55},
    {0x01D8, 0x75}, {0x01D9, 0x55}, {0x01DA, 0x75}, {0x01DB, 0x55}, {0x01DC, 0x75}, {0x01DE, 0x41},
    {0x01DF, 0x61}, {0x01E4, 0x47}, {0x01E5, 0x67}, {0x01E6, 0x47}, {0x01E7, 0x67}, {0x01E8, 0x4B},
    {0x01E9, 0x6B}, {0x01EA, 0x4F}, {0x01EB, 0x6F}, {0x01EC, 0x4F}, {0x01ED, 0x6F}, {0x01F0, 0x6A},
    {0x0261, 0x67}, {0x02B9, 0x27}, {0x02BA, 0x22}, {0x02BC, 0x27}, {0x02C4, 0x5E}, {0x02C8, 0x27},
    {0x02C9, 0xAF}, {0x02CA, 0xB4}, {0x02CB, 0x60}, {0x02CD, 0x5F}, {0x02DA, 0xB0}, {0x0300, 0x60},
    {0x0301, 0xB4}, {0x0302, 0x5E}, {0x0303, 0x7E}, {0x0304, 0xAF}, {0x0305, 0xAF}, {0x0308, 0xA8},
    {0x030A, 0xB0}, {0x030E, 0x22}, {0x0327, 0xB8}, {0x0331, 0x5F}, {0x0332, 0x5F}, {0x037E, 0x3B},
    {0x0393, 0x47}, {0x0398, 0x54}, {0x03A3, 0x53}, {0x03A6, 0x46}, {0x03A9, 0x4F}, {0x03B1, 0x61},
    {0x03B2, 0xDF}, {0x03B4, 0x64}, {0x03B5, 0x65}, {0x03BC, 0xB5}, {0x03C0, 0x70}, {0x03C3, 0x73},
    {0x03C4, 0x74}, {0x03C6, 0x66}, {0x04BB, 0x68}, {0x0589, 0x3A}, {0x066A, 0x25}, {0x2000, 0x20},
    {0x2001, 0x20}, {0x2002, 0x20}, {0x2003, 0x20}, {0x2004, 0x20}, {0x2005, 0x20}, {0x2006, 0x20},
    {0x2010, 0x2D}, {0x2011, 0x2D}, {0x2017, 0x3D}, {0x2024, 0xB7}, {0x2032, 0x27}, {0x2035, 0x60},
    {0x2044, 0x2F}, {0x2070, 0xB0}, {0x2074, 0x34}, {0x2075, 0x35}, {0x2076, 0x36}, {0x2077, 0x37},
    {0x2078, 0x38}, {0x207F, 0x6E}, {0x2080, 0x30}, {0x2081, 0x31}, {0x2082, 0x32}, {0x2083, 0x33},
    {0x2084, 0x34}, {0x2085, 0x35}, {0x2086, 0x36}, {0x2087, 0x37}, {0x2088, 0x38}, {0x2089, 0x39},
    {0x20A1, 0xA2}, {0x20A4, 0xA3}, {0x20A7, 0x50}, {0x2102, 0x43}, {0x2107, 0x45}, {0x210A, 0x67},
    {0x210B, 0x48}, {0x210C, 0x48}, {0x210D, 0x48}, {0x210E, 0x68}, {0x2110, 0x49}, {0x2111, 0x49},
    {0x2112, 0x4C}, {0x2113, 0x6C}, {0x2115, 0x4E}, {0x2118, 0x50}, {0x2119, 0x50}, {0x211A, 0x51},
    {0x211B, 0x52}, {0x211C, 0x52}, {0x211D, 0x52}, {0x2124, 0x5A}, {0x2128, 0x5A}, {0x212A, 0x4B},
    {0x212B, 0xC5}, {0x212C, 0x42}, {0x212D, 0x43}, {0x212E, 0x65}, {0x212F, 0x65}, {0x2130, 0x45},
    {0x2131, 0x46}, {0x2133, 0x4D}, {0x2134, 0x6F}, {0x2205, 0xD8}, {0x2212, 0x2D}, {0x2213, 0xB1},
    {0x2215, 0x2F}, {0x2216, 0x5C}, {0x2217, 0x2A}, {0x2218, 0xB0}, {0x2219, 0xB7}, {0x221A, 0x76},
    {0x221E, 0x38}, {0x2223, 0x7C}, {0x2229, 0x6E}, {0x2236, 0x3A}, {0x223C, 0x7E}, {0x2248, 0x98},
    {0x2261, 0x3D}, {0x2264, 0x3D}, {0x2265, 0x3D}, {0x226A, 0xAB}, {0x226B, 0xBB}, {0x22C5, 0xB7},
    {0x2302, 0xA6}, {0x2303, 0x5E}, {0x2310, 0xAC}, {0x2320, 0x28}, {0x2321, 0x29}, {0x2329, 0x3C},
    {0x232A, 0x3E}, {0x2500, 0x2D}, {0x2502, 0xA6}, {0x250C, 0x2B}, {0x2510, 0x2B}, {0x2514, 0x2B},
    {0x2518, 0x2B}, {0x251C, 0x2B}, {0x2524, 0xA6}, {0x252C, 0x2D}, {0x2534, 0x2D}, {0x253C, 0x2B},
    {0x2550, 0x2D}, {0x2551, 0xA6}, {0x2552, 0x2B}, {0x2553, 0x2B}, {0x2554, 0x2B}, {0x2555, 0x2B},
    {0x2556, 0x2B}, {0x2557, 0x2B}, {0x2558, 0x2B}, {0x2559, 0x2B}, {0x255A, 0x2B}, {0x255B, 0x2B},
    {0x255C, 0x2B}, {0x255D, 0x2B}, {0x255E, 0xA6}, {0x255F, 0xA6}, {0x2560, 0xA6}, {0x2561, 0xA6},
    {0x2562, 0xA6}, {0x2563, 0xA6}, {0x2564, 0x2D}, {0x2565, 0x2D}, {0x2566, 0x2D}, {0x2567, 0x2D},
    {0x2568, 0x2D}, {0x2569, 0x2D}, {0x256A, 0x2B}, {0x256B, 0x2B}, {0x256C, 0x2B}, {0x2580, 0xAF},
    {0x2584, 0x5F}, {0x2588, 0xA6}, {0x258C, 0xA6}, {0x2590, 0xA6}, {0x2591, 0xA6}, {0x2592, 0xA6},
    {0x2593, 0xA6}, {0x25A0, 0xA6}, {0x263C, 0xA4}, {0x2758, 0x7C}, {0x3000, 0x20}, {0x3008, 0x3C},
    {0x3009, 0x3E}, {0x300A, 0xAB}, {0x300B, 0xBB}, {0x301A, 0x5B}, {0x301B, 0x5D}, {0x30FB, 0xB7},
    {0xFF01, 0x21}, {0xFF02, 0x22}, {0xFF03, 0x23}, {0xFF04, 0x24}, {0xFF05, 0x25}, {0xFF06, 0x26},
    {0xFF07, 0x27}, {0xFF08, 0x28}, {0xFF09, 0x29}, {0xFF0A, 0x2A}, {0xFF0B, 0x2B}, {0xFF0C, 0x2C},
    {0xFF0D, 0x2D}, {0xFF0E, 0x2E}, {0xFF0F, 0x2F}, {0xFF10, 0x30}, {0xFF11, 0x31}, {0xFF12, 0x32},
    {0xFF13, 0x33}, {0xFF14, 0x34}, {0xFF15, 0x35}, {0xFF16, 0x36}, {0xFF17, 0x37}, {0xFF18, 0x38},
    {0xFF19, 0x39}, {0xFF1A, 0x3A}, {0xFF1B, 0x3B}, {0xFF1C, 0x3C}, {0xFF1D, 0x3D}, {0xFF1E, 0x3E},
    {0xFF20, 0x40}, {0xFF21, 0x41}, {0xFF22, 0x42}, {0xFF23, 0x43}, {0xFF24, 0x44}, {0xFF25, 0x45},
    {0xFF26, 0x46}, {0xFF27, 0x47}, {0xFF28, 0x48}, {0xFF29, 0x49}, {0xFF2A, 0x4A}, {0xFF2B, 0x4B},
    {0xFF2C, 0x4C}, {0xFF2D, 0x4D}, {0xFF2E, 0x4E}, {0xFF2F, 0x4F}, {0xFF30, 0x50}, {0xFF31, 0x51},
    {0xFF32, 0x52}, {0xFF33, 0x53}, {0xFF34, 0x54}, {0xFF35, 0x55}, {0xFF36, 0x56}, {0xFF37, 0x57},
    {0xFF38, 0x58}, {0xFF39, 0x59}, {0xFF3A, 0x5A}, {0xFF3B, 0x5B}, {0xFF3C, 0x5C}, {0xFF3D, 0x5D},
    {0xFF3E, 0x5E}, {0xFF3F, 0x5F}, {0xFF40, 0x60}, {0xFF41, 0x61}, {0xFF42, 0x62}, {0xFF43, 0x63},
    {0xFF44, 0x64}, {0xFF45, 0x65}, {0xFF46, 0x66}, {0xFF47, 0x67}, {0xFF48, 0x68}, {0xFF49, 0x69},
    {0xFF4A, 0x6A}, {0xFF4B, 0x6B}, {0xFF4C, 0x6C}, {0xFF4D, 0x6D}, {0xFF4E, 0x6E}, {0xFF4F, 0x6F},
    {0xFF50, 0x70}, {0xFF51, 0x71}, {0xFF52, 0x72}, {0xFF53, 0x73}, {0xFF54, 0x74}, {0xFF55, 0x75},
    {0xFF56, 0x76}, {0xFF57, 0x77}, {0xFF58, 0x78}, {0xFF59, 0x79}, {0xFF5A, 0x7A}, {0xFF5B, 0x7B},
    {0xFF5C, 0x7C}, {0xFF5D, 0x7D}, {0xFF5E, 0x7E},
};

constexpr char kAnsiDefaultChar = '?';

constexpr std::array<char16_t, 256> windows1252_table() {
  std::array<char16_t, 256> table{};
  for (std::size_t byte = 0; byte < table.size(); ++byte) {
    table[byte] =
        byte >= 0x80 && byte <= 0x9F ? kWindows1252High[byte - 0x80u] : static_cast<char16_t>(byte);
  }
  return table;
}

// One lookup per byte in the converting loop.
constexpr std::array<char16_t, 256> kWindows1252 = windows1252_table();

char16_t windows1252_to_unit(unsigned char byte) { return kWindows1252[byte]; }

char unit_to_windows1252(char16_t unit) {
  if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return static_cast<char>(unit);
  for (std::size_t i = 0; i < kWindows1252High.size(); ++i) {
    if (kWindows1252High[i] == unit) return static_cast<char>(0x80 + i);
  }
  const auto* end = std::end(kWindows1252BestFit);
  const auto* fit = std::lower_bound(std::begin(kWindows1252BestFit), end, unit,
                                     [](const BestFit& f, char16_t u) { return f.unit < u; });
  if (fit != end && fit->unit == unit) return static_cast<char>(fit->byte);
  return kAnsiDefaultChar;
}

// ---- UTF-8 ------------------------------------------------------------------

bool is_continuation(unsigned char b) { return (b & 0xC0u) == 0x80u; }

// Decodes one character at bytes[i]; sets `consumed`. An ill-formed sequence
// gives U+FFFD: a lone byte that cannot start a character; a lead whose
// second byte is a continuation outside the lead's range (overlong, encoded
// surrogate, above U+10FFFF), together with that byte; or the valid start of
// a sequence cut short.
std::uint32_t decode_utf8(const unsigned char* bytes, std::size_t n, std::size_t i,
                          std::size_t& consumed) {
  const unsigned char b0 = bytes[i];
  consumed = 1;
  if (b0 < 0x80) return b0;
  std::size_t len = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  std::uint32_t cp = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
    cp = b0 & 0x1Fu;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    cp = b0 & 0x0Fu;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    cp = b0 & 0x07u;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return kReplacement;
  }
  for (std::size_t k = 1; k < len; ++k) {
    if (i + k >= n || !is_continuation(bytes[i + k])) return kReplacement;
    const unsigned char b = bytes[i + k];
    consumed = k + 1;
    if (k == 1 && (b < lo || b > hi)) return kReplacement;
    cp = (cp << 6) | (b & 0x3Fu);
  }
  return cp;
}

std::size_t utf16_units(std::uint32_t cp) { return cp >= 0x10000 ? 2 : 1; }

ConversionResult utf8_to_utf16(const char* text, std::size_t count, utf16_char* out,
                               std::size_t capacity) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  std::size_t written = 0;
  std::size_t consumed = 0;
  for (std::size_t i = 0; i < count; i += consumed) {
    if (bytes[i] < 0x80) {  // ASCII, most of every path and command line
      if (capacity != 0) {
        if (written == capacity) return {0, ConversionStatus::kBufferTooSmall};
        out[written] = bytes[i];
      }
      ++written;
      consumed = 1;
      continue;
    }
    const std::uint32_t cp = decode_utf8(bytes, count, i, consumed);
    const std::size_t units = utf16_units(cp);
    if (capacity != 0) {
      if (capacity - written < units) return {0, ConversionStatus::kBufferTooSmall};
      if (units == 1) {
        out[written] = static_cast<utf16_char>(cp);
      } else {
        out[written] = static_cast<utf16_char>(0xD800 + ((cp - 0x10000) >> 10));
        out[written + 1] = static_cast<utf16_char>(0xDC00 + ((cp - 0x10000) & 0x3FF));
      }
    }
    written += units;
  }
  return {written, ConversionStatus::kOk};
}

// True when the four units at `units` are all below U+0080.
bool four_ascii(const utf16_char* units) {
  std::uint64_t word = 0;
  std::memcpy(&word, units, sizeof word);
  return (word & 0xFF80FF80FF80FF80u) == 0;  // each unit's bits 7-15, in either byte order
}

// Bytes of the UTF-8 form of one UTF-16 text, as utf16_to_utf8 writes it.
std::size_t utf8_length(const utf16_char* units, std::size_t count) {
  std::size_t i = 0;
  std::size_t length = codepage_steps::Utf8Length(units, count, i);
  length += count - i;  // one byte per unit left, and the extra bytes below
  while (i < count) {
    if (count - i >= 4 && four_ascii(units + i)) {
      i += 4;
      continue;
    }
    const utf16_char u = units[i++];
    length += static_cast<std::size_t>(u >= 0x80) + static_cast<std::size_t>(u >= 0x800);
    // A lead counts three and its trail one: the pair's four. An unpaired
    // surrogate is U+FFFD, three.
    if (is_high_surrogate(u) && i < count && is_low_surrogate(units[i])) ++i;
  }
  return length;
}

// Writes the character (or surrogate pair) at units[i] at out[written], which
// the caller knows has room; returns the units consumed.
inline std::size_t put_utf8(const utf16_char* units, std::size_t count, std::size_t i, char* out,
                            std::size_t& written) {
  std::uint32_t cp = units[i];
  char* o = out + written;
  if (cp < 0x80) {
    o[0] = static_cast<char>(cp);
    written += 1;
    return 1;
  }
  if (cp < 0x800) {
    o[0] = static_cast<char>(0xC0 | (cp >> 6));
    o[1] = static_cast<char>(0x80 | (cp & 0x3F));
    written += 2;
    return 1;
  }
  std::size_t consumed = 1;
  if (is_high_surrogate(units[i]) && i + 1 < count && is_low_surrogate(units[i + 1])) {
    cp = code_point_of_surrogates(units[i], units[i + 1]);
    o[0] = static_cast<char>(0xF0 | (cp >> 18));
    o[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    o[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    o[3] = static_cast<char>(0x80 | (cp & 0x3F));
    written += 4;
    return 2;
  }
  if (cp >= 0xD800 && cp <= 0xDFFF) cp = kReplacement;
  o[0] = static_cast<char>(0xE0 | (cp >> 12));
  o[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  o[2] = static_cast<char>(0x80 | (cp & 0x3F));
  written += 3;
  return consumed;
}

// Bytes of the character (or surrogate pair) at units[i].
inline std::size_t utf8_bytes_at(const utf16_char* units, std::size_t count, std::size_t i) {
  const utf16_char u = units[i];
  return u < 0x80                                                                  ? 1
         : u < 0x800                                                               ? 2
         : is_high_surrogate(u) && i + 1 < count && is_low_surrogate(units[i + 1]) ? 4
                                                                                   : 3;
}

// Whole characters from units[i] while i < end (a pair may end one unit
// later) and they fit; false at the first that does not.
inline bool put_utf8_checked(const utf16_char* units, std::size_t count, std::size_t& i,
                             std::size_t end, char* out, std::size_t capacity,
                             std::size_t& written) {
  while (i < end) {
    // ASCII, the bulk of most texts, four units at a time.
    if (end - i >= 4 && capacity - written >= 4 && four_ascii(units + i)) {
      out[written] = static_cast<char>(units[i]);
      out[written + 1] = static_cast<char>(units[i + 1]);
      out[written + 2] = static_cast<char>(units[i + 2]);
      out[written + 3] = static_cast<char>(units[i + 3]);
      i += 4;
      written += 4;
      continue;
    }
    if (capacity - written < utf8_bytes_at(units, count, i)) return false;
    i += put_utf8(units, count, i, out, written);
  }
  return true;
}

// Measures and converts in one pass: whole characters only, an unpaired
// surrogate becomes U+FFFD, and a text that does not fit leaves the whole
// characters that did.
ConversionResult utf16_to_utf8(const utf16_char* units, std::size_t count, char* out,
                               std::size_t capacity) {
  if (capacity == 0) return {utf8_length(units, count), ConversionStatus::kOk};
  std::size_t written = 0;
  std::size_t i = 0;
  std::size_t dirty = 0;  // the end of what the block steps' stores touched
  for (;;) {
    const codepage_steps::Utf8Steps steps =
        codepage_steps::ToUtf8(units + i, count - i, out + written, capacity - written);
    if (steps.read != 0) dirty = written + steps.dirty;
    i += steps.read;
    written += steps.written;
    // A step with a surrogate goes character by character, then the block
    // steps go on.
    if (steps.stop != codepage_steps::Utf8Stop::kSurrogate) break;
    if (!put_utf8_checked(units, count, i, i + 8, out, capacity, written)) {
      i = count + 1;  // does not fit
      break;
    }
  }
  if (i > count || !put_utf8_checked(units, count, i, count, out, capacity, written)) {
    // Clear the spare bytes of the last stores past the whole characters.
    if (dirty > written) std::memset(out + written, 0, std::min(dirty, capacity) - written);
    return {0, ConversionStatus::kBufferTooSmall};
  }
  return {written, ConversionStatus::kOk};
}

}  // namespace

std::uint32_t ansi_code_page() noexcept { return 1252; }

bool is_single_byte(CodePage page) noexcept { return page == CodePage::kAnsi; }

ConversionResult multibyte_to_utf16(CodePage page, const char* bytes, std::size_t count,
                                    utf16_char* out, std::size_t capacity) noexcept {
  if (count == 0) return {0, ConversionStatus::kOk};
  if (page == CodePage::kUtf8) return utf8_to_utf16(bytes, count, out, capacity);
  if (capacity == 0) return {count, ConversionStatus::kOk};
  const std::size_t n = std::min(count, capacity);
  const auto* in = reinterpret_cast<const unsigned char*>(bytes);
  // Outside 80-9F every Windows-1252 byte is its own code point: the block
  // steps widen sixteen bytes at once and patch the few others.
  std::size_t i = codepage_steps::Widen1252(in, n, out, kWindows1252High.data());
  for (; n - i >= 4; i += 4) {
    out[i] = windows1252_to_unit(in[i]);
    out[i + 1] = windows1252_to_unit(in[i + 1]);
    out[i + 2] = windows1252_to_unit(in[i + 2]);
    out[i + 3] = windows1252_to_unit(in[i + 3]);
  }
  for (; i < n; ++i) out[i] = windows1252_to_unit(in[i]);
  if (n < count) return {0, ConversionStatus::kBufferTooSmall};
  return {count, ConversionStatus::kOk};
}

ConversionResult utf16_to_multibyte(CodePage page, const utf16_char* units, std::size_t count,
                                    char* out, std::size_t capacity) noexcept {
  if (count == 0) return {0, ConversionStatus::kOk};
  if (page == CodePage::kUtf8) return utf16_to_utf8(units, count, out, capacity);
  // Each unit is one byte; surrogates (paired or not) each become "?".
  if (capacity == 0) return {count, ConversionStatus::kOk};
  const std::size_t n = std::min(count, capacity);
  for (std::size_t i = 0; i < n; ++i) out[i] = unit_to_windows1252(units[i]);
  if (n < count) return {0, ConversionStatus::kBufferTooSmall};
  return {count, ConversionStatus::kOk};
}

}  // namespace platform
