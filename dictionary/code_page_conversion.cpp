#include "dictionary/code_page_conversion.h"

#include <cstring>
#include <limits>

#include "dictionary/kt_err_exception.h"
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
  constexpr std::uint64_t kHighs = 0x8080808080808080u;
  std::uint32_t i = 0;
  for (; count - i >= 8; i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes + i, sizeof word);
    if ((word & kHighs) != 0) break;
  }
  while (i < count && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
  return i;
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
  for (std::uint32_t i = 0; i < ascii; ++i) units[i] = static_cast<unsigned char>(bytes[i]);
  if (rest != 0) {
    const platform::ConversionResult r = platform::multibyte_to_utf16(
        PageOf(selector), bytes + ascii, byte_count - ascii, units + ascii, rest);
    if (r.status != platform::ConversionStatus::kOk) ThrowFor(r.status);
    out.SetLength(ascii + static_cast<std::uint32_t>(r.length));
    return;
  }
  out.SetLength(ascii);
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

const ConversionTable kConversions = {CountWideImpl, ConvertToWideImpl, CountNarrowImpl,
                                      ConvertToNarrowImpl};

}  // namespace varnel_private
