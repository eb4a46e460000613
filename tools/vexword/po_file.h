// Gettext PO files: the entries vexword writes and reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/vexword/lint_finding.h"

namespace vexword {

// Texts are UTF-8, unescaped (PO's own backslash escapes are applied by the
// writer and removed by the reader).
struct PoEntry {
  std::vector<std::string> comments;  // "#." lines, without the marker
  bool has_context = false;
  std::string context;  // msgctxt
  std::string id;       // msgid
  std::string str;      // msgstr
  bool fuzzy = false;
  std::uint32_t line = 0;  // of its msgid, when read
};

// A file with a header entry (`header` is the msgstr of the empty msgid,
// "Name: value\n" lines) and the entries, each line ending in LF.
std::string WritePo(const std::string& header, const std::vector<PoEntry>& entries);

struct PoContents {
  std::string header;
  std::vector<PoEntry> entries;       // the header entry and obsolete ones left out
  std::vector<LintFinding> problems;  // errors make the file unusable
};

// Reads msgctxt, msgid, msgstr (with continuation strings), "#." comments and
// the fuzzy flag; plural entries and malformed lines are errors.
PoContents ReadPo(const std::string& bytes);

}  // namespace vexword
