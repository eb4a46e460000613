// Tests only: vexword run in-process, with what it printed and its status.
#pragma once

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tools/vexword/tool_io.h"
#include "tools/vexword/vexword_cli.h"

namespace vexword {
namespace testing {

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// `input` is what standard input ("-") holds.
inline Outcome Vexword(std::vector<std::string> args, const std::string& input = std::string()) {
  args.insert(args.begin(), "vexword");
  std::ostringstream out, err;
  const int status = RunVexword(args, ToolIo{out, err, [&](const ReadOn& read_on) {
                                               // In pieces, as a pipe delivers it.
                                               std::string read;
                                               for (std::size_t at = 0; at < input.size();) {
                                                 read.append(input, at, 4096);
                                                 at += 4096;
                                                 if (read_on && !read_on(read)) break;
                                               }
                                               return std::optional<std::string>(read);
                                             }});
  return {status, out.str(), err.str()};
}

}  // namespace testing
}  // namespace vexword
