#include "platform/input_file.h"

#include "platform/win32/windows_text.h"

namespace platform {

std::ifstream open_input_file(const utf16_char* path) {
  std::ifstream stream;
  if (path == nullptr) {
    stream.setstate(std::ios::failbit);
    return stream;
  }
  // libstdc++ opens wide paths with _wfopen, which shares read and write
  // access (_SH_DENYNO); a folder fails to open there.
  stream.open(as_wide(path), std::ios::in | std::ios::binary);
  return stream;
}

}  // namespace platform
