// Stands in for the companion application in soak tests: consumes the
// parameters file it was given (deletes it, as the real companion is expected
// to), then removes the marker "awaiting-<token>" beside itself, the token
// being the product code of the applet workflow or the product identifier of
// the updater, so that a test knows that this start ran; exits at once. Kept
// small (no streams, no std::filesystem) so that it starts quickly.
#include <string>
#include <vector>

#include "platform/paths.h"
#include "platform/program_arguments.h"
#include "platform/text.h"

namespace {

void remove_file(const std::string& path) { platform::delete_file(path.c_str()); }

// The rest of `arg` after `option`, or empty.
std::string value_of(const std::string& arg, const std::string& option) {
  return arg.compare(0, option.size(), option) == 0 ? arg.substr(option.size()) : std::string();
}

}  // namespace

int main(int argc, char** argv) {
  std::string parameters_file;
  std::string token;
  for (const std::string& a : platform::program_arguments(argc, argv)) {
    if (parameters_file.empty()) parameters_file = value_of(a, "--ketlibXMLFile=");
    if (token.empty()) token = value_of(a, "--workflow=Provisioning_");
    if (token.empty()) token = value_of(a, "--appLEID=");
  }
  if (!parameters_file.empty()) remove_file(parameters_file);
  const platform::Utf8Text folder = platform::module_folder();
  if (!folder || token.empty()) return 1;
  remove_file(std::string(folder.get()) + platform::kPathSeparator + "awaiting-" + token);
  return 0;
}
