/*
 * Puts the Windows conversion calls behind one result type that pairs a length with a status. A
 * capacity of zero only asks for the needed length, so a caller can measure first and then convert
 * into a buffer of that size. Both directions answer empty input themselves, refuse counts above
 * INT_MAX and hand the rest to the system, whose return value becomes a length or a failure
 * status.
 */
#include "platform/codepage.h"

#include <climits>

#include "platform/win32/windows_text.h"

namespace platform {
namespace {

UINT windows_code_page(CodePage page) { return page == CodePage::kUtf8 ? CP_UTF8 : CP_ACP; }

// Must run straight after the conversion, because it reads the thread's last error. Zero can only
// mean failure here, as empty input never gets this far.
ConversionResult from_call(int result) {
  if (result > 0) return {static_cast<std::size_t>(result), ConversionStatus::kOk};
  const bool too_small = ::GetLastError() == ERROR_INSUFFICIENT_BUFFER;
  return {0, too_small ? ConversionStatus::kBufferTooSmall : ConversionStatus::kFailed};
}

// Windows counts in int; a larger capacity can never be needed by an input
// that fits in int, so it is clamped rather than refused.
int clamp_capacity(std::size_t capacity) {
  return capacity > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(capacity);
}

}  // namespace

std::uint32_t ansi_code_page() noexcept { return ::GetACP(); }

// A failed query also answers false.
bool is_single_byte(CodePage page) noexcept {
  CPINFO info{};
  return ::GetCPInfo(windows_code_page(page), &info) != 0 && info.MaxCharSize == 1;
}

ConversionResult multibyte_to_utf16(CodePage page, const char* bytes, std::size_t count,
                                    utf16_char* out, std::size_t capacity) noexcept {
  // The system call treats a length of zero as an error, so empty input must not reach it.
  if (count == 0) return {0, ConversionStatus::kOk};
  if (count > static_cast<std::size_t>(INT_MAX)) return {0, ConversionStatus::kFailed};
  return from_call(::MultiByteToWideChar(windows_code_page(page), 0, bytes, static_cast<int>(count),
                                         capacity == 0 ? nullptr : as_wide(out),
                                         clamp_capacity(capacity)));
}

ConversionResult utf16_to_multibyte(CodePage page, const utf16_char* units, std::size_t count,
                                    char* out, std::size_t capacity) noexcept {
  if (count == 0) return {0, ConversionStatus::kOk};
  if (count > static_cast<std::size_t>(INT_MAX)) return {0, ConversionStatus::kFailed};
  return from_call(::WideCharToMultiByte(windows_code_page(page), 0, as_wide(units),
                                         static_cast<int>(count), capacity == 0 ? nullptr : out,
                                         clamp_capacity(capacity), nullptr, nullptr));
}

}  // namespace platform
