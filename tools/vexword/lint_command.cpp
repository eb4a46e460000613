#include "tools/vexword/lint_command.h"

#include <nlohmann/json.hpp>

#include "localization/launcher_message_keys.h"
#include "tools/vexword/dictionary_file.h"
#include "tools/vexword/dictionary_lint.h"
#include "tools/vexword/launcher_key_check.h"
#include "tools/vexword/tool_version.h"

namespace vexword {
namespace {

std::string Plural(std::size_t n, const char* word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

struct Counts {
  std::size_t errors = 0;
  std::size_t warnings = 0;
};

Counts CountOf(const std::vector<LintFinding>& findings) {
  Counts c;
  for (const LintFinding& f : findings) {
    (f.severity == Severity::kError ? c.errors : c.warnings) += 1;
  }
  return c;
}

void PrintText(const std::string& label, const DictionaryReport& report, std::ostream& out) {
  for (const LintFinding& f : report.findings) {
    out << label;
    if (f.line != 0) out << ":" << f.line;
    out << (f.severity == Severity::kError ? ": error: " : ": warning: ") << f.message << "\n";
  }
  const Counts c = CountOf(report.findings);
  out << label << ": " << report.entries << (report.entries == 1 ? " entry" : " entries");
  if (report.launcher_keys_checked) {
    out << ", " << report.launcher_keys_present << " of " << qarn::kLauncherMessageKeyCount
        << " launcher keys";
  }
  if (c.errors + c.warnings == 0) {
    out << "; no problems found\n";
  } else {
    out << "; " << Plural(c.errors, "error") << ", " << Plural(c.warnings, "warning") << "\n";
  }
}

nlohmann::json JsonOf(const std::string& label, const DictionaryReport& report) {
  nlohmann::json findings = nlohmann::json::array();
  for (const LintFinding& f : report.findings) {
    findings.push_back({{"line", f.line == 0 ? nlohmann::json() : nlohmann::json(f.line)},
                        {"severity", f.severity == Severity::kError ? "error" : "warning"},
                        {"message", f.message}});
  }
  const Counts c = CountOf(report.findings);
  nlohmann::json file = {
      {"file", label},           {"readable", true},          {"form", DescribeForm(report.form)},
      {"loaded", report.loaded}, {"entries", report.entries}, {"errors", c.errors},
      {"warnings", c.warnings},  {"findings", findings}};
  if (report.launcher_keys_checked) {
    file["launcher_keys"] = {{"needed", qarn::kLauncherMessageKeyCount},
                             {"present", report.launcher_keys_present}};
  }
  return file;
}

}  // namespace

int RunLint(const std::vector<std::string>& paths, const LintOptions& options, const ToolIo& io) {
  bool unreadable = false;
  Counts total;
  nlohmann::json files = nlohmann::json::array();
  for (const std::string& path : paths) {
    const std::string label = InputLabel(path);
    std::optional<std::string> bytes = ReadInput(path, io);
    if (!bytes) {
      unreadable = true;
      if (options.json) files.push_back({{"file", label}, {"readable", false}});
      continue;
    }
    // The launcher's keys are examined in the dictionary that lint loads,
    // and their findings made once the bytes are gone: check holds no more
    // at a time than lint.
    LauncherKeyCheck launcher_keys;
    DictionaryReport report =
        options.launcher_keys
            ? LintDictionary(*bytes, [&](LoadedDictionary& loaded) { launcher_keys.Examine(loaded); })
            : LintDictionary(*bytes);
    bytes.reset();
    if (options.launcher_keys) launcher_keys.AddFindings(report);
    const Counts c = CountOf(report.findings);
    total.errors += c.errors;
    total.warnings += c.warnings;
    if (options.json) {
      files.push_back(JsonOf(label, report));
    } else {
      PrintText(label, report, io.out);
    }
  }
  const bool failed = total.errors > 0 || (options.strict && total.warnings > 0);
  const int status = unreadable ? kExitBadInput : failed ? kExitFindings : 0;
  if (options.json) {
    const nlohmann::json document = {{"tool", "vexword"},
                                     {"version", kToolVersion},
                                     {"command", options.launcher_keys ? "check" : "lint"},
                                     {"strict", options.strict},
                                     {"files", files},
                                     {"errors", total.errors},
                                     {"warnings", total.warnings},
                                     {"status", status}};
    io.out << document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  } else if (paths.size() > 1) {
    io.out << "total: " << Plural(paths.size(), "file") << ", " << Plural(total.errors, "error")
           << ", " << Plural(total.warnings, "warning") << "\n";
  }
  return status;
}

}  // namespace vexword
