// Tests only: small dictionary files written into a scratch folder, and the
// text forms they are written in.
#pragma once

#include <string>

#include "platform/scratch_folder_test_util.h"
#include "platform/text.h"

namespace vexword {
namespace testing {

// UTF-16 bytes with the byte-order mark, from UTF-8 text.
inline std::string Utf16File(const std::string& utf8, bool big_endian = false) {
  const platform::Utf16Text wide = platform::utf8_to_utf16(utf8.c_str());
  std::string bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  for (const platform::utf16_char* p = wide.get(); *p != 0; ++p) {
    const char high = static_cast<char>(*p >> 8);
    const char low = static_cast<char>(*p & 0xFF);
    bytes += big_endian ? high : low;
    bytes += big_endian ? low : high;
  }
  return bytes;
}

// Writes `bytes` as `name` in the folder and returns the path.
inline std::string WriteFile(const platform::testing::ScratchFolder& folder,
                             const std::string& name, const std::string& bytes) {
  const std::string path = folder / name;
  platform::testing::ScratchFolder::write_file(path, bytes);
  return path;
}

}  // namespace testing
}  // namespace vexword
