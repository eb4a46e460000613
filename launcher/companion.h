// Where the companion application lives, its command line, and its start.
#pragma once

#include <string>

#include "launcher/launch_mode.h"
#include "platform/text.h"

namespace qarn {

// The companion executable under the common program-files folder; creates the
// maker folder "Morvent" there (one level) when it is missing. Empty when the
// system gives neither common program-files folder.
std::string locate_companion();

// The UTF-16 command line of `mode`; null when a text cannot be converted.
// `parameters_file` is the quoted path, or null when no file was written.
platform::Utf16Text build_command_line(LaunchMode mode, const std::string& companion_path,
                                       const std::string& applet_workflow,
                                       const std::string& locale,
                                       const std::string& product_identifier,
                                       const char* parameters_file);

// Quotes one command-line item so that CommandLineToArgvW gives it back as
// exactly one argument; items without a space, tab or quote stay as they are.
std::string quote_command_line_item(const std::string& item);

// 0 when the companion's process was created, 2 when not. Never waits.
int start_companion(platform::Utf16Text command_line);

}  // namespace qarn
