// Tests only: a fresh folder under the temp folder, removed with everything in
// it when the fixture ends.
#pragma once

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/paths.h"
#include "platform/thread.h"

namespace platform {
namespace testing {

class ScratchFolder {
 public:
  ScratchFolder() {
    // Shared by all instances in the process, so two folders made by one thread get different
    // names.
    static std::atomic<int> counter{0};
    PathBuffer temp{};
    // temp_folder leaves off the final separator, so one is added below; for the root it gives an
    // empty string and the path still starts with a single separator.
    std::string base = temp_folder(temp) != nullptr ? temp.data() : ".";
    path_ = base + kPathSeparator + "qarn_test_" + std::to_string(current_thread_id()) + "_" +
            std::to_string(counter++);
    std::error_code ec;
    // An earlier process with the same thread id may have left a folder of this name. A failed
    // removal is ignored here, whereas create_directories throws if the folder cannot be made.
    std::filesystem::remove_all(std::filesystem::u8path(path_), ec);
    std::filesystem::create_directories(std::filesystem::u8path(path_));
  }
  ~ScratchFolder() {
    std::error_code ec;
    // The error_code overload reports failure without throwing a filesystem error, which must not
    // leave a destructor.
    std::filesystem::remove_all(std::filesystem::u8path(path_), ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return path_; }
  // `relative` joined to the folder with the platform's separator.
  std::string operator/(const std::string& relative) const {
    return path_ + kPathSeparator + relative;
  }

  // The names of what the folder holds, sorted.
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::u8path(path_))) {
      found.push_back(entry.path().filename().u8string());
    }
    // Directory iteration has no specified order, so sorting lets tests compare against a fixed
    // list.
    std::sort(found.begin(), found.end());
    return found;
  }

  static void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(std::filesystem::u8path(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  static std::string read_file(const std::string& path) {
    // A file that cannot be opened reads as an empty string, so a test that cares must check
    // existence separately.
    std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::string path_;
};

// Sets an environment variable for one scope and restores it afterwards.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    // An unset variable and an empty one are different states; the flag lets the destructor unset
    // the first and restore the second.
    had_old_ = old != nullptr;
    // Copied before the change below, since setting the variable may invalidate the pointer from
    // getenv.
    if (had_old_) old_ = old;
    set_environment_variable(name, value);
  }
  ~ScopedEnvironment() {
    // Scopes for the same variable must end in reverse order, or an older value would be put back
    // too early.
    set_environment_variable(name_.c_str(), had_old_ ? old_.c_str() : nullptr);
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::string name_;
  std::string old_;
  bool had_old_ = false;
};

}  // namespace testing
}  // namespace platform
