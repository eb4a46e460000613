// Stands in for the companion application in the demo: prints how it was
// started and leaves the same report in launch-record.txt beside itself,
// written whole by a rename so that a watcher never reads half of it.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/paths.h"
#include "platform/program_arguments.h"
#include "tools/demo_companion/launch_report.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  const std::vector<std::string> arguments = platform::program_arguments(argc, argv);
  std::optional<std::string> parameters;
  const std::string path = demo_companion::ParametersFilePath(arguments);
  if (!path.empty()) {
    std::ifstream in(fs::u8path(path), std::ios::binary);
    if (in) parameters = std::string(std::istreambuf_iterator<char>(in), {});
  }
  const std::string report =
      demo_companion::LaunchReport(arguments, platform::raw_command_line(), parameters);
  std::cout << report << std::flush;

  const platform::Utf8Text folder = platform::module_folder();
  if (!folder) return 1;
  const std::string base = std::string(folder.get()) + platform::kPathSeparator;
  {
    std::ofstream out(fs::u8path(base + "launch-record.tmp"), std::ios::binary | std::ios::trunc);
    out << report;
    if (!out) return 1;
  }
  std::error_code ec;
  fs::rename(fs::u8path(base + "launch-record.tmp"), fs::u8path(base + "launch-record.txt"), ec);
  return ec ? 1 : 0;
}
