// qarn-launch: try a workflow by hand, through the library's exported function.
#include <ostream>
#include <vector>

#include "platform/program_arguments.h"
#include "platform/standard_streams.h"
#include "tools/qarn_launch/host_call.h"
#include "tools/qarn_launch/launch_command.h"

namespace {

// Any status from the parser, 0 for help included, ends the run before a library is loaded.
// Otherwise the launcher's result becomes the exit status.
int Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  qarn_launch::LaunchCommand command;
  if (const auto status = qarn_launch::ParseLaunchCommand(arguments, command, out, err)) {
    return *status;
  }
  return qarn_launch::RunLaunch(command, out, err);
}

}  // namespace

int main(int argc, char** argv) {
  // Must outlive Run, which writes through references to its streams.
  platform::ProgramStreams streams;
  return Run(platform::program_arguments(argc, argv), streams.out(), streams.err());
}
