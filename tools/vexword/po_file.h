// Gettext PO files: the entries vexword writes and reads.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/vexword/lint_finding.h"

namespace vexword {

// Texts are UTF-8, unescaped (PO's own backslash escapes are applied by the
// writer and removed by the reader).
struct PoEntry {
  std::vector<std::string> comments;    // "#." lines, without the marker
  std::vector<std::string> references;  // the words of "#:" lines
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

// One entry as WritePo writes it, after the header: a blank line first.
void AppendPoEntry(std::string& out, const PoEntry& entry);

struct PoReadResult {
  std::string header;
  bool has_header = false;
  // The line of the header's Content-Type field (else of its msgstr), where
  // a finding about the charset belongs; 0 without a header.
  std::uint32_t content_type_line = 0;
  std::vector<LintFinding> problems;  // errors make the file unusable
};

// Reads msgctxt, msgid, msgstr (with continuation strings), "#." comments,
// "#:" references and the fuzzy flag; plural entries, malformed lines and
// texts that are not well-formed UTF-8 are errors, one for each cause at
// the line that holds it (an entry with such a line is dropped, not
// reported again as incomplete). Hands each entry but the header and
// obsolete ones to `entry`, in file order, and stops when it returns false.
// `check_utf8` false reads the bytes as they are (a header before its
// charset is known).
PoReadResult ReadPoEntries(const std::string& bytes, const std::function<bool(PoEntry&)>& entry,
                           bool check_utf8 = true);

// All the entries at once.
PoContents ReadPo(const std::string& bytes);

}  // namespace vexword
