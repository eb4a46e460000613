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
  std::size_t notes = 0;
};

Counts CountOf(const std::vector<LintFinding>& findings) {
  Counts c;
  for (const LintFinding& f : findings) {
    switch (f.severity) {
      case Severity::kError:
        ++c.errors;
        break;
      case Severity::kWarning:
        ++c.warnings;
        break;
      case Severity::kNote:
        ++c.notes;
        break;
    }
  }
  return c;
}

const char* SeverityName(Severity severity) {
  switch (severity) {
    case Severity::kError:
      return "error";
    case Severity::kWarning:
      return "warning";
    case Severity::kNote:
      break;
  }
  return "note";
}

void PrintText(const std::string& label, const DictionaryReport& report, std::ostream& out) {
  for (const LintFinding& f : report.findings) {
    out << label;
    if (f.line != 0) out << ":" << f.line;
    out << ": " << SeverityName(f.severity) << ": " << f.message << "\n";
  }
  const Counts c = CountOf(report.findings);
  out << label << ": " << report.entries << (report.entries == 1 ? " entry" : " entries");
  if (report.launcher_keys_checked) {
    out << ", " << report.launcher_keys_present << " of " << qarn::kLauncherMessageKeyCount
        << " launcher keys";
  }
  if (c.errors + c.warnings == 0) {
    out << "; no problems found";
  } else {
    out << "; " << Plural(c.errors, "error") << ", " << Plural(c.warnings, "warning");
  }
  out << (c.notes == 0 ? std::string() : ", " + Plural(c.notes, "note")) << "\n";
}

nlohmann::json JsonOf(const std::string& label, const DictionaryReport& report) {
  nlohmann::json findings = nlohmann::json::array();
  for (const LintFinding& f : report.findings) {
    findings.push_back({{"line", f.line == 0 ? nlohmann::json() : nlohmann::json(f.line)},
                        {"severity", SeverityName(f.severity)},
                        {"message", f.message}});
  }
  const Counts c = CountOf(report.findings);
  nlohmann::json file = {
      {"file", label},           {"readable", true},          {"form", DescribeForm(report.form)},
      {"loaded", report.loaded}, {"entries", report.entries}, {"errors", c.errors},
      {"warnings", c.warnings},  {"notes", c.notes},          {"findings", findings}};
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
    const std::optional<std::string> bytes = ReadInput(path, io);
    if (!bytes) {
      unreadable = true;
      if (options.json) files.push_back({{"file", label}, {"readable", false}});
      continue;
    }
    DictionaryReport report = LintDictionary(*bytes);
    if (options.launcher_keys) CheckLauncherKeys(*bytes, report);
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
