// vexword: the localizers' tool over the dictionary engine.
#include <ostream>

#include "platform/program_arguments.h"
#include "platform/standard_streams.h"
#include "tools/vexword/vexword_cli.h"

int main(int argc, char** argv) {
  // UTF-16 to a Windows console, UTF-8 bytes when redirected.
  platform::StandardStreamBuffer out_buffer(platform::StandardStream::kOutput);
  platform::StandardStreamBuffer err_buffer(platform::StandardStream::kError);
  std::ostream out(&out_buffer);
  std::ostream err(&err_buffer);
  err.setf(std::ios::unitbuf);  // messages appear as they are written
  const int status = vexword::RunVexword(
      platform::program_arguments(argc, argv),
      vexword::ToolIo{out, err, [] { return platform::read_standard_input(); }});
  out.flush();
  err.flush();
  return status;
}
