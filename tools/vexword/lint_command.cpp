#include "tools/vexword/lint_command.h"

#include "tools/vexword/dictionary_file.h"
#include "tools/vexword/dictionary_lint.h"

namespace vexword {

int RunLint(const std::string& path, std::ostream& out, std::ostream& err) {
  const std::optional<std::string> bytes = ReadFileBytes(path, err);
  if (!bytes) return kExitBadInput;
  std::size_t errors = 0;
  std::size_t warnings = 0;
  for (const LintFinding& f : LintDictionary(*bytes)) {
    out << path;
    if (f.line != 0) out << ":" << f.line;
    if (f.severity == Severity::kError) {
      out << ": error: ";
      ++errors;
    } else {
      out << ": warning: ";
      ++warnings;
    }
    out << f.message << "\n";
  }
  const auto plural = [](std::size_t n, const char* word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
  };
  if (errors + warnings == 0) {
    out << path << ": no problems found\n";
  } else {
    out << path << ": " << plural(errors, "error") << ", " << plural(warnings, "warning") << "\n";
  }
  return errors > 0 ? kExitFindings : 0;
}

}  // namespace vexword
