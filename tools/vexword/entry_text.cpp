#include "tools/vexword/entry_text.h"

#include <cstdint>
#include <cstdio>

namespace vexword {
namespace {

void AppendUtf8(std::string& out, std::uint32_t code_point) {
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code_point >> 18));
    out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

bool IsHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

void AppendEntity(std::string& out, std::uint32_t unit) {
  char text[16];
  std::snprintf(text, sizeof text, "#{U+%04X}", static_cast<unsigned>(unit));
  out += text;
}

}  // namespace

std::string ToUtf8(const std::u16string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    if (IsHigh(u) && i + 1 < text.size() && IsLow(text[i + 1])) {
      AppendUtf8(out, 0x10000u + ((static_cast<std::uint32_t>(u) - 0xD800u) << 10) +
                          (static_cast<std::uint32_t>(text[i + 1]) - 0xDC00u));
      ++i;
    } else if (IsHigh(u) || IsLow(u)) {
      AppendUtf8(out, 0xFFFD);
    } else {
      AppendUtf8(out, u);
    }
  }
  return out;
}

bool KeyHasTextForm(const std::string& key) {
  for (std::size_t i = 0; i < key.size(); ++i) {
    const char c = key[i];
    if (c == '=' || c == '\r' || c == '\n' || c == '\0') return false;
    if (c == '"' && (i == 0 || key[i - 1] != '\\')) return false;
  }
  return true;
}

std::string EntryLine(const std::string& key, const std::u16string& value) {
  std::string line = "\"$$$";
  for (const char c : key) AppendUtf8(line, static_cast<unsigned char>(c));
  line += '=';
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char16_t u = value[i];
    switch (u) {
      case u'\\':
        line += "\\\\";
        continue;
      case u'^':
        line += "^^";
        continue;
      case u'"':
        line += "\\\"";
        continue;
      case u'\n':
        line += "\\n";
        continue;
      case u'\r':
        line += "\\r";
        continue;
      case u'\t':
        line += "\\t";
        continue;
      case u'\b':
        line += "\\b";
        continue;
      default:
        break;
    }
    if (u == u'#' && i + 1 < value.size() && value[i + 1] == u'{') {
      AppendEntity(line, u);  // would start an entity
    } else if (u < 0x20 || u == 0x7F || u == 0x2028 || u == 0x2029) {
      AppendEntity(line, u);  // control characters and UTF-16 line breaks
    } else if (IsHigh(u) && i + 1 < value.size() && IsLow(value[i + 1])) {
      line += ToUtf8(value.substr(i, 2));
      ++i;
    } else if (IsHigh(u) || IsLow(u)) {
      AppendEntity(line, u);
    } else {
      AppendUtf8(line, u);
    }
  }
  line += '"';
  return line;
}

}  // namespace vexword
