// qarn-launch: try a workflow by hand, through the library's exported function.
#include <iostream>
#include <vector>

#include "platform/program_arguments.h"
#include "tools/qarn_launch/host_call.h"
#include "tools/qarn_launch/launch_command.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments = platform::program_arguments(argc, argv);
  qarn_launch::LaunchCommand command;
  if (const auto status =
          qarn_launch::ParseLaunchCommand(arguments, command, std::cout, std::cerr)) {
    return *status;
  }
  return qarn_launch::RunLaunch(command, std::cout, std::cerr);
}
