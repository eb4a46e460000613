#include "dictionary/code_page_conversion.h"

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

std::uint32_t CountWideImpl(const char* bytes, std::uint32_t byte_count,
                            CodePageSelector selector) {
  if (byte_count == 0 || bytes == nullptr) return 0;
  const platform::ConversionResult r =
      platform::multibyte_to_utf16(PageOf(selector), bytes, byte_count, nullptr, 0);
  if (r.status != platform::ConversionStatus::kOk || r.length > kMaxCount) return 0;
  return static_cast<std::uint32_t>(r.length);
}

void ConvertToWideImpl(const char* bytes, std::uint32_t byte_count, WideBuffer& out,
                       CodePageSelector selector) {
  if (byte_count == 0 || bytes == nullptr) {
    out.SetLength(0);
    return;
  }
  const std::uint32_t n = CountWideImpl(bytes, byte_count, selector);
  // A count that fails for real input would turn the conversion into a size
  // query below; report it instead.
  if (n == 0) throw KtErrException(KtErrException::kConversionFailed);
  out.SetLength(0);
  out.Reserve(n);
  const platform::ConversionResult r =
      platform::multibyte_to_utf16(PageOf(selector), bytes, byte_count, out.Data(), n);
  if (r.status != platform::ConversionStatus::kOk) ThrowFor(r.status);
  out.SetLength(static_cast<std::uint32_t>(r.length));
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
