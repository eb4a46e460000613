// Mirrors the two decoding passes: escapes first, then entities over the
// escapes' result.
#include "tools/vexword/value_lint.h"

#include <cstdint>
#include <string_view>

#include "dictionary/character_entities.h"
#include "tools/vexword/entry_text.h"

namespace vexword {
namespace {

constexpr std::u16string_view kBackslashFollowers = u"\"nrtb";
constexpr std::u16string_view kCaretFollowers = u"Q[]{}CRTDB#!ISnr";

bool IsHex(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

std::string Quoted(const std::u16string& text) { return "\"" + ToUtf8(text) + "\""; }

// The escape pass, reporting what it copies unchanged.
std::u16string DecodeEscapes(const std::u16string& in, std::vector<std::string>& messages) {
  std::u16string out;
  for (std::size_t r = 0; r < in.size(); ++r) {
    const char16_t c = in[r];
    if (c != u'\\' && c != u'^') {
      out += c;
      continue;
    }
    if (r + 1 == in.size()) {
      messages.push_back(std::string("a ") + static_cast<char>(c) +
                         " at the end of the value is copied as it stands");
      out += c;
      continue;
    }
    const char16_t follower = in[++r];
    const std::u16string_view table = c == u'\\' ? kBackslashFollowers : kCaretFollowers;
    if (table.find(follower) != std::u16string_view::npos) {
      out += u'?';  // some replacement; never a "#" or "{" that could start an entity
    } else if (follower == c) {
      out += c;
    } else {
      messages.push_back(
          "unknown escape " + Quoted(std::u16string{c, follower}) + " is copied as it stands" +
          (c == u'\\' ? " (write \\\\ for a backslash)" : " (write ^^ for a caret)"));
      out += c;
      out += follower;
    }
  }
  return out;
}

std::u16string Snippet(const std::u16string& text, std::size_t at) {
  const std::size_t close = text.find(u'}', at);
  const std::size_t end = close == std::u16string::npos ? text.size() : close + 1;
  return text.substr(at, end - at > 16 ? 16 : end - at);
}

// The entity pass over the escapes' result.
void LintEntities(const std::u16string& text, std::vector<std::string>& messages) {
  std::size_t i = 0;
  while ((i = text.find(u'#', i)) != std::u16string::npos) {
    if (i + 1 >= text.size() || text[i + 1] != u'{') {
      ++i;
      continue;
    }
    const std::u16string snippet = Snippet(text, i);
    if (text.size() - i < 4) {
      messages.push_back(Quoted(snippet) +
                         " is too short for an entity and is copied as it stands");
      ++i;
      continue;
    }
    const std::size_t t = i + 2;  // after "#{"
    bool named = false;
    bool ok = false;
    std::size_t end = 0;
    for (const varnel_private::CharacterEntity& entity : varnel_private::kCharacterEntities) {
      const std::size_t n = entity.name.size();
      if (text.size() - t < n) continue;
      bool match = true;
      for (std::size_t k = 0; k < n && match; ++k) {
        match = text[t + k] == static_cast<char16_t>(entity.name[k]);
      }
      if (!match) continue;
      named = true;
      ok = t + n < text.size() && text[t + n] == u'}';
      end = t + n;
      break;
    }
    std::string hint;
    if (!named) {
      std::size_t p = t;
      const std::size_t left = text.size() - t;
      if (left > 2 && text[t] == u'U' && text[t + 1] == u'+') {
        p = t + 2;
      } else if (left > 1 && text[t] == u'u') {
        p = t + 1;
      }
      std::size_t digits = 0;
      while (digits < 4 && p + digits < text.size() && IsHex(text[p + digits])) ++digits;
      end = p + digits;
      ok = digits > 0 && end < text.size() && text[end] == u'}';
      if (!ok && digits == 4 && end < text.size() && IsHex(text[end])) {
        hint =
            " (at most four hex digits, one UTF-16 unit: write a character above U+FFFF as two "
            "entities, its surrogates)";
      } else if (!ok) {
        hint =
            " (neither an entity name, which is case-sensitive, nor up to four hex digits "
            "followed by })";
      }
    } else if (!ok) {
      hint = " (the name is not followed by })";
    }
    if (ok) {
      i = end + 1;
      continue;
    }
    messages.push_back("malformed entity " + Quoted(snippet) + " is copied as it stands" + hint);
    ++i;
  }
}

}  // namespace

std::vector<std::string> LintValue(const std::u16string& value) {
  std::vector<std::string> messages;
  LintEntities(DecodeEscapes(value, messages), messages);
  return messages;
}

}  // namespace vexword
