#include "launcher/request_flow.h"

#include <string>

#include "launcher/companion.h"
#include "launcher/launch_request.h"
#include "launcher/missing_installation.h"
#include "params/parameter_set.h"
#include "platform/paths.h"

namespace qarn {
namespace {

// Deletes the parameters file when the request ends, unless the companion was
// handed the file. Also on the way out of an exception.
class ParametersFileCleanup {
 public:
  ~ParametersFileCleanup() { remove(); }
  void watch(const char* quoted_path) { quoted_path_ = quoted_path; }
  void keep() { quoted_path_.clear(); }
  void remove() noexcept {
    if (quoted_path_.size() < 2) return;
    // The quoted path without its enclosing quotes is the file's UTF-8 path.
    const std::string path = quoted_path_.substr(1, quoted_path_.size() - 2);
    quoted_path_.clear();
    const platform::Utf16Text wide = platform::utf8_to_utf16(path.c_str());
    if (wide) platform::delete_file(wide.get());  // a failed deletion changes nothing
  }

 private:
  std::string quoted_path_;
};

}  // namespace

int run_launch_request(const NameValuePair* parameters, void* owner, const char* workflow) {
  if (workflow == nullptr) return 2;

  const std::string companion_path = locate_companion();
  const LaunchMode mode = select_launch_mode(workflow);

  ParameterSet set(parameters);
  const char* parameters_file = nullptr;
  set.WriteParametersFile(&parameters_file);  // the request goes on whatever the result
  ParametersFileCleanup cleanup;
  if (parameters_file != nullptr) cleanup.watch(parameters_file);

  const LaunchRequest request = resolve_launch_request(mode, set);

  if (platform::path_exists(companion_path.c_str())) {
    platform::Utf16Text command_line =
        build_command_line(mode, companion_path, request.applet_workflow, request.locale,
                           request.product_identifier, parameters_file);
    if (!command_line) return 2;
    if (mode == LaunchMode::kUpdater) {
      cleanup.remove();  // the updater's command line does not refer to it
    }
    const int result = start_companion(std::move(command_line));
    // The product applet was handed the file: nothing here removes it, also
    // when its start failed. A start that threw leaves it to the cleanup.
    cleanup.keep();
    return result;
  }

  cleanup.remove();
  report_missing_installation(owner, request.application_name, workflow, request.locale);
  return 1;
}

}  // namespace qarn
