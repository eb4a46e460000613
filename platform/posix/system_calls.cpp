// POSIX stand-ins for the Windows folders and file calls. The special folders
// come from environment variables (see README); paths are UTF-8 on disk.
#include "platform/system_calls.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/paths.h"

namespace platform {

const char kPathSeparator = '/';
const char* const kExecutableSuffix = "";
const char* const kTempFolderVariable = "TMPDIR";

namespace system {
namespace {

Utf8Text copy_of(const std::string& text) {
  Utf8Text out(static_cast<char*>(allocate_zeroed(text.size() + 1, 1)));
  std::memcpy(out.get(), text.c_str(), text.size());
  return out;
}

// mkdir -p: the shell's create flag makes every missing level.
bool make_path(const std::string& path) {
  if (path.empty()) return false;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const std::size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !make_path(path.substr(0, slash))) return false;
  return ::mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

std::string env_or(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : fallback;
}

}  // namespace

Utf8Text folder_path(int folder_id) {
  // An empty variable stands for a folder the system cannot give.
  const std::string common = env_or("QARN_COMMON_FILES", "/opt/common-files");
  std::string folder;
  switch (folder_id) {
    case kFolderProgramFilesCommon:
      folder = common;
      break;
    case kFolderProgramFilesCommonX86:
      folder = env_or("QARN_COMMON_FILES_X86", common);
      break;
    case kFolderCommonAppData:
      folder = env_or("QARN_COMMON_APPDATA", "/var/lib");
      break;
    default:
      return nullptr;
  }
  if (!make_path(folder)) return nullptr;
  return copy_of(folder);
}

Utf8Text temp_path() {
  // Like GetTempPathW: the folder always ends with one separator added when missing.
  std::string folder = env_or("TMPDIR", "");
  if (folder.empty()) folder = "/tmp";
  if (folder.back() != '/') folder.push_back('/');
  return copy_of(folder);
}

Utf8Text module_path() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&module_path), &info) != 0 && info.dli_fname != nullptr &&
      info.dli_fname[0] == '/') {
    return copy_of(info.dli_fname);
  }
  // The host executable instead.
  std::string buffer(256, '\0');
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return nullptr;
    if (static_cast<std::size_t>(n) < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(n));
      return copy_of(buffer);
    }
    buffer.resize(buffer.size() * 2);
  }
}

bool exists(const char* path) {
  struct stat st {};
  return ::stat(path, &st) == 0;
}

bool is_regular_file(const char* path) {
  struct stat st {};
  return ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

int make_directory(const char* path) { return ::mkdir(path, 0777); }

std::FILE* open_shared(const char* path, bool exclusive) {
  // POSIX has no share modes: every open is shared.
  if (!exclusive) return std::fopen(path, "w+b");
  // The owner's alone from the start, whatever the umask: a new file in a
  // shared folder such as /tmp holds the caller's texts. Like a file in a
  // Windows user's own temp folder.
  const int fd = ::open(path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, "w+b");
  if (f == nullptr) {
    // Created just now by this call (O_EXCL): nothing may stay behind.
    ::close(fd);
    ::unlink(path);
  }
  return f;
}

bool remove_file(const char* path) noexcept { return ::unlink(path) == 0; }

}  // namespace system

bool set_environment_variable(const char* name, const char* value) {
  if (value == nullptr) return ::unsetenv(name) == 0;
  return ::setenv(name, value, 1) == 0;
}

}  // namespace platform
