// vexword: the localizers' tool over the dictionary engine.
#include <ostream>

#include "platform/program_arguments.h"
#include "platform/standard_streams.h"
#include "tools/vexword/dictionary_file.h"
#include "tools/vexword/tool_output.h"
#include "tools/vexword/vexword_cli.h"

int main(int argc, char** argv) {
  platform::ProgramStreams streams;
  // Running out of memory before a subcommand runs (its arguments) is a
  // failure to read the input too.
  return vexword::RunWithinMemory(
      [&] {
        return vexword::RunVexword(
            platform::program_arguments(argc, argv),
            vexword::ToolIo{streams.out(), streams.err(), [](const vexword::ReadOn& read_on) {
                              return platform::read_standard_input(vexword::LargestInputBytes(),
                                                                   read_on);
                            }});
      },
      streams.err());
}
