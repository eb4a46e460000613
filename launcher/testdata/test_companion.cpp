// Stands in for the companion application in end-to-end tests: records how it
// was started (raw command line, parsed arguments, the parameters file it was
// given) in launch-record.txt beside itself, written whole by a rename.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "platform/program_arguments.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args = platform::program_arguments(argc, argv);
  std::string record = "raw: " + platform::raw_command_line() + "\n";
  std::string parameters_file;
  for (const std::string& a : args) {
    record += "arg: " + a + "\n";
    const std::string option = "--ketlibXMLFile=";
    if (a.compare(0, option.size(), option) == 0) parameters_file = a.substr(option.size());
  }
  if (!parameters_file.empty()) {
    std::ifstream in(std::filesystem::u8path(parameters_file), std::ios::binary);
    record += "file:\n" + std::string(std::istreambuf_iterator<char>(in), {});
  }
  const platform::Utf8Text folder = platform::module_folder();
  if (!folder) return 1;
  const std::string base = std::string(folder.get()) + platform::kPathSeparator;
  {
    std::ofstream out(std::filesystem::u8path(base + "launch-record.tmp"), std::ios::binary);
    out << record;
  }
  std::error_code ec;
  std::filesystem::rename(std::filesystem::u8path(base + "launch-record.tmp"),
                          std::filesystem::u8path(base + "launch-record.txt"), ec);
  return ec ? 1 : 0;
}
