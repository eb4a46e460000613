#include "tools/vexword/po_charset.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>

#include "platform/charset.h"
#include "platform/text.h"
#include "tools/vexword/po_file.h"

namespace vexword {
namespace {

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The 1-based line of `bytes` that the converter refuses first; the lines
// are converted one by one, which every supported charset allows (none has
// a line feed byte inside a character).
std::uint32_t FirstRefusedLine(std::uint32_t code_page, const std::string& bytes) {
  std::uint32_t number = 1;
  std::string ignored;
  for (std::size_t start = 0; start < bytes.size(); ++number) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    if (platform::charset_to_utf8(code_page, bytes.data() + start, end - start, ignored) !=
        platform::CharsetStatus::kOk) {
      return number;
    }
    // For "a\nb" the lines start at 0 and 2; after the last one, start lies past the end and the
    // loop stops.
    start = end + 1;
  }
  // No line was refused by itself; as a finding's line, 0 means the whole file.
  return 0;
}

// The line of the first multi-byte character when all of `bytes` is
// well-formed UTF-8; 0 when it is not, or is ASCII.
std::uint32_t FirstUtf8Line(const std::string& bytes) {
  if (platform::well_formed_utf8_length(bytes.data(), bytes.size()) < bytes.size()) return 0;
  const auto wide = std::find_if(bytes.begin(), bytes.end(),
                                 [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  if (wide == bytes.end()) return 0;
  return static_cast<std::uint32_t>(1 + std::count(bytes.begin(), wide, '\n'));
}

}  // namespace

std::string DeclaredCharset(const std::string& header) {
  std::size_t line = 0;
  while (line < header.size()) {
    std::size_t end = header.find('\n', line);
    if (end == std::string::npos) end = header.size();
    const std::string text = header.substr(line, end - line);
    line = end + 1;
    const std::string upper = Upper(text);
    if (upper.compare(0, 13, "CONTENT-TYPE:") != 0) continue;
    // Upper works byte by byte and keeps the length, so an offset found in upper also fits text,
    // from which the name is cut with its case kept.
    const std::size_t at = upper.find("CHARSET=");
    if (at == std::string::npos) return std::string();
    const std::size_t from = at + 8;
    // The name ends at a blank, a tab, a semicolon or the end of the line: "charset=windows-1250;
    // format=flowed" gives windows-1250.
    const std::size_t to = std::min(text.find_first_of(" \t;", from), text.size());
    return text.substr(from, to - from);
  }
  return std::string();
}

std::optional<LintFinding> ConvertPoToUtf8(std::string& bytes, bool trust_charset) {
  // The header comes first and is ASCII in every supported charset.
  const PoReadResult first = ReadPoEntries(
      bytes, [](PoEntry&) { return false; }, false);
  const std::string charset = first.has_header ? DeclaredCharset(first.header) : std::string();
  const std::string upper = Upper(charset);
  if (upper.empty() || upper == "CHARSET" || upper == "UTF-8" || upper == "UTF8" ||
      upper == "ASCII" || upper == "US-ASCII") {
    return std::nullopt;
  }
  const std::uint32_t header_line = first.content_type_line;
  const std::uint32_t code_page = platform::code_page_of_charset(charset);
  if (code_page == 0) {
    return LintFinding(LintRule::kPoCharsetUnsupported, header_line,
                       "the charset " + charset +
                           " of the header cannot be converted here; convert the file to UTF-8 "
                           "first: msgconv --to-code=UTF-8 IN -o OUT");
  }
  // A file saved as UTF-8 under a header that still names the charset it
  // had before would otherwise import as mojibake: in a one-byte charset,
  // text that is all well-formed UTF-8 with some multi-byte characters is
  // almost never meant.
  if (!trust_charset && platform::is_single_byte_code_page(code_page)) {
    if (const std::uint32_t line = FirstUtf8Line(bytes); line != 0) {
      return LintFinding(LintRule::kPoCharsetMismatch, header_line,
                         "the header's charset is " + charset +
                             ", one byte per character, but the text reads as UTF-8 (line " +
                             std::to_string(line) +
                             "): write charset=UTF-8 in the header if the file is UTF-8, or "
                             "--trust-charset reads it as " +
                             charset);
    }
  }
  std::string converted;
  const platform::CharsetStatus status =
      platform::charset_to_utf8(code_page, bytes.data(), bytes.size(), converted);
  if (status == platform::CharsetStatus::kOk) {
    bytes = std::move(converted);
    return std::nullopt;
  }
  if (status == platform::CharsetStatus::kUnavailable) {
    return LintFinding(LintRule::kPoCharsetUnsupported, header_line,
                       "the charset " + charset +
                           " of the header cannot be converted on this system; convert the file "
                           "to UTF-8 first: msgconv --to-code=UTF-8 IN -o OUT");
  }
  const std::uint32_t refused = FirstRefusedLine(code_page, bytes);
  return LintFinding(
      LintRule::kPoUndefinedByte, refused != 0 ? refused : header_line,
      "a byte that the header's charset " + charset + " does not define (is the charset right?)");
}

}  // namespace vexword
