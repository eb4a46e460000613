#include "launcher/request_flow.h"

#include <cstring>
#include <string>

#include "launcher/companion.h"
#include "launcher/launch_request.h"
#include "launcher/missing_installation.h"
#include "params/parameter_set.h"
#include "platform/paths.h"

namespace qarn {
namespace {

// Deletes the parameters file when the request ends, unless the companion was
// handed the file. Also on the way out of an exception; nothing here needs
// memory, so running out of it cannot keep the caller's parameters on disk.
class ParametersFileCleanup {
 public:
  ~ParametersFileCleanup() { remove(); }
  // `quoted_path` must outlive the cleanup.
  void watch(const char* quoted_path) noexcept { quoted_path_ = quoted_path; }
  void keep() noexcept { quoted_path_ = nullptr; }
  void remove() noexcept {
    if (quoted_path_ == nullptr) return;
    const std::size_t length = std::strlen(quoted_path_);
    // The quoted path without its enclosing quotes is the file's UTF-8 path.
    platform::PathBuffer path;
    if (length >= 2 &&
        platform::copy_to_path_buffer(path, quoted_path_ + 1, length - 2) != nullptr) {
      platform::delete_file(path.data());  // a failed deletion changes nothing
    }
    quoted_path_ = nullptr;
  }

 private:
  const char* quoted_path_ = nullptr;
};

}  // namespace

int run_launch_request(const NameValuePair* parameters, void* owner, const char* workflow) {
  if (workflow == nullptr) return MORVENT_QARN_START_FAILED;

  const std::string companion_path = locate_companion();
  const LaunchMode mode = select_launch_mode(workflow);

  ParameterSet set(parameters);
  ParametersFileCleanup cleanup;  // after `set`, which holds the path it watches
  const char* parameters_file = nullptr;
  set.WriteParametersFile(&parameters_file);  // the request goes on whatever the result
  cleanup.watch(parameters_file);

  const LaunchRequest request = resolve_launch_request(mode, set);

  // Without the common folder there is no companion: a path from the drive's
  // root would start whatever anyone put there.
  if (!companion_path.empty() && platform::path_exists(companion_path.c_str())) {
    platform::Utf16Text command_line =
        build_command_line(mode, companion_path, request.applet_workflow, request.locale,
                           request.product_identifier, parameters_file);
    if (!command_line) return MORVENT_QARN_START_FAILED;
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
  return MORVENT_QARN_NOT_INSTALLED;
}

}  // namespace qarn
