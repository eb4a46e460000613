#include "tools/vexword/entry_text.h"

#include <cstdint>
#include <cstdio>

#include "platform/text.h"

namespace vexword {
namespace {

bool IsHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

void AppendAscii(std::u16string& out, const char* text) {
  for (; *text != '\0'; ++text) out += static_cast<char16_t>(*text);
}

void AppendEntity(std::u16string& out, std::uint32_t unit) {
  char text[16];
  std::snprintf(text, sizeof text, "#{U+%04X}", static_cast<unsigned>(unit));
  AppendAscii(out, text);
}

}  // namespace

std::string ToUtf8(const std::u16string& text) {
  return platform::utf16_to_utf8(text.data(), text.size());
}

bool KeyHasTextForm(const std::string& key) {
  for (std::size_t i = 0; i < key.size(); ++i) {
    const char c = key[i];
    if (c == '=' || c == '\r' || c == '\n' || c == '\0') return false;
    if (c == '"' && (i == 0 || key[i - 1] != '\\')) return false;
  }
  return true;
}

std::u16string EntryValueText(const std::u16string& value) {
  std::u16string line;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char16_t u = value[i];
    switch (u) {
      case u'\\':
        line += u"\\\\";
        continue;
      case u'^':
        line += u"^^";
        continue;
      case u'"':
        line += u"\\\"";
        continue;
      case u'\n':
        line += u"\\n";
        continue;
      case u'\r':
        line += u"\\r";
        continue;
      case u'\t':
        line += u"\\t";
        continue;
      case u'\b':
        line += u"\\b";
        continue;
      default:
        break;
    }
    if (u == u'#' && i + 1 < value.size() && value[i + 1] == u'{') {
      AppendEntity(line, u);  // would start an entity
    } else if (u < 0x20 || u == 0x7F || u == 0x2028 || u == 0x2029) {
      AppendEntity(line, u);  // control characters and UTF-16 line breaks
    } else if (IsHigh(u) && i + 1 < value.size() && IsLow(value[i + 1])) {
      line += value.substr(i, 2);
      ++i;
    } else if (IsHigh(u) || IsLow(u)) {
      AppendEntity(line, u);
    } else {
      line += u;
    }
  }
  return line;
}

std::u16string KeyText(const std::string& key) {
  std::u16string text;
  for (const char c : key) text += static_cast<char16_t>(static_cast<unsigned char>(c));
  return text;
}

std::string EntryLine(const std::string& key, const std::u16string& value) {
  return ToUtf8(u"\"$$$" + KeyText(key) + u"=" + EntryValueText(value) + u"\"");
}

}  // namespace vexword
