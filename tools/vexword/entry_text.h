// An entry written as a line of a text dictionary, in UTF-8 for the terminal.
#pragma once

#include <string>

namespace vexword {

// "$$$key=value" between quotation marks. The value is escaped so that the
// line, saved as UTF-16, reads back as the same value: backslash, caret,
// quotation mark and line breaks are escaped, "#{" and other control
// characters become numeric entities, unpaired surrogates too. Key bytes are
// shown one character per byte (Latin-1), as a text dictionary spells them.
std::string EntryLine(const std::string& key, const std::u16string& value);
// The same line as UTF-16, as a text dictionary holds it.
std::u16string EntryLineText(const std::string& key, const std::u16string& value);

// The value written so that a text line gives it back exactly (the escaping
// EntryLine applies).
std::u16string EntryValueText(const std::u16string& value);

// Key bytes as text, one character per byte (Latin-1), as a text dictionary
// spells them.
std::u16string KeyText(const std::string& key);

// False for keys that no text line can spell: with "=", a line break or a
// zero byte, or a quotation mark not right after a backslash.
bool KeyHasTextForm(const std::string& key);

// UTF-8 of UTF-16 text; unpaired surrogates become U+FFFD.
std::string ToUtf8(const std::u16string& text);

}  // namespace vexword
