#include "platform/input_file.h"

#include <sys/stat.h>

#include <string>

namespace platform {

std::ifstream open_input_file(const utf16_char* path) {
  std::ifstream stream;
  Utf8Text narrow = path != nullptr ? utf16_to_utf8(path) : nullptr;
  struct stat st {};
  // POSIX opens a folder for reading; Windows refuses it. Refuse it here too
  // so that both targets hand the loader the same failed stream.
  if (!narrow || (::stat(narrow.get(), &st) == 0 && S_ISDIR(st.st_mode))) {
    stream.setstate(std::ios::failbit);
    return stream;
  }
  stream.open(narrow.get(), std::ios::in | std::ios::binary);
  return stream;
}

}  // namespace platform
