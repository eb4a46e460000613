// vexword: the localizers' tool over the dictionary engine.
#include <ostream>

#include "platform/program_arguments.h"
#include "platform/standard_streams.h"
#include "tools/vexword/vexword_cli.h"

int main(int argc, char** argv) {
  platform::ProgramStreams streams;
  return vexword::RunVexword(platform::program_arguments(argc, argv),
                             vexword::ToolIo{streams.out(), streams.err(),
                                             [] { return platform::read_standard_input(); }});
}
