/*
 * Lints the given files one after another, printing each report as it is made or collecting all of
 * them for one JSON document, and sums errors and warnings into the exit status. For check, a
 * LauncherKeyCheck looks into the dictionary through a callback while LintDictionary has it
 * loaded, then adds its findings to the finished report. A folder given to check goes to the
 * resource folder check instead.
 */
#include "tools/vexword/lint_command.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "localization/launcher_message_keys.h"
#include "tools/vexword/dictionary_file.h"
#include "tools/vexword/dictionary_lint.h"
#include "tools/vexword/launcher_key_check.h"
#include "tools/vexword/lint_report.h"
#include "tools/vexword/resource_folder_check.h"
#include "tools/vexword/tool_version.h"

namespace vexword {

int RunLint(const std::vector<std::string>& paths, const LintOptions& options, const ToolIo& io) {
  if (options.launcher_keys && std::any_of(paths.begin(), paths.end(), IsFolder)) {
    if (paths.size() != 1) {
      io.err << "vexword: check takes a resource folder alone, without other files\n";
      return kExitBadInput;
    }
    return RunResourceFolderCheck(paths[0], options, io);
  }
  bool unreadable = false;
  Counts total;
  nlohmann::json files = nlohmann::json::array();
  for (const std::string& path : paths) {
    const std::string label = InputLabel(path);
    std::optional<std::string> bytes = ReadInput(path, io);
    if (!bytes) {
      unreadable = true;
      // The entry has no counts or findings, so a reader must test "readable" first.
      if (options.json) files.push_back({{"file", label}, {"readable", false}});
      continue;
    }
    // The launcher's keys are examined in the dictionary that lint loads,
    // and their findings made once the bytes are gone: check holds no more
    // at a time than lint.
    LauncherKeyCheck launcher_keys;
    DictionaryReport report =
        options.launcher_keys
            ? LintDictionary(*bytes,
                             [&](LoadedDictionary& loaded) { launcher_keys.Examine(loaded); })
            : LintDictionary(*bytes);
    bytes.reset();
    // This must come before CountOf, or the launcher's findings would miss the totals and the exit
    // status.
    if (options.launcher_keys) launcher_keys.AddFindings(report);
    const Counts c = CountOf(report.findings);
    total.errors += c.errors;
    total.warnings += c.warnings;
    if (options.json) {
      files.push_back(ReportJson(label, report));
    } else {
      PrintReport(label, report, io.out);
    }
  }
  const bool failed = total.errors > 0 || (options.strict && total.warnings > 0);
  // An unreadable file outranks findings: one such file beside one with errors gives
  // kExitBadInput. Notes do not affect the status, even with strict.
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
    // With replace, bytes that are not UTF-8, say in a file name, come out as U+FFFD; the default
    // handler would throw.
    io.out << document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  } else if (paths.size() > 1) {
    // The number of files includes those that could not be read.
    io.out << "total: " << Plural(paths.size(), "file") << ", " << Plural(total.errors, "error")
           << ", " << Plural(total.warnings, "warning") << "\n";
  }
  return status;
}

}  // namespace vexword
