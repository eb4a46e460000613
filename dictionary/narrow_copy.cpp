#include "dictionary/narrow_copy.h"

#include <cstring>

namespace varnel_private {
namespace {

constexpr platform::utf16_char kEllipsis = 0x2026;
constexpr char kStops[] = "...";
constexpr std::uint32_t kStopCount = 3;
// No unit takes more than three UTF-8 bytes (a pair takes four for two).
constexpr std::uint64_t kMaxUtf8PerUnit = 3;

}  // namespace

std::uint32_t CopyUnitsNarrow(const platform::utf16_char* units, std::uint32_t count,
                              CodePageSelector selector, bool expand_ellipsis, char* buffer,
                              std::uint32_t capacity) {
  if (units == nullptr) count = 0;
  std::uint32_t tail = 0;
  if (expand_ellipsis && count != 0 && units[count - 1] == kEllipsis) {
    --count;
    tail = kStopCount;
  }
  if (buffer == nullptr) capacity = 0;
  const bool utf8 = selector != nullptr && *selector == kSelectorUtf8;
  const std::uint64_t room = capacity;
  const bool sure_to_fit = utf8 && kMaxUtf8PerUnit * count + tail + 1 <= room;
  if (!sure_to_fit) {
    // CountNarrow counts the terminator; the three stops are ASCII, one byte
    // each in every code page.
    const std::uint64_t needed = std::uint64_t{CountNarrow(units, count, selector)} + tail;
    if (needed > room) return needed > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(needed);
  }
  const std::uint32_t n =
      count == 0 ? 0 : ConvertToNarrow(units, count, buffer, capacity - 1 - tail, selector);
  std::memcpy(buffer + n, kStops, tail);
  buffer[n + tail] = '\0';
  return n + tail + 1;
}

}  // namespace varnel_private
