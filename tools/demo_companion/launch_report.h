// The demo companion's account of how it was started, for people watching the
// demo: the launch mode, the command line, each argument and the parameters
// file it was handed.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace demo_companion {

// The path given with --ketlibXMLFile=, or empty.
std::string ParametersFilePath(const std::vector<std::string>& arguments);

// "product applet", "updater" or "unknown", from --appletID=.
std::string LaunchMode(const std::vector<std::string>& arguments);

// The report; `parameters_file` holds the file's bytes when it could be read.
// `raw_command_line` is left out when empty (POSIX has none).
std::string LaunchReport(const std::vector<std::string>& arguments,
                         const std::string& raw_command_line,
                         const std::optional<std::string>& parameters_file);

}  // namespace demo_companion
