// Tests only: the built library loaded from beside the test program as the
// host product loads it, called through the public interface, and the test
// companions installed at the companion's place.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "launcher/companion_scene_test_util.h"
#include "morvent_qarn_launcher.h"
#include "platform/library.h"
#include "platform/paths.h"

namespace qarn {
namespace testing {

inline std::string test_program_folder() {
  const platform::Utf8Text folder = platform::module_folder();
  return folder ? folder.get() : ".";
}

inline std::string launcher_library_path() {
  return test_program_folder() + platform::kPathSeparator + "Morvent_QARN_Launcher" +
         platform::kSharedLibrarySuffix;
}

class LoadedLauncher {
 public:
  explicit LoadedLauncher(const std::string& path = launcher_library_path())
      : library_(std::make_unique<platform::Library>(path)) {
    if (library_->loaded()) {
      launch_ =
          reinterpret_cast<morvent_qarn_launcher_fn>(library_->symbol("morvent_qarn_launcher"));
    }
  }
  bool ready() const { return launch_ != nullptr; }

  // `parameters` without the terminating record.
  int call(std::vector<NameValuePair> parameters, const char* workflow,
           void* owner = nullptr) const {
    parameters.push_back({nullptr, nullptr});
    return launch_(parameters.data(), owner, workflow);
  }

 private:
  std::unique_ptr<platform::Library> library_;
  morvent_qarn_launcher_fn launch_ = nullptr;
};

// Wine 8 fails a 64-bit host's CreateProcessW now and then (2 of about 7,000
// starts in the test command's runs, in the soak and the concurrent starts
// alike; never for the 32-bit product). The companion-start suites therefore
// run for the 32-bit library only; the 64-bit one still runs the missing path,
// the start that cannot succeed and the load/free cycles.
inline bool wine_starts_are_unreliable() { return sizeof(void*) == 8; }

// Copies the test program `name` (built beside the test) to the companion path.
inline void install_companion(const CompanionScene& scene, const std::string& name) {
  std::filesystem::create_directories(std::filesystem::u8path(scene.core_folder()));
  std::filesystem::copy_file(
      std::filesystem::u8path(test_program_folder() + platform::kPathSeparator + name +
                              platform::kExecutableSuffix),
      std::filesystem::u8path(scene.companion_path()),
      std::filesystem::copy_options::overwrite_existing);
}

// Removes what is at the companion path once no started companion runs any
// more (a program file in use cannot be deleted, and the next test's scene
// could not replace it). False when that does not happen within 30 s.
inline bool remove_companion(const CompanionScene& scene) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;) {
    std::error_code ec;
    std::filesystem::remove(std::filesystem::u8path(scene.companion_path()), ec);
    if (!ec) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace testing
}  // namespace qarn
