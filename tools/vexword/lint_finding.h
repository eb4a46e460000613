// One problem that `vexword lint` reports.
#pragma once

#include <cstdint>
#include <string>

namespace vexword {

// Errors change what the launcher shows (the dictionary is refused, text is
// lost or garbled); warnings are probably not what the localizer meant.
enum class Severity { kError, kWarning };

struct LintFinding {
  std::uint32_t line = 0;  // 1-based as an editor counts; 0 for the whole file
  Severity severity = Severity::kWarning;
  std::string message;
};

}  // namespace vexword
