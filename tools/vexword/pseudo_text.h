// Pseudo-localized text: what a translation will do to a layout, shown
// before there is one. Letters become accented look-alikes (the text stays
// readable, and text that skipped the dictionary stands out), the text grows
// by about 40 % (the common growth from English), and brackets frame it, so
// a cut end is visible.
#pragma once

#include <string>

namespace vexword {

// The locale name Windows gives pseudo-localized text.
constexpr const char* kPseudoLocale = "qps-ploc";

// The pseudo-localized form of a decoded value: "[" + the value with most
// ASCII letters replaced by accented look-alikes + padding + "]", about 1.4
// times as long (at least six characters longer). Kept as they are: every character that is not
// an ASCII letter (line breaks, quotation marks and the characters escapes
// and entities stand for come out as the same characters), and whole runs
// that a program fills in or a renderer reads: "#{...}", "&name;" /
// "&#...;", printf conversions ("%s", "%d", "%1$s", "%ls", "%%") and
// placeholders in braces ("{0}", "{name}"). The empty value stays empty: a
// missing text stays missing.
std::u16string PseudoLocalize(const std::u16string& value);

}  // namespace vexword
