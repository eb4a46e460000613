/*
 * Spells a key and its value as one quoted line of a text dictionary, built in UTF-16 and
 * converted to UTF-8 last.
 */
#include "tools/vexword/entry_text.h"

#include "dictionary/value_encoding.h"
#include "platform/text.h"

namespace vexword {
std::string ToUtf8(const std::u16string& text) {
  return platform::utf16_to_utf8(text.data(), text.size());
}

bool KeyHasTextForm(const std::string& key) {
  for (std::size_t i = 0; i < key.size(); ++i) {
    const char c = key[i];
    if (c == '=' || c == '\r' || c == '\n' || c == '\0') return false;
    // A quotation mark at index 0 has nothing before it to escape it, so it fails at once.
    if (c == '"' && (i == 0 || key[i - 1] != '\\')) return false;
  }
  return true;
}

std::u16string EntryValueText(const std::u16string& value) {
  return varnel_private::EncodeValue(value);
}

std::u16string KeyText(const std::string& key) {
  std::u16string text;
  // Without the unsigned step, a signed char holding 0xE9 would widen to 0xFFE9 instead of 0x00E9.
  for (const char c : key) text += static_cast<char16_t>(static_cast<unsigned char>(c));
  return text;
}

std::u16string EntryLineText(const std::string& key, const std::u16string& value) {
  return u"\"$$$" + KeyText(key) + u"=" + EntryValueText(value) + u"\"";
}

std::string EntryLine(const std::string& key, const std::u16string& value) {
  return ToUtf8(EntryLineText(key, value));
}

}  // namespace vexword
