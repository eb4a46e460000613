#include "dictionary/value_encoding.h"

#include "dictionary/value_decoding.h"
#include "platform/utf16_surrogates.h"

namespace varnel_private {
namespace {

using platform::is_high_surrogate;
using platform::is_low_surrogate;
using platform::utf16_char;

// The backslash escape that gives `unit`, or 0: the decoder's table read
// backwards, each unit with the one spelling the decoder takes first.
utf16_char BackslashFollower(utf16_char unit) {
  switch (unit) {
    case u'\\':
      return u'\\';
    case u'"':
      return u'"';
    case 0x000A:
      return u'n';
    case 0x000D:
      return u'r';
    case 0x0009:
      return u't';
    case 0x0008:
      return u'b';
    default:
      return 0;
  }
}

// Units that must not appear as they are: they would end the line (the
// reader's line ends and the zero unit) or are invisible controls.
bool NeedsEntity(utf16_char u) { return u < 0x20 || u == 0x7F || u == 0x2028 || u == 0x2029; }

}  // namespace

void AppendUnitEntity(std::u16string& out, utf16_char unit) {
  static const char kHex[] = "0123456789ABCDEF";
  out += u"#{U+";
  for (int shift = 12; shift >= 0; shift -= 4) {
    out += static_cast<utf16_char>(kHex[(unit >> shift) & 0xF]);
  }
  out += u'}';
}

bool StartsEntity(const utf16_char* text, std::uint32_t length, std::uint32_t at) {
  if (at + 1 >= length || text[at] != u'#' || text[at + 1] != u'{') return false;
  std::uint32_t close = at + 2;
  while (close < length && text[close] != u'}') ++close;
  if (close == length) return false;
  const std::u16string decoded = DecodeEntitiesOnly(text + at, close + 1 - at);
  return decoded.compare(0, 2, u"#{") != 0;
}

std::u16string EncodeValue(const utf16_char* text, std::uint32_t length) {
  std::u16string out;
  out.reserve(length);
  for (std::uint32_t i = 0; i < length; ++i) {
    const utf16_char u = text[i];
    if (u == u'\\' && i + 1 == length) {
      // "\\" before the closing quotation mark would make it look escaped.
      AppendUnitEntity(out, u);
    } else if (const utf16_char follower = BackslashFollower(u); follower != 0) {
      out += u'\\';
      out += follower;
    } else if (u == u'^') {
      out += u"^^";
    } else if (StartsEntity(text, length, i) || NeedsEntity(u)) {
      AppendUnitEntity(out, u);
    } else if (is_high_surrogate(u) && i + 1 < length && is_low_surrogate(text[i + 1])) {
      out += u;
      out += text[++i];
    } else if (is_high_surrogate(u) || is_low_surrogate(u)) {
      AppendUnitEntity(out, u);
    } else {
      out += u;
    }
  }
  return out;
}

std::u16string EncodeValue(const std::u16string& value) {
  return EncodeValue(value.data(), static_cast<std::uint32_t>(value.size()));
}

}  // namespace varnel_private
