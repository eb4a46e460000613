// One dictionary's report as text lines or as JSON, shared by the commands
// that print findings.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/vexword/dictionary_lint.h"

namespace vexword {

std::string Plural(std::size_t n, const char* word);

struct Counts {
  std::size_t errors = 0;
  std::size_t warnings = 0;
  std::size_t notes = 0;
};

Counts CountOf(const std::vector<LintFinding>& findings);

const char* SeverityName(Severity severity);

// "LABEL:LINE: error|warning|note: message [rule-id]" for each finding, then the
// summary line: entries, launcher keys (when checked) and the counts.
void PrintReport(const std::string& label, const DictionaryReport& report, std::ostream& out);

// The same as one JSON object: file, readable, form, loaded, entries,
// errors, warnings, notes, findings (line, severity, rule, message) and,
// when checked, launcher_keys.
nlohmann::json ReportJson(const std::string& label, const DictionaryReport& report);

}  // namespace vexword
