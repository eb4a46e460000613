#include "tools/vexword/po_file.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/text.h"
#include "tools/vexword/po_line_breaks.h"

namespace vexword {
namespace {

// The text inside a PO string's quotation marks: C escapes for what msgfmt
// reads as such, octal ones for the other control characters.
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
        // The cast matters where char is signed: a byte such as 0xC3 would be negative, count as
        // below 0x20 and be written as an octal escape.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          char octal[8];
          // Always three digits, so a digit that follows in the text is not taken into the escape:
          // byte 1 before "7" becomes \0017, which reads back as the same two characters.
          std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned>(c & 0xFF));
          out += octal;
        } else {
          out += c;
        }
    }
  }
  return out;
}

// Lines are at most this wide, as gettext writes them.
constexpr std::size_t kPageWidth = 79;

// keyword "text" as msgcat writes it: on one line when it fits and holds
// no inner line feed, else keyword "" and the text in strings of one line
// each, each broken where gettext breaks it.
void WriteField(std::string& out, const char* keyword, const std::string& text) {
  std::vector<std::string> lines;  // escaped, each up to a line feed
  for (std::size_t start = 0; start < text.size() || lines.empty();) {
    std::size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    lines.push_back(Escaped(text.substr(start, end - start)));
    start = end;
  }
  // Columns are counted from the opening quotation mark; the closing one
  // must fit too.
  const std::size_t keyword_width = std::char_traits<char>::length(keyword) + 1;
  out += keyword;
  if (lines.size() == 1 && PoLineBreaks(lines[0], keyword_width, kPageWidth - 2).empty()) {
    out += " \"" + lines[0] + "\"\n";
    return;
  }
  out += " \"\"\n";
  for (const std::string& line : lines) {
    std::size_t from = 0;
    for (const std::size_t at : PoLineBreaks(line, 0, kPageWidth - 2)) {
      out += "\"" + line.substr(from, at - from) + "\"\n";
      from = at;
    }
    out += "\"" + line.substr(from) + "\"\n";
  }
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The text of one quoted string starting at `at` (the opening quotation
// mark), escapes undone as msgfmt undoes them (C's, octal and hexadecimal
// ones of one byte; a zero byte would end the text in a .mo file, so it is
// refused); false when it is malformed.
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
    --i;  // the loop steps past the last digit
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

// Which text a continuation string adds to (kIgnored: a plural form's).
enum class Field { kNone, kContext, kId, kStr, kIgnored };

bool StartsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// The reader's steps: one line at a time, comments, keyword lines and
// continuation strings filling the current entry, which is handed on when
// the next one begins.
class PoReader {
 public:
  PoReader(const std::string& bytes, const std::function<bool(PoEntry&)>& handler, bool check_utf8)
      : bytes_(bytes), handler_(handler), check_utf8_(check_utf8) {}

  PoReadResult Read() {
    std::string line;
    while (going_ && NextLine(line)) {
      if (line[0] == '#') {
        ReadComment(line);
      } else if (line[0] == '"') {
        ReadContinuation(line);
      } else {
        ReadKeywordLine(line);
      }
    }
    // The last entry has no successor to push it out. After the handler has stopped the reading,
    // the line that triggered the hand-over may have begun another entry, which must not be
    // delivered.
    if (going_) Finish();
    return std::move(result_);
  }

 private:
  // The next line that is not blank, without its leading blanks and line
  // end; false at the end of the bytes.
  bool NextLine(std::string& line) {
    while (start_ < bytes_.size()) {
      std::size_t end = bytes_.find('\n', start_);
      if (end == std::string::npos) end = bytes_.size();
      line.assign(bytes_, start_, end - start_);
      start_ = end + 1;
      ++number_;
      if (!line.empty() && line.back() == '\r') line.pop_back();  // CR LF files
      // A byte-order mark some Windows editors put first.
      if (number_ == 1 && StartsWith(line, "\xEF\xBB\xBF")) line.erase(0, 3);
      const std::size_t first = line.find_first_not_of(" \t");
      if (first == std::string::npos) continue;
      line.erase(0, first);
      return true;
    }
    return false;
  }

  void Error(LintRule rule, std::uint32_t line, std::string message) {
    result_.problems.push_back({rule, line, std::move(message)});
  }

  // "#," flags, "#." extracted comments and "#:" references belong to the
  // entry that follows; a comment after a msgstr begins the next entry.
  // Translator comments ("# ") and previous msgids ("#|") are not kept.
  void ReadComment(const std::string& line) {
    if (StartsWith(line, "#~")) return;  // obsolete
    // A comment after a msgstr belongs to the next entry, so the finished one is handed on before
    // the comment is stored.
    if (have_str_) Finish();
    if (StartsWith(line, "#,") && line.find("fuzzy") != std::string::npos) {
      current_.fuzzy = true;
    } else if (StartsWith(line, "#.")) {
      // Drops a single blank after "#." and keeps further indentation; a bare "#." gives an empty
      // comment.
      current_.comments.push_back(line.substr(line.size() > 2 && line[2] == ' ' ? 3 : 2));
    } else if (StartsWith(line, "#:")) {
      std::size_t at = 2;
      while ((at = line.find_first_not_of(" \t", at)) != std::string::npos) {
        const std::size_t end = std::min(line.find_first_of(" \t", at), line.size());
        current_.references.push_back(line.substr(at, end - at));
        at = end;
      }
    }
  }

  // The text of the string at `at`, checked; false (with the error) when it
  // is malformed or not UTF-8.
  bool String(const std::string& line, std::size_t at, std::string& text) {
    std::string why;
    if (!Unquote(line, at, text, why)) {
      Error(LintRule::kPoMalformedString, number_, why);
      return false;
    }
    const std::size_t good =
        check_utf8_ ? platform::well_formed_utf8_length(text.data(), text.size()) : text.size();
    if (good < text.size()) {
      Error(LintRule::kPoNotUtf8, number_,
            "the text is not well-formed UTF-8 (from character " + std::to_string(good + 1) +
                " of the string on)");
      return false;
    }
    return true;
  }

  // A line that is only a string adds to the text of the keyword before it.
  void ReadContinuation(const std::string& line) {
    std::string text;
    if (field_ == Field::kNone) {
      Error(LintRule::kPoStrayContinuation, number_,
            "a continuation string without a keyword before it");
    } else if (!String(line, 0, text)) {
      damaged_ = true;
    } else {
      NoteContentType(text);
      if (field_ == Field::kContext) current_.context += text;
      if (field_ == Field::kId) current_.id += text;
      if (field_ == Field::kStr) current_.str += text;
    }
  }

  // msgctxt, msgid, msgstr (and the plural keywords, to refuse them) with
  // the first string of their text.
  void ReadKeywordLine(const std::string& line) {
    const std::size_t space = line.find_first_of(" \t");
    const std::string keyword = line.substr(0, space);
    const std::size_t quote = space == std::string::npos ? line.size() : line.find('"', space);
    // A new entry begins with msgctxt, or with msgid when no msgctxt began it.
    if ((keyword == "msgctxt" && started_) || (keyword == "msgid" && (have_id_ || have_str_))) {
      Finish();
    }
    if (keyword != "msgctxt" && keyword != "msgid" && keyword != "msgstr" &&
        !StartsWith(keyword, "msgstr[") && keyword != "msgid_plural") {
      Error(LintRule::kPoUnknownKeyword, number_, "unknown keyword " + keyword);
      started_ = damaged_ = true;
      field_ = Field::kIgnored;
      return;
    }
    if (!started_) entry_line_ = number_;
    started_ = true;
    std::string text;
    // A damaged string still counts as the keyword's (the entry is dropped
    // in Finish): the error is its line's, not "msgid missing" as well.
    if (!String(line, quote, text)) damaged_ = true;
    if (keyword == "msgctxt") {
      current_.has_context = true;
      current_.context = std::move(text);
      field_ = Field::kContext;
    } else if (keyword == "msgid") {
      current_.id = std::move(text);
      current_.line = number_;
      have_id_ = true;
      field_ = Field::kId;
    } else if (keyword == "msgstr") {
      current_.str = std::move(text);
      have_str_ = true;
      field_ = Field::kStr;
      NoteContentType(current_.str);
    } else {
      // msgid_plural or msgstr[N]: read to its end so that the entry is
      // reported once, as plural, and its msgstr[N] count as its msgstr.
      plural_ = true;
      have_str_ = keyword != "msgid_plural" || have_str_;
      field_ = Field::kIgnored;
    }
  }

  // The header's msgstr: the line of a string that holds its Content-Type
  // field, else of the msgstr.
  void NoteContentType(const std::string& text) {
    if (!IsHeader() || field_ != Field::kStr || result_.has_header) return;
    if (header_line_ == 0) header_line_ = number_;
    for (std::size_t at = 0; content_line_ == 0;) {
      if (IsContentType(text, at)) content_line_ = number_;
      const std::size_t lf = text.find('\n', at);
      if (lf == std::string::npos) return;
      at = lf + 1;
    }
  }

  static bool IsContentType(const std::string& text, std::size_t at) {
    static const char kField[] = "content-type:";
    for (std::size_t i = 0; kField[i] != '\0'; ++i) {
      if (at + i >= text.size() ||
          std::tolower(static_cast<unsigned char>(text[at + i])) != kField[i]) {
        return false;
      }
    }
    return true;
  }

  bool IsHeader() const { return have_id_ && current_.id.empty() && !current_.has_context; }

  // Hands the entry read so far on and begins the next. An entry with a
  // damaged line has had its error already.
  void Finish() {
    if (!started_) return;
    if (damaged_) {
      // Reported where it is damaged.
    } else if (plural_) {
      Error(LintRule::kPoPluralEntry, current_.line,
            "plural entries are not supported: a dictionary holds one text per key");
    } else if (!have_id_ || !have_str_) {
      Error(LintRule::kPoIncompleteEntry, have_id_ ? current_.line : entry_line_,
            "an entry needs both msgid and msgstr");
    } else if (IsHeader()) {
      result_.header = std::move(current_.str);
      result_.has_header = true;
      result_.content_type_line = content_line_ != 0 ? content_line_ : header_line_;
    } else {
      going_ = handler_(current_);
    }
    current_ = PoEntry();
    have_id_ = have_str_ = started_ = plural_ = damaged_ = false;
    field_ = Field::kNone;
  }

  const std::string& bytes_;
  const std::function<bool(PoEntry&)>& handler_;
  const bool check_utf8_;
  std::size_t start_ = 0;
  std::uint32_t number_ = 0;
  PoReadResult result_;
  PoEntry current_;
  bool have_id_ = false;
  bool have_str_ = false;
  bool started_ = false;  // something of `current_` was read
  bool plural_ = false;
  bool damaged_ = false;          // a line of `current_` was in error
  std::uint32_t entry_line_ = 0;  // of the first keyword of `current_`
  std::uint32_t header_line_ = 0;
  std::uint32_t content_line_ = 0;
  bool going_ = true;  // the handler wants more
  Field field_ = Field::kNone;
};

}  // namespace

// In the order gettext writes an entry's parts: extracted comments,
// references, flags, then the fields.
void AppendPoEntry(std::string& out, const PoEntry& e) {
  out += "\n";
  for (const std::string& comment : e.comments) out += "#. " + comment + "\n";
  // References on "#:" lines of up to the page width, as many as fit.
  std::size_t column = 0;
  for (const std::string& reference : e.references) {
    if (column != 0 && column + 1 + reference.size() > kPageWidth) {
      out += "\n";
      column = 0;
    }
    if (column == 0) {
      out += "#:";
      column = 2;
    }
    out += " " + reference;
    column += 1 + reference.size();
  }
  if (column != 0) out += "\n";
  if (e.fuzzy) out += "#, fuzzy\n";
  if (e.has_context) WriteField(out, "msgctxt", e.context);
  WriteField(out, "msgid", e.id);
  WriteField(out, "msgstr", e.str);
}

std::string WritePo(const std::string& header, const std::vector<PoEntry>& entries) {
  std::string out;
  WriteField(out, "msgid", "");
  WriteField(out, "msgstr", header);
  for (const PoEntry& e : entries) AppendPoEntry(out, e);
  return out;
}

PoReadResult ReadPoEntries(const std::string& bytes, const std::function<bool(PoEntry&)>& entry,
                           bool check_utf8) {
  return PoReader(bytes, entry, check_utf8).Read();
}

// Gathers all entries in memory; the callback always asks for more, so the whole input is read.
PoContents ReadPo(const std::string& bytes) {
  PoContents po;
  PoReadResult read = ReadPoEntries(bytes, [&po](PoEntry& e) {
    po.entries.push_back(std::move(e));
    return true;
  });
  po.header = std::move(read.header);
  po.problems = std::move(read.problems);
  return po;
}

}  // namespace vexword
