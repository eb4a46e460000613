/*
 * Renders a finished DictionaryReport as text lines on a stream or as a JSON object for the
 * caller's document. Both forms take their totals from CountOf and their severity words from
 * SeverityName, so they agree on the same report.
 */
#include "tools/vexword/lint_report.h"

#include "localization/launcher_message_keys.h"
#include "tools/vexword/dictionary_form.h"

namespace vexword {

// Only adds an "s", so 0 gives "0 errors" and 1 gives "1 error"; a word like "entry" needs its own
// handling, as in PrintReport.
std::string Plural(std::size_t n, const char* word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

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
      // Leaves the switch for the final return, which also covers a value outside the enum.
      break;
  }
  return "note";
}

void PrintReport(const std::string& label, const DictionaryReport& report, std::ostream& out) {
  for (const LintFinding& f : report.findings) {
    out << label;
    if (f.line != 0) out << ":" << f.line;
    out << ": " << SeverityName(f.severity) << ": " << f.message << " [" << RuleId(f.rule) << "]\n";
  }
  const Counts c = CountOf(report.findings);
  out << label << ": " << report.entries << (report.entries == 1 ? " entry" : " entries");
  if (report.launcher_keys_checked) {
    out << ", " << report.launcher_keys_present << " of " << qarn::kLauncherMessageKeyCount
        << " launcher keys";
  }
  // Notes are not problems: a report with a single note ends in "; no problems found, 1 note".
  if (c.errors + c.warnings == 0) {
    out << "; no problems found";
  } else {
    out << "; " << Plural(c.errors, "error") << ", " << Plural(c.warnings, "warning");
  }
  out << (c.notes == 0 ? std::string() : ", " + Plural(c.notes, "note")) << "\n";
}

nlohmann::json ReportJson(const std::string& label, const DictionaryReport& report) {
  nlohmann::json findings = nlohmann::json::array();
  for (const LintFinding& f : report.findings) {
    // A whole-file finding has a null line in JSON, so that readers do not take 0 for a line
    // number.
    findings.push_back({{"line", f.line == 0 ? nlohmann::json() : nlohmann::json(f.line)},
                        {"severity", SeverityName(f.severity)},
                        {"rule", RuleId(f.rule)},
                        {"message", f.message}});
  }
  const Counts c = CountOf(report.findings);
  nlohmann::json file = {
      {"file", label},           {"readable", true},          {"form", DescribeForm(report.form)},
      {"loaded", report.loaded}, {"entries", report.entries}, {"errors", c.errors},
      {"warnings", c.warnings},  {"notes", c.notes},          {"findings", findings}};
  // The member is left out when the keys were not checked, which differs from a check that found 0
  // present.
  if (report.launcher_keys_checked) {
    file["launcher_keys"] = {{"needed", qarn::kLauncherMessageKeyCount},
                             {"present", report.launcher_keys_present}};
  }
  return file;
}

}  // namespace vexword
