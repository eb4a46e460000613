// POSIX calls behind OutputFile.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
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

namespace {

// The stream over `fd` and a second descriptor that keeps the file once the
// stream is closed; false (and `fd` closed) when either cannot be had.
bool OpenStream(int fd, TemporaryFile& file) {
  struct stat st {};
  const int kept = ::fstat(fd, &st) == 0 ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
  std::FILE* stream = kept >= 0 ? ::fdopen(fd, "wb") : nullptr;
  if (stream == nullptr) {
    if (kept >= 0) ::close(kept);
    ::close(fd);
    return false;
  }
  file.stream = stream;
  file.kept = kept;
  file.identity.volume = static_cast<std::uint64_t>(st.st_dev);
  file.identity.file = static_cast<std::uint64_t>(st.st_ino);
  return true;
}

// The process's umask, read without changing it (umask() would, for a moment
// that other threads could see); -1 when the system does not say.
int ProcessUmask() {
  const int status = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (status < 0) return -1;
  char text[4096];
  const ssize_t got = ::read(status, text, sizeof text - 1);
  ::close(status);
  if (got <= 0) return -1;
  text[got] = '\0';
  const char* line = std::strstr(text, "\nUmask:");
  if (line == nullptr) return -1;
  return static_cast<int>(std::strtol(line + 7, nullptr, 8));
}

// What the kernel calls an open descriptor's file, which opens it again and
// which linkat can give a name.
std::string DescriptorPath(std::intptr_t fd) { return "/proc/self/fd/" + std::to_string(fd); }

}  // namespace

Creation create_unnamed(const std::string& target, TemporaryFile& file, std::string& read_path) {
#ifdef O_TMPFILE
  // Without O_EXCL, so that linkat may name it later. Mode 0666 less the
  // umask, as any new output file gets.
  const int fd = ::open(FolderOf(target).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  if (fd < 0) {
    // No such flag, or a file system without unnamed files.
    return errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL ? Creation::kUnsupported
                                                                     : Creation::kFailed;
  }
  if (!OpenStream(fd, file)) return Creation::kFailed;
  // Kernels before 6.0 leave the umask out of an unnamed file's mode on file
  // systems without ACLs: apply it here.
  const int mask = ProcessUmask();
  if (mask >= 0) ::fchmod(static_cast<int>(file.kept), 0666 & ~static_cast<mode_t>(mask));
  read_path = DescriptorPath(file.kept);
  // Without /proc the file can neither be read back nor named.
  if (::access(read_path.c_str(), F_OK) != 0) {
    close_temporary(file);
    read_path.clear();
    return Creation::kUnsupported;
  }
  return Creation::kCreated;
#else
  (void)target;
  (void)file;
  (void)read_path;
  return Creation::kUnsupported;
#endif
}

Creation create_exclusive(const char* path, TemporaryFile& file) {
  // O_EXCL with O_NOFOLLOW: a name that exists, a link included, is never
  // opened. Mode 0666 less the umask, as any new output file gets.
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return errno == EEXIST ? Creation::kNameTaken : Creation::kFailed;
  if (!OpenStream(fd, file)) {
    ::unlink(path);
    return Creation::kFailed;
  }
  return Creation::kCreated;
}

bool close_to_disk(TemporaryFile& file) {
  std::FILE* stream = file.stream;
  file.stream = nullptr;
  const bool ok = std::fflush(stream) == 0 && ::fsync(::fileno(stream)) == 0;
  return std::fclose(stream) == 0 && ok;
}

Creation give_name(const TemporaryFile& file, const char* path) {
  const std::string descriptor = DescriptorPath(file.kept);
  if (::linkat(AT_FDCWD, descriptor.c_str(), AT_FDCWD, path, AT_SYMLINK_FOLLOW) == 0) {
    return Creation::kCreated;
  }
  return errno == EEXIST ? Creation::kNameTaken : Creation::kFailed;
}

void take_mode_of(const TemporaryFile& file, const char* target) {
  struct stat st {};
  // Only a regular file's (a link in the target's place is replaced, not
  // followed), and only its permission bits: no set-id bit moves to a file
  // this program made.
  if (::lstat(target, &st) == 0 && S_ISREG(st.st_mode) && file.kept != kNoHandle) {
    ::fchmod(static_cast<int>(file.kept), st.st_mode & 0777);
  }
}

void close_temporary(TemporaryFile& file) noexcept {
  if (file.stream != nullptr) std::fclose(file.stream);
  file.stream = nullptr;
  if (file.kept != kNoHandle) ::close(static_cast<int>(file.kept));
  file.kept = kNoHandle;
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
