// What kind of image a library file holds, so that a load refused for being
// of the other width can say so instead of the system's generic words.
#include <cstdint>

#include "platform/input_file.h"
#include "platform/library.h"
#include "platform/text.h"

namespace platform {
namespace {

std::uint32_t little_endian(const unsigned char* at, int bytes) noexcept {
  std::uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | at[i];
  return value;
}

}  // namespace

int image_width(const unsigned char* header, std::size_t size) noexcept {
  // ELF: the class byte follows the magic.
  if (size >= 5 && header[0] == 0x7F && header[1] == 'E' && header[2] == 'L' && header[3] == 'F') {
    return header[4] == 1 ? 32 : header[4] == 2 ? 64 : 0;
  }
  // PE: the DOS header's e_lfanew names the "PE\0\0" signature, followed by
  // the COFF header whose first field is the machine.
  if (size < 0x40 || header[0] != 'M' || header[1] != 'Z') return 0;
  const std::uint32_t pe = little_endian(header + 0x3C, 4);
  if (pe > size || size - pe < 6) return 0;
  if (header[pe] != 'P' || header[pe + 1] != 'E' || header[pe + 2] != 0 || header[pe + 3] != 0) {
    return 0;
  }
  switch (little_endian(header + pe + 4, 2)) {
    case 0x014C:  // i386
    case 0x01C4:  // ARMv7 Thumb-2
      return 32;
    case 0x8664:  // x64
    case 0xAA64:  // ARM64
      return 64;
    default:
      return 0;
  }
}

int library_file_width(const std::string& path) {
  const Utf16Text wide = utf8_to_utf16(path.c_str());
  if (!wide) return 0;
  InputFile file(wide.get());
  if (!file.is_open()) return 0;
  // The PE signature sits within the first kilobyte in every linker's output.
  unsigned char header[1024];
  std::size_t filled = 0;
  while (filled < sizeof header) {
    const std::int64_t got = file.Read(header + filled, sizeof header - filled);
    if (got <= 0) break;
    filled += static_cast<std::size_t>(got);
  }
  return image_width(header, filled);
}

}  // namespace platform
