/*
 * Finds the charset that a PO header names and converts the file from it to UTF-8. ConvertPoToUtf8
 * reads the header, passes it to DeclaredCharset, and leaves the bytes alone where no conversion
 * applies. When the converter refuses the bytes, FirstRefusedLine converts them again line by line
 * to find the place.
 */
#include "tools/vexword/po_charset.h"

#include <algorithm>
#include <cctype>

#include "platform/charset.h"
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

bool ConvertPoToUtf8(std::string& bytes, LintFinding& problem) {
  // The header comes first and is ASCII in every supported charset.
  const PoReadResult first = ReadPoEntries(bytes, [](PoEntry&) { return false; });
  const std::string charset = first.has_header ? DeclaredCharset(first.header) : std::string();
  const std::string upper = Upper(charset);
  if (upper.empty() || upper == "CHARSET" || upper == "UTF-8" || upper == "UTF8" ||
      upper == "ASCII" || upper == "US-ASCII") {
    return true;
  }
  const std::uint32_t code_page = platform::code_page_of_charset(charset);
  std::string converted;
  const platform::CharsetStatus status =
      code_page == 0 ? platform::CharsetStatus::kUnavailable
                     : platform::charset_to_utf8(code_page, bytes.data(), bytes.size(), converted);
  if (status == platform::CharsetStatus::kOk) {
    // Replaced only after the whole conversion succeeded. On failure the caller keeps its bytes,
    // and FirstRefusedLine below still has the unconverted ones to search.
    bytes = std::move(converted);
    return true;
  }
  problem.severity = Severity::kError;
  if (status == platform::CharsetStatus::kUnavailable) {
    problem.line = 0;
    problem.message = "the charset " + charset +
                      " of the header cannot be converted here; convert the file to UTF-8 "
                      "first: msgconv --to-code=UTF-8 IN -o OUT";
  } else {
    problem.line = FirstRefusedLine(code_page, bytes);
    problem.message =
        "a byte that the header's charset " + charset + " does not define (is the charset right?)";
  }
  return false;
}

}  // namespace vexword
