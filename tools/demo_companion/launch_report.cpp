/*
 * Builds the text that tells how the demo companion was started. Two options are read out of the
 * argument list by prefix, and the report joins them with the raw command line and the numbered
 * arguments. The contents of the parameters file arrive already read, so nothing here touches the
 * disk.
 */
#include "tools/demo_companion/launch_report.h"

namespace demo_companion {
namespace {

// `option` carries its own "=", so what follows the prefix is the value. The first match wins, and
// a missing option and an empty value look the same.
std::string ValueOf(const std::vector<std::string>& arguments, const std::string& option) {
  for (const std::string& a : arguments) {
    if (a.compare(0, option.size(), option) == 0) return a.substr(option.size());
  }
  return std::string();
}

}  // namespace

std::string ParametersFilePath(const std::vector<std::string>& arguments) {
  return ValueOf(arguments, "--ketlibXMLFile=");
}

std::string LaunchMode(const std::vector<std::string>& arguments) {
  const std::string applet = ValueOf(arguments, "--appletID=");
  if (applet == "LWA_UI") return "product applet";
  if (applet == "UWA_UI") return "updater";
  return "unknown";
}

std::string LaunchReport(const std::vector<std::string>& arguments,
                         const std::string& raw_command_line,
                         const std::optional<std::string>& parameters_file) {
  std::string report = "Kavio (demo companion) started, mode: " + LaunchMode(arguments) + "\n";
  if (!raw_command_line.empty()) report += "  command line: " + raw_command_line + "\n";
  report += "  arguments (" + std::to_string(arguments.size()) + "):\n";
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    report += "    [" + std::to_string(i) + "] " + arguments[i] + "\n";
  }
  const std::string path = ParametersFilePath(arguments);
  if (path.empty()) {
    report += "  parameters file: none given\n";
  } else if (!parameters_file) {
    report += "  parameters file: " + path + " (cannot be read)\n";
  } else {
    report += "  parameters file: " + path + " (" + std::to_string(parameters_file->size()) +
              " bytes):\n";
    std::size_t at = 0;
    while (at < parameters_file->size()) {
      // For "<a>\n<b/>\n" the newlines are at 3 and 8, so `at` goes 0, 4, 9 and stops at the size,
      // 9: a final newline adds no empty line.
      std::size_t end = parameters_file->find('\n', at);
      if (end == std::string::npos) end = parameters_file->size();
      report += "    | " + parameters_file->substr(at, end - at) + "\n";
      at = end + 1;
    }
  }
  return report;
}

}  // namespace demo_companion
