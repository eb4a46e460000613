// Tests only: a locale folder of its own under the resource folder beside the
// test program, removed again at the end.
#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/paths.h"
#include "platform/scratch_folder_test_util.h"
#include "platform/thread.h"

namespace qarn {
namespace testing {

// Owns one folder for its lifetime: the constructor picks a name and creates the folder, write()
// puts a dictionary in it, and the destructor deletes it with everything inside.
class TestLocale {
 public:
  explicit TestLocale(const std::string& suffix = "") {
    static std::atomic<int> counter{0};
    // The counter is shared by all instances in the process, so two made on one thread differ in
    // the number, such as _0 and _1, even with the same suffix.
    name_ = "qarn_test_" + std::to_string(platform::current_thread_id()) + "_" +
            std::to_string(counter++) + suffix;
    const platform::Utf8Text module = platform::module_folder();
    folder_ = std::string(module ? module.get() : "") + platform::kPathSeparator + "QLRes" +
              platform::kPathSeparator + name_;
    std::filesystem::create_directories(std::filesystem::u8path(folder_));
  }
  ~TestLocale() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor, which
    // would end the program.
    std::filesystem::remove_all(std::filesystem::u8path(folder_), ec);
  }
  // A copy would delete the folder while the original still uses it.
  TestLocale(const TestLocale&) = delete;
  TestLocale& operator=(const TestLocale&) = delete;

  const std::string& name() const { return name_; }
  std::string dictionary() const {
    return folder_ + platform::kPathSeparator + "qarn_launcher.vdct";
  }
  void write(const std::string& bytes) const {
    platform::testing::ScratchFolder::write_file(dictionary(), bytes);
  }

 private:
  std::string name_;
  std::string folder_;
};

}  // namespace testing
}  // namespace qarn
