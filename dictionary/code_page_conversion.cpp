#include "dictionary/code_page_conversion.h"

#include <cstring>
#include <limits>

#include "dictionary/kt_err_exception.h"
#include "dictionary/unit_scan.h"
#include "platform/codepage.h"

namespace varnel_private {
namespace {

platform::CodePage PageOf(CodePageSelector selector) {
  return selector != nullptr && *selector == kSelectorUtf8 ? platform::CodePage::kUtf8
                                                           : platform::CodePage::kAnsi;
}

[[noreturn]] void ThrowFor(platform::ConversionStatus status) {
  throw KtErrException(status == platform::ConversionStatus::kBufferTooSmall
                           ? KtErrException::kBufferTooSmall
                           : KtErrException::kConversionFailed);
}

constexpr std::uint32_t kMaxCount = std::numeric_limits<std::uint32_t>::max();

// Every ANSI code page and UTF-8 maps the bytes 00-7F to U+0000-U+007F, and
// none of them has a byte below 80 inside a longer character until a byte
// from 80 on has begun one. So a leading ASCII run converts unit for unit,
// and only the rest needs the platform.
std::uint32_t AsciiPrefix(const char* bytes, std::uint32_t count) {
  constexpr std::uint64_t kHighs = unit_scan::kByteHighs;
  std::uint32_t i = 0;
  for (; count - i >= 8; i += 8) {
    const auto word = LoadUnaligned<std::uint64_t>(bytes + i);
    if ((word & kHighs) != 0) {
      if constexpr (kHostIsLittleEndian) return i + unit_scan::LowestSetBit(word & kHighs) / 8;
      break;
    }
  }
  while (i < count && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
  return i;
}

// Four bytes (the low half of `word`, in memory order on a little-endian
// host) as four 16-bit lanes.
std::uint64_t SpreadToLanes(std::uint64_t word) {
  word &= 0xFFFFFFFFu;
  word = (word | (word << 16)) & 0x0000FFFF0000FFFFu;
  return (word | (word << 8)) & unit_scan::kLaneLowBytes;
}

// Bytes below 80 as units, eight at a time where the host's byte order
// lets whole words be spread into lanes.
void WidenAscii(const char* bytes, std::uint32_t count, platform::utf16_char* units) {
  std::uint32_t i = 0;
  if constexpr (kHostIsLittleEndian) {
    for (; count - i >= 8; i += 8) {
      const auto word = LoadUnaligned<std::uint64_t>(bytes + i);
      const std::uint64_t low = SpreadToLanes(word);
      const std::uint64_t high = SpreadToLanes(word >> 32);
      std::memcpy(units + i, &low, sizeof low);
      std::memcpy(units + i + 4, &high, sizeof high);
    }
  }
  for (; i < count; ++i) units[i] = static_cast<unsigned char>(bytes[i]);
}

std::uint32_t PlatformCountWide(const char* bytes, std::uint32_t byte_count,
                                CodePageSelector selector) {
  const platform::ConversionResult r =
      platform::multibyte_to_utf16(PageOf(selector), bytes, byte_count, nullptr, 0);
  if (r.status != platform::ConversionStatus::kOk || r.length > kMaxCount) return 0;
  return static_cast<std::uint32_t>(r.length);
}

std::uint32_t CountWideImpl(const char* bytes, std::uint32_t byte_count,
                            CodePageSelector selector) {
  if (byte_count == 0 || bytes == nullptr) return 0;
  const std::uint32_t ascii = AsciiPrefix(bytes, byte_count);
  if (ascii == byte_count) return ascii;
  const std::uint32_t rest = PlatformCountWide(bytes + ascii, byte_count - ascii, selector);
  if (rest == 0 || rest > kMaxCount - ascii) return 0;
  return ascii + rest;
}

void ConvertToWideImpl(const char* bytes, std::uint32_t byte_count, WideBuffer& out,
                       CodePageSelector selector) {
  if (byte_count == 0 || bytes == nullptr) {
    out.SetLength(0);
    return;
  }
  const std::uint32_t ascii = AsciiPrefix(bytes, byte_count);
  std::uint32_t rest = 0;
  if (ascii < byte_count) {
    rest = PlatformCountWide(bytes + ascii, byte_count - ascii, selector);
    // A count that fails for real input would turn the conversion into a
    // size query below; report it instead.
    if (rest == 0 || rest > kMaxCount - ascii) {
      throw KtErrException(KtErrException::kConversionFailed);
    }
  }
  out.SetLength(0);
  out.Reserve(ascii + rest);
  platform::utf16_char* units = out.Data();
  WidenAscii(bytes, ascii, units);
  if (rest != 0) {
    const platform::ConversionResult r = platform::multibyte_to_utf16(
        PageOf(selector), bytes + ascii, byte_count - ascii, units + ascii, rest);
    if (r.status != platform::ConversionStatus::kOk) ThrowFor(r.status);
    out.SetLength(ascii + static_cast<std::uint32_t>(r.length));
    return;
  }
  out.SetLength(ascii);
}

// Widens the leading ASCII run of the bytes into `units` (room for `count`)
// and returns its length: one pass where AsciiPrefix and WidenAscii take two.
std::uint32_t WidenAsciiPrefix(const char* bytes, std::uint32_t count,
                               platform::utf16_char* units) {
  std::uint32_t i = 0;
#ifdef VARNEL_SCAN_SSE2
  const __m128i zero = _mm_setzero_si128();
  for (; count - i >= 16; i += 16) {
    const __m128i v = unit_scan::Load16(bytes + i);
    // Stored before the test: the units of a step that ends the run are
    // overwritten by the conversion of the rest (or lie beyond the result).
    const __m128i low = _mm_unpacklo_epi8(v, zero);
    const __m128i high = _mm_unpackhi_epi8(v, zero);
    std::memcpy(units + i, &low, sizeof low);
    std::memcpy(units + i + 8, &high, sizeof high);
    const unsigned highs = unit_scan::Mask(v);
    if (highs != 0) return i + unit_scan::LowestSetBit(highs);
  }
#endif
  const std::uint32_t ascii = i + AsciiPrefix(bytes + i, count - i);
  WidenAscii(bytes + i, ascii - i, units + i);
  return ascii;
}

std::uint32_t ConvertToWideAtImpl(const char* bytes, std::uint32_t byte_count,
                                  platform::utf16_char* out, CodePageSelector selector) {
  if (byte_count == 0 || bytes == nullptr) return 0;
  const std::uint32_t ascii = WidenAsciiPrefix(bytes, byte_count, out);
  if (ascii == byte_count) return ascii;
  const platform::ConversionResult r = platform::multibyte_to_utf16(
      PageOf(selector), bytes + ascii, byte_count - ascii, out + ascii, byte_count - ascii);
  // The room always suffices, so any failure is the input's, as the count of
  // ConvertToWide reports it.
  if (r.status != platform::ConversionStatus::kOk || r.length == 0 ||
      r.length > byte_count - ascii) {
    throw KtErrException(KtErrException::kConversionFailed);
  }
  return ascii + static_cast<std::uint32_t>(r.length);
}

bool IsSingleByteImpl(CodePageSelector selector) {
  return platform::is_single_byte(PageOf(selector));
}

std::uint32_t CountNarrowImpl(const platform::utf16_char* units, std::uint32_t unit_count,
                              CodePageSelector selector) {
  if (unit_count == 0 || units == nullptr) return 1;
  const platform::ConversionResult r =
      platform::utf16_to_multibyte(PageOf(selector), units, unit_count, nullptr, 0);
  if (r.status != platform::ConversionStatus::kOk) return 1;
  return r.length >= kMaxCount ? kMaxCount : static_cast<std::uint32_t>(r.length) + 1;
}

std::uint32_t ConvertToNarrowImpl(const platform::utf16_char* units, std::uint32_t unit_count,
                                  char* out, std::uint32_t capacity, CodePageSelector selector) {
  if (unit_count == 0 || units == nullptr) return 0;
  if (capacity == 0 || out == nullptr) throw KtErrException(KtErrException::kBufferTooSmall);
  const platform::ConversionResult r =
      platform::utf16_to_multibyte(PageOf(selector), units, unit_count, out, capacity);
  if (r.status != platform::ConversionStatus::kOk) ThrowFor(r.status);
  return static_cast<std::uint32_t>(r.length);
}

}  // namespace

const ConversionTable kConversions = {CountWideImpl,    ConvertToWideImpl, ConvertToWideAtImpl,
                                      IsSingleByteImpl, CountNarrowImpl,   ConvertToNarrowImpl};

bool SingleByteUnits::Load(CodePageSelector selector) {
  if (!IsSingleByte(selector)) return false;
  char bytes[256];
  for (int b = 0; b < 256; ++b) bytes[b] = static_cast<char>(b);
  platform::utf16_char units[256] = {};
  const platform::ConversionResult r =
      platform::multibyte_to_utf16(PageOf(selector), bytes, 256, units, 256);
  if (r.status != platform::ConversionStatus::kOk || r.length != 256) return false;
  for (int b = 0; b < 256; ++b) {
    if (b < 0x80 ? units[b] != b : units[b] < 0x80) return false;
  }
  std::memcpy(high_, units + 0x80, sizeof high_);
  own_units_from_ = 0x100;
  while (own_units_from_ > 0x80 && units[own_units_from_ - 1] == own_units_from_ - 1) {
    --own_units_from_;
  }
  return true;
}

void SingleByteUnits::Convert(const char* bytes, std::uint32_t count,
                              platform::utf16_char* out) const noexcept {
  std::uint32_t i = 0;
#ifdef VARNEL_SCAN_SSE2
  // Sixteen bytes widened a step, the bytes from 80 that are not their own
  // units then taken from the table; a last partial step overlaps the one
  // before, writing the same units again. Taken as signed, those bytes are
  // the ones below the first byte that is its own unit (ASCII bytes are
  // above every such bound), so one comparison finds them.
  const __m128i bound = _mm_set1_epi8(static_cast<char>(own_units_from_ & 0xFF));
  const bool all_high = own_units_from_ == 0x100;
  const auto step = [&](std::uint32_t at) {
    const __m128i v = unit_scan::Load16(bytes + at);
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_unpacklo_epi8(v, zero);
    const __m128i high = _mm_unpackhi_epi8(v, zero);
    std::memcpy(out + at, &low, sizeof low);
    std::memcpy(out + at + 8, &high, sizeof high);
    const unsigned table_bytes =
        all_high ? unit_scan::Mask(v)
                 : static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(v, bound)));
    for (unsigned highs = table_bytes; highs != 0; highs &= highs - 1) {
      const std::uint32_t k = at + unit_scan::LowestSetBit(highs);
      out[k] = high_[static_cast<unsigned char>(bytes[k]) - 0x80u];
    }
  };
  if (count >= 16) {
    for (; count - i >= 16; i += 16) step(i);
    if (i != count) step(count - 16);
    return;
  }
#endif
  for (; i < count; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    out[i] = byte < 0x80 ? byte : high_[byte - 0x80u];
  }
}

}  // namespace varnel_private
