// The host side of one launch: load the library, find the export, call it with
// the command's workflow and parameters, and report what happened.
#pragma once

#include <ostream>
#include <string>

#include "tools/qarn_launch/launch_command.h"

namespace qarn_launch {

// Morvent_QARN_Launcher.dll (or .so) in the folder of the running program.
std::string DefaultLibraryPath();

// Prints the call, any message box it shows (when the command asks for that)
// and the result with its meaning to `out`; problems go to `err`. Returns the
// launcher's result, or kExitNoLibrary when the library or its export is
// missing.
int RunLaunch(const LaunchCommand& command, std::ostream& out, std::ostream& err);

}  // namespace qarn_launch
