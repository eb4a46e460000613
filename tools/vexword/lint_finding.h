// One problem that `vexword lint` reports.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/vexword/lint_rules.h"

namespace vexword {

// Made with its rule, which gives the severity, so that each kind of finding
// has one id and one severity wherever it is found.
struct LintFinding {
  LintFinding(LintRule of_rule, std::uint32_t at_line, std::string text)
      : rule(of_rule),
        line(at_line),
        severity(RuleInfo(of_rule).severity),
        message(std::move(text)) {}

  LintRule rule;
  std::uint32_t line;  // 1-based as an editor counts; 0 for the whole file
  Severity severity;
  std::string message;
};

inline bool HasErrors(const std::vector<LintFinding>& findings) {
  return std::any_of(findings.begin(), findings.end(),
                     [](const LintFinding& f) { return f.severity == Severity::kError; });
}

inline std::size_t CountErrors(const std::vector<LintFinding>& findings) {
  return static_cast<std::size_t>(
      std::count_if(findings.begin(), findings.end(),
                    [](const LintFinding& f) { return f.severity == Severity::kError; }));
}

// Line order; whole-file findings (line 0) first; equal lines keep their order.
inline void SortFindings(std::vector<LintFinding>& findings) {
  std::stable_sort(findings.begin(), findings.end(),
                   [](const LintFinding& a, const LintFinding& b) { return a.line < b.line; });
}

}  // namespace vexword
