#include "platform/output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace platform {
namespace {

// The temporary files that an interruption removes. A signal handler may
// only call async-signal-safe functions, so each path waits in a fixed
// buffer, and a slot is claimed and released with lock-free atomics.
constexpr int kCleanupSlots = 8;
constexpr std::size_t kCleanupPathBytes = 4096;
enum SlotState : int { kFree = 0, kFilling = 1, kArmed = 2 };

struct CleanupSlot {
  std::atomic<int> state{kFree};
  char path[kCleanupPathBytes];
};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the slots");

CleanupSlot cleanup_slots[kCleanupSlots];

extern "C" void RemoveTemporariesAndStop(int signal_number) {
  for (CleanupSlot& slot : cleanup_slots) {
    if (slot.state.load() == kArmed) ::unlink(slot.path);
  }
  // The default action, as if this handler had never been there.
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

void InstallCleanupHandlers() {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old {};
    if (::sigaction(signal_number, nullptr, &old) != 0) continue;
    // A signal the program ignores (nohup) or handles itself stays so.
    if ((old.sa_flags & SA_SIGINFO) != 0 || old.sa_handler != SIG_DFL) continue;
    struct sigaction action {};
    action.sa_handler = RemoveTemporariesAndStop;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal_number, &action, nullptr);
  }
}

int ArmCleanup(const std::string& path) {
  if (path.size() >= kCleanupPathBytes) return -1;
  static std::once_flag installed;
  std::call_once(installed, InstallCleanupHandlers);
  for (int i = 0; i < kCleanupSlots; ++i) {
    int expected = kFree;
    if (cleanup_slots[i].state.compare_exchange_strong(expected, kFilling)) {
      std::memcpy(cleanup_slots[i].path, path.c_str(), path.size() + 1);
      cleanup_slots[i].state.store(kArmed);
      return i;
    }
  }
  return -1;
}

void DisarmCleanup(int slot) noexcept {
  if (slot >= 0) cleanup_slots[slot].state.store(kFree);
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool OutputFile::Create() {
  // O_EXCL with O_NOFOLLOW: a name that exists, a link included, is never
  // opened. Mode 0666 less the umask, as any new output file gets.
  const int fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        0666);
  if (fd < 0) return errno == EEXIST;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    ::unlink(temporary_.c_str());
    return false;
  }
  identity_.volume = static_cast<std::uint64_t>(st.st_dev);
  identity_.file = static_cast<std::uint64_t>(st.st_ino);
  stream_ = ::fdopen(fd, "wb");
  if (stream_ == nullptr) {
    ::close(fd);
    ::unlink(temporary_.c_str());
    return false;
  }
  cleanup_slot_ = ArmCleanup(temporary_);
  return false;
}

void OutputFile::Remove() noexcept {
  if (stream_ != nullptr) {
    std::fclose(stream_);
    stream_ = nullptr;
  }
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  DisarmCleanup(cleanup_slot_);
  cleanup_slot_ = -1;
}

bool OutputFile::Close() {
  if (stream_ == nullptr) return false;
  bool ok = std::fflush(stream_) == 0 && ::fsync(::fileno(stream_)) == 0;
  ok = std::fclose(stream_) == 0 && ok;
  stream_ = nullptr;
  written_ = written_ && ok;
  return ok;
}

OutputFile::Outcome OutputFile::Replace() {
  if (temporary_.empty() || replaced_) return Outcome::kFailed;
  if (stream_ != nullptr && !Close()) return Outcome::kFailed;
  if (!written_) return Outcome::kFailed;
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) return Outcome::kFailed;
  replaced_ = true;
  DisarmCleanup(cleanup_slot_);
  cleanup_slot_ = -1;
  // The new name reaches the disk too.
  const int folder = ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return StillInPlace() ? Outcome::kReplaced : Outcome::kReplacedMeanwhile;
}

bool OutputFile::StillInPlace() const {
  struct stat st {};
  return replaced_ && ::lstat(target_.c_str(), &st) == 0 &&
         static_cast<std::uint64_t>(st.st_dev) == identity_.volume &&
         static_cast<std::uint64_t>(st.st_ino) == identity_.file;
}

}  // namespace platform
