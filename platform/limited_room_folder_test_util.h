// Tests only: a folder where a new file finds room for no more than `room`
// bytes, as on a full or nearly full disk. Writes past the room fail.
//
// POSIX: a tmpfs of its own mounted in a scratch folder and filled up to the
// room (needs the right to mount, as root); without that right, a plain
// scratch folder with the process's file-size limit set to the room (a write
// past it fails with EFBIG instead of ENOSPC) for the fixture's life.
// Windows: the test run mounts a small file system and names it in
// QARN_SMALL_FOLDER, its size in QARN_SMALL_FOLDER_BYTES; it is filled up to
// the room. Without it the folder is unavailable and the test skips.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/paths.h"
#include "platform/scratch_folder_test_util.h"

#ifndef _WIN32
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>

#include <csignal>
#endif

namespace platform {
namespace testing {

class LimitedRoomFolder {
 public:
  explicit LimitedRoomFolder(std::uint64_t room) : room_(room) {
#ifdef _WIN32
    const char* folder = std::getenv("QARN_SMALL_FOLDER");
    const char* bytes = std::getenv("QARN_SMALL_FOLDER_BYTES");
    if (folder == nullptr || bytes == nullptr || !path_exists(folder)) {
      unavailable_ = "the test run mounted no small folder (QARN_SMALL_FOLDER)";
      return;
    }
    path_ = folder;
    const std::uint64_t size = std::strtoull(bytes, nullptr, 10);
    if (size < room || !Fill(size - room)) {
      unavailable_ = "the small folder " + path_ + " cannot be filled up to " +
                     std::to_string(room) + " bytes of room";
      return;
    }
    how_ = "a small file system filled up";
#else
    path_ = scratch_ / "limited";
    std::filesystem::create_directories(std::filesystem::u8path(path_));
    // tmpfs counts whole pages; a size of 0 would mean no limit at all.
    const std::uint64_t size = (room / kPage + 1) * kPage;
    const std::string options = "size=" + std::to_string(size) + ",mode=0700";
    if (::mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0) {
      mounted_ = true;
      struct statvfs st {};
      if (!Fill(size - room) || ::statvfs(path_.c_str(), &st) != 0 ||
          std::uint64_t{st.f_bavail} * st.f_frsize != room) {
        unavailable_ =
            "the tmpfs in " + path_ + " does not leave " + std::to_string(room) + " bytes of room";
        return;
      }
      how_ = "a tmpfs filled up";
      return;
    }
    // No right to mount: the file-size limit, with its signal ignored so
    // that a write past it fails instead of ending the process.
    ::getrlimit(RLIMIT_FSIZE, &old_limit_);
    struct rlimit limit = old_limit_;
    limit.rlim_cur = static_cast<rlim_t>(room);
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    limited_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    if (!limited_) {
      unavailable_ = "neither a tmpfs nor a file-size limit can be had";
      return;
    }
    how_ = "the file-size limit";
#endif
  }

  ~LimitedRoomFolder() {
#ifdef _WIN32
    // The run's folder serves every case of the suite: each one starts empty.
    std::error_code ec;
    if (!path_.empty()) {
      for (const auto& entry :
           std::filesystem::directory_iterator(std::filesystem::u8path(path_), ec)) {
        std::filesystem::remove_all(entry.path(), ec);
      }
    }
#else
    if (limited_) ::setrlimit(RLIMIT_FSIZE, &old_limit_);
    if (old_handler_ != SIG_ERR) std::signal(SIGXFSZ, old_handler_);
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
#endif
  }
  LimitedRoomFolder(const LimitedRoomFolder&) = delete;
  LimitedRoomFolder& operator=(const LimitedRoomFolder&) = delete;

  // Empty when the folder is there; otherwise why it is not.
  const std::string& unavailable() const { return unavailable_; }
  const std::string& path() const { return path_; }
  // How the room is limited, for the test's messages.
  const std::string& how() const { return how_; }
  std::uint64_t room() const { return room_; }

  // Names in the folder other than the filler.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::u8path(path_), ec)) {
      const std::string name = entry.path().filename().u8string();
      if (name != kFiller) names.push_back(name);
    }
    return names;
  }

 private:
  static constexpr const char* kFiller = "filler";
  static constexpr std::uint64_t kPage = 4096;

  bool Fill(std::uint64_t bytes) const {
    if (bytes == 0) return true;
    std::ofstream out(std::filesystem::u8path(path_ + kPathSeparator + kFiller),
                      std::ios::binary | std::ios::trunc);
    const std::string block(static_cast<std::size_t>(bytes), 'f');
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
    out.close();
    return !out.fail();
  }

  std::uint64_t room_;
  std::string path_;
  std::string unavailable_;
  std::string how_;
#ifndef _WIN32
  ScratchFolder scratch_;
  bool mounted_ = false;
  bool limited_ = false;
  struct rlimit old_limit_ {};
  void (*old_handler_)(int) = SIG_ERR;
#endif
};

}  // namespace testing
}  // namespace platform
