// POSIX calls behind OutputFile.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/cleanup_slots.h"
#include "platform/output_file_calls.h"

namespace platform {
namespace system {
namespace {

// The temporary files that SIGINT, SIGTERM and SIGHUP remove.
CleanupSlots<char, 4096> cleanup_slots;

extern "C" void RemoveTemporariesAndStop(int signal_number) {
  cleanup_slots.RemoveArmed([](const char* path) { ::unlink(path); });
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

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

Creation create_exclusive(const char* path, std::FILE*& stream, FileIdentity& identity) {
  // O_EXCL with O_NOFOLLOW: a name that exists, a link included, is never
  // opened. Mode 0666 less the umask, as any new output file gets.
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return errno == EEXIST ? Creation::kNameTaken : Creation::kFailed;
  struct stat st {};
  stream = ::fstat(fd, &st) == 0 ? ::fdopen(fd, "wb") : nullptr;
  if (stream == nullptr) {
    ::close(fd);
    ::unlink(path);
    return Creation::kFailed;
  }
  identity.volume = static_cast<std::uint64_t>(st.st_dev);
  identity.file = static_cast<std::uint64_t>(st.st_ino);
  return Creation::kCreated;
}

bool close_to_disk(std::FILE* stream) {
  const bool ok = std::fflush(stream) == 0 && ::fsync(::fileno(stream)) == 0;
  return std::fclose(stream) == 0 && ok;
}

bool replace_file(const char* from, const char* to) {
  if (::rename(from, to) != 0) return false;
  // The new name reaches the disk too.
  const int folder = ::open(FolderOf(to).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return true;
}

bool identity_of(const char* path, FileIdentity& identity) {
  struct stat st {};
  if (::lstat(path, &st) != 0) return false;
  identity.volume = static_cast<std::uint64_t>(st.st_dev);
  identity.file = static_cast<std::uint64_t>(st.st_ino);
  return true;
}

void remove_output(const char* path) noexcept { ::unlink(path); }

int arm_interruption_cleanup(const char* path) {
  static std::once_flag installed;
  std::call_once(installed, InstallCleanupHandlers);
  return cleanup_slots.Arm(path, std::strlen(path));
}

void disarm_interruption_cleanup(int slot) noexcept { cleanup_slots.Disarm(slot); }

}  // namespace system
}  // namespace platform
