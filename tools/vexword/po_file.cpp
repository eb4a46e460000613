#include "tools/vexword/po_file.h"

#include <cstdio>

namespace vexword {
namespace {

std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          char octal[8];
          std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned>(c & 0xFF));
          out += octal;
        } else {
          out += c;
        }
    }
  }
  return out;
}

// keyword "text", or, when the text holds line feeds, keyword "" followed by
// one string per line.
void WriteField(std::string& out, const char* keyword, const std::string& text) {
  out += keyword;
  const std::size_t lf = text.find('\n');
  if (lf == std::string::npos || lf + 1 == text.size()) {
    out += " \"" + Escaped(text) + "\"\n";
    return;
  }
  out += " \"\"\n";
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    out += "\"" + Escaped(text.substr(start, end - start)) + "\"\n";
    start = end;
  }
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The text of one quoted string starting at `at` (the opening quotation
// mark); false when it is malformed.
bool Unquote(const std::string& line, std::size_t at, std::string& out, std::string& why) {
  if (at >= line.size() || line[at] != '"') {
    why = "a quoted string was expected";
    return false;
  }
  std::size_t i = at + 1;
  for (; i < line.size() && line[i] != '"'; ++i) {
    if (line[i] != '\\') {
      out += line[i];
      continue;
    }
    if (++i == line.size()) break;
    const char c = line[i];
    switch (c) {
      case 'n':
        out += '\n';
        continue;
      case 't':
        out += '\t';
        continue;
      case 'r':
        out += '\r';
        continue;
      case 'a':
        out += '\a';
        continue;
      case 'b':
        out += '\b';
        continue;
      case 'f':
        out += '\f';
        continue;
      case 'v':
        out += '\v';
        continue;
      case '\\':
      case '"':
      case '\'':
      case '?':
        out += c;
        continue;
      default:
        break;
    }
    unsigned value = 0;
    std::size_t digits = 0;
    if (c >= '0' && c <= '7') {
      for (; digits < 3 && i < line.size() && line[i] >= '0' && line[i] <= '7'; ++digits, ++i) {
        value = value * 8 + static_cast<unsigned>(line[i] - '0');
      }
    } else if (c == 'x') {
      for (++i; i < line.size() && HexValue(line[i]) >= 0 && digits < 2; ++digits, ++i) {
        value = value * 16 + static_cast<unsigned>(HexValue(line[i]));
      }
    }
    if (digits == 0 || value == 0 || value > 0xFF) {
      why = std::string("unknown or zero escape \\") + c;
      return false;
    }
    out += static_cast<char>(value);
    --i;
  }
  if (i >= line.size()) {
    why = "the string has no closing quotation mark";
    return false;
  }
  for (std::size_t rest = i + 1; rest < line.size(); ++rest) {
    if (line[rest] != ' ' && line[rest] != '\t') {
      why = "text after the string";
      return false;
    }
  }
  return true;
}

enum class Field { kNone, kContext, kId, kStr, kIgnored };

}  // namespace

std::string WritePo(const std::string& header, const std::vector<PoEntry>& entries) {
  std::string out;
  WriteField(out, "msgid", "");
  WriteField(out, "msgstr", header);
  for (const PoEntry& e : entries) {
    out += "\n";
    for (const std::string& comment : e.comments) out += "#. " + comment + "\n";
    if (e.fuzzy) out += "#, fuzzy\n";
    if (e.has_context) WriteField(out, "msgctxt", e.context);
    WriteField(out, "msgid", e.id);
    WriteField(out, "msgstr", e.str);
  }
  return out;
}

PoContents ReadPo(const std::string& bytes) {
  PoContents po;
  PoEntry current;
  bool have_id = false;
  bool have_str = false;
  bool started = false;  // something of `current` was read
  bool plural = false;
  Field field = Field::kNone;
  std::uint32_t number = 0;
  const auto error = [&](std::uint32_t line, std::string message) {
    po.problems.push_back({line, Severity::kError, std::move(message)});
  };
  const auto finish = [&] {
    if (!started) return;
    if (plural) {
      error(current.line, "plural entries are not supported: a dictionary holds one text per key");
    } else if (!have_id || !have_str) {
      error(current.line, "an entry needs both msgid and msgstr");
    } else if (current.id.empty() && !current.has_context) {
      po.header = current.str;
    } else {
      po.entries.push_back(current);
    }
    current = PoEntry();
    have_id = have_str = started = plural = false;
    field = Field::kNone;
  };
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    start = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (number == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos) continue;
    line.erase(0, first);
    if (line[0] == '#') {
      if (line.compare(0, 2, "#~") == 0) continue;  // obsolete
      if (have_str) finish();
      if (line.compare(0, 2, "#,") == 0 && line.find("fuzzy") != std::string::npos) {
        current.fuzzy = true;
      } else if (line.compare(0, 2, "#.") == 0) {
        current.comments.push_back(line.substr(line.size() > 2 && line[2] == ' ' ? 3 : 2));
      }
      continue;
    }
    std::string why;
    std::string text;
    if (line[0] == '"') {
      if (field == Field::kNone) {
        error(number, "a continuation string without a keyword before it");
      } else if (!Unquote(line, 0, text, why)) {
        error(number, why);
      } else if (field == Field::kContext) {
        current.context += text;
      } else if (field == Field::kId) {
        current.id += text;
      } else if (field == Field::kStr) {
        current.str += text;
      }
      continue;
    }
    const std::size_t space = line.find_first_of(" \t");
    const std::string keyword = line.substr(0, space);
    const std::size_t quote = space == std::string::npos ? line.size() : line.find('"', space);
    // A new entry begins with msgctxt, or with msgid when no msgctxt began it.
    if ((keyword == "msgctxt" && started) || (keyword == "msgid" && (have_id || have_str))) {
      finish();
    }
    if (keyword != "msgctxt" && keyword != "msgid" && keyword != "msgstr" &&
        keyword.compare(0, 7, "msgstr[") != 0 && keyword != "msgid_plural") {
      error(number, "unknown keyword " + keyword);
      continue;
    }
    if (!Unquote(line, quote, text, why)) {
      error(number, why);
      continue;
    }
    started = true;
    if (keyword == "msgctxt") {
      current.has_context = true;
      current.context = text;
      field = Field::kContext;
    } else if (keyword == "msgid") {
      current.id = text;
      current.line = number;
      have_id = true;
      field = Field::kId;
    } else if (keyword == "msgstr") {
      current.str = text;
      have_str = true;
      field = Field::kStr;
    } else {
      plural = true;
      have_str = keyword != "msgid_plural" || have_str;
      field = Field::kIgnored;
    }
  }
  finish();
  return po;
}

}  // namespace vexword
