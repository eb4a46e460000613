#include "tools/vexword/pseudo_text.h"

#include <cstddef>

namespace vexword {
namespace {

// A look-alike for each ASCII letter, taken only from what the usual
// interface font of a message box covers (Latin-1, part of Latin
// Extended-A, Cyrillic), so that the look-alikes never show as squares;
// letters without one there stay as they are.
constexpr char16_t kUpper[26] = {
    u'\u00C5', u'\u0411', u'\u00C7', u'\u00D0', u'\u00C9', u'F',      u'\u011C',
    u'\u0124', u'\u00CE', u'J',      u'\u040C', u'\u0139', u'M',      u'\u00D1',
    u'\u00D6', u'\u00DE', u'Q',      u'\u0154', u'\u0160', u'\u0164', u'\u00DB',
    u'V',      u'W',      u'X',      u'\u00DD', u'\u017D',
};
constexpr char16_t kLower[26] = {
    u'\u00E5', u'b',      u'\u00E7', u'\u00F0', u'\u00E9', u'\u0192', u'\u011D',
    u'\u0125', u'\u00EE', u'j',      u'\u045C', u'\u013A', u'm',      u'\u00F1',
    u'\u00F6', u'\u00FE', u'q',      u'\u0155', u'\u0161', u'\u0165', u'\u00FB',
    u'v',      u'w',      u'x',      u'\u00FD', u'\u017E',
};

// Padding: words of "!" that a message box can wrap between.
constexpr char16_t kPadding[] = u" !!!";
constexpr std::size_t kPaddingCycle = 4;

bool IsAsciiAlnum(char16_t u) {
  return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

bool IsDigit(char16_t u) { return u >= u'0' && u <= u'9'; }

bool IsIn(char16_t u, const char16_t* set) {
  for (; *set != u'\0'; ++set) {
    if (*set == u) return true;
  }
  return false;
}

// The length of a printf conversion at `at` ("%s", "%-10.3f", "%1$s",
// "%ls", "%lld", "%%"), or 0: a program fills it in, so a changed letter
// would change what it prints or crash it.
std::size_t PrintfRun(const std::u16string& value, std::size_t at) {
  std::size_t i = at + 1;
  const auto digits = [&] {
    while (i < value.size() && IsDigit(value[i])) ++i;
  };
  if (i < value.size() && value[i] == u'%') return 2;
  const std::size_t number = i;
  digits();
  if (i > number && i < value.size() && value[i] == u'$') {
    ++i;  // an argument's position
  } else {
    i = number;
  }
  while (i < value.size() && IsIn(value[i], u"-+ #0'")) ++i;  // flags
  if (i < value.size() && value[i] == u'*') ++i;
  digits();  // width
  if (i < value.size() && value[i] == u'.') {
    ++i;
    if (i < value.size() && value[i] == u'*') ++i;
    digits();  // precision
  }
  while (i < value.size() && IsIn(value[i], u"hlLqjzt")) ++i;  // length
  if (i < value.size() && IsIn(value[i], u"diouxXeEfFgGaAcsSpnC")) return i + 1 - at;
  return 0;
}

// The length of a placeholder in braces at `at` ("{0}", "{name}",
// "{0:N2}", "{count,number}"), or 0: a name or number first, then up to
// the closing brace, within one word.
std::size_t BraceRun(const std::u16string& value, std::size_t at) {
  std::size_t i = at + 1;
  while (i < value.size() && (IsAsciiAlnum(value[i]) || value[i] == u'_')) ++i;
  if (i == at + 1) return 0;
  if (i < value.size() && (value[i] == u':' || value[i] == u',')) {
    while (i < value.size() && value[i] != u'}' && value[i] != u'{' && value[i] != u' ' &&
           value[i] != u'\n') {
      ++i;
    }
  }
  return i < value.size() && value[i] == u'}' ? i + 1 - at : 0;
}

// The length of a run to keep as it is at `at`, or 0: "#{...}" up to its
// "}", "&" + letters, digits or "#" + ";", and the placeholders above.
std::size_t KeptRun(const std::u16string& value, std::size_t at) {
  const char16_t u = value[at];
  if (u == u'#' && at + 1 < value.size() && value[at + 1] == u'{') {
    const std::size_t close = value.find(u'}', at + 2);
    return close == std::u16string::npos ? 0 : close + 1 - at;
  }
  if (u == u'&') {
    std::size_t end = at + 1;
    while (end < value.size() && (IsAsciiAlnum(value[end]) || value[end] == u'#')) ++end;
    if (end > at + 1 && end < value.size() && value[end] == u';') return end + 1 - at;
  }
  if (u == u'%') return PrintfRun(value, at);
  if (u == u'{') return BraceRun(value, at);
  return 0;
}

}  // namespace

std::u16string PseudoLocalize(const std::u16string& value) {
  if (value.empty()) return value;
  std::u16string out;
  const std::size_t n = value.size();
  // Brackets and padding together: 40 % of the text, rounded, at least six.
  const std::size_t added = (n * 4 + 5) / 10 < 6 ? 6 : (n * 4 + 5) / 10;
  out.reserve(n + added);
  out += u'[';
  for (std::size_t i = 0; i < n;) {
    if (const std::size_t kept = KeptRun(value, i)) {
      out.append(value, i, kept);
      i += kept;
      continue;
    }
    const char16_t u = value[i++];
    if (u >= u'A' && u <= u'Z') {
      out += kUpper[u - u'A'];
    } else if (u >= u'a' && u <= u'z') {
      out += kLower[u - u'a'];
    } else {
      out += u;
    }
  }
  for (std::size_t i = 0; i + 2 < added; ++i) out += kPadding[i % kPaddingCycle];
  out += u']';
  return out;
}

}  // namespace vexword
