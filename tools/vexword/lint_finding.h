// One problem that `vexword lint` reports.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace vexword {

// Errors change what the launcher shows (the dictionary is refused, text is
// lost or garbled); warnings are probably not what the localizer meant;
// notes say what the launcher does to a text that is as meant.
enum class Severity { kError, kWarning, kNote };

struct LintFinding {
  std::uint32_t line = 0;  // 1-based as an editor counts; 0 for the whole file
  Severity severity = Severity::kWarning;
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
