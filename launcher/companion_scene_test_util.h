// Tests only: a private temp folder and common program-files folder for one
// launch test, with the companion's paths under it. On Windows the special
// folder is the prefix's own; the maker folder is removed before and after.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/paths.h"
#include "platform/scratch_folder_test_util.h"

namespace qarn {
namespace testing {

class CompanionScene {
 public:
  CompanionScene() {
    std::filesystem::create_directories(std::filesystem::u8path(temp_));
    platform::PathBuffer common{};
    if (platform::special_folder(common, platform::kProgramFilesCommonX86) != nullptr) {
      maker_ = std::string(common.data()) + platform::kPathSeparator + "Morvent";
    }
    remove_maker_folder();
  }
  ~CompanionScene() { remove_maker_folder(); }
  CompanionScene(const CompanionScene&) = delete;
  CompanionScene& operator=(const CompanionScene&) = delete;

  bool ready() const { return !maker_.empty(); }
  const std::string& temp_folder() const { return temp_; }
  const std::string& maker_folder() const { return maker_; }
  std::string core_folder() const {
    return maker_ + platform::kPathSeparator + "QARN" + platform::kPathSeparator + "Kavio" +
           platform::kPathSeparator + "core";
  }
  std::string companion_path() const {
    return core_folder() + platform::kPathSeparator + "Kavio" + platform::kExecutableSuffix;
  }

  void remove_maker_folder() const {
    std::error_code ec;
    if (!maker_.empty()) std::filesystem::remove_all(std::filesystem::u8path(maker_), ec);
  }

  // The parameters files in the temp folder (other tools may keep files there).
  std::vector<std::string> parameter_files() const {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::u8path(temp_))) {
      const std::string name = entry.path().filename().u8string();
      if (name.compare(0, 8, "qarnlib_") == 0) files.push_back(name);
    }
    return files;
  }

 private:
  platform::testing::ScratchFolder scratch_;
  const std::string temp_ = scratch_ / "temp";
  platform::testing::ScopedEnvironment temp_env_{platform::kTempFolderVariable, temp_.c_str()};
  // The POSIX stand-in's common program-files folders (no effect on Windows).
  platform::testing::ScopedEnvironment common_env_{"QARN_COMMON_FILES",
                                                   (scratch_ / "common").c_str()};
  platform::testing::ScopedEnvironment x86_env_{"QARN_COMMON_FILES_X86",
                                                (scratch_ / "common").c_str()};
  std::string maker_;
};

}  // namespace testing
}  // namespace qarn
