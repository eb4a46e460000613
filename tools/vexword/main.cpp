// vexword: the localizers' tool over the dictionary engine.
#include <iostream>

#include "platform/program_arguments.h"
#include "tools/vexword/vexword_cli.h"

int main(int argc, char** argv) {
  return vexword::RunVexword(platform::program_arguments(argc, argv), std::cout, std::cerr);
}
