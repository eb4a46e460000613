// Stands in for the companion application in soak tests: consumes the
// parameters file it was given (deletes it, as the real companion is expected
// to), removes the "awaiting-start" marker beside itself so that the test knows this
// start ran, and exits at once.
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/paths.h"
#include "platform/program_arguments.h"

int main(int argc, char** argv) {
  const std::string option = "--ketlibXMLFile=";
  std::error_code ec;
  for (const std::string& a : platform::program_arguments(argc, argv)) {
    if (a.compare(0, option.size(), option) == 0 && a.size() > option.size()) {
      std::filesystem::remove(std::filesystem::u8path(a.substr(option.size())), ec);
    }
  }
  const platform::Utf8Text folder = platform::module_folder();
  if (!folder) return 1;
  std::filesystem::remove(std::filesystem::u8path(std::string(folder.get()) +
                                                  platform::kPathSeparator + "awaiting-start"),
                          ec);
  return 0;
}
