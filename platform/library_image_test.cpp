/*
 * Builds PE and ELF headers in memory and checks the width image_width() reads from them, so no
 * real library is needed. Both builders feed one table of cases, beside raw strings for other
 * input. The last test goes through library_file_width() with paths that cannot be opened.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/library.h"

namespace platform {
namespace {

// A PE header: e_lfanew at 0x3C names the signature at `at`, the machine
// follows it.
std::string PeHeader(unsigned machine, unsigned at = 0x80, std::size_t size = 0x200) {
  std::string bytes(size, '\0');
  bytes[0] = 'M';
  bytes[1] = 'Z';
  // Low byte first: 0x3F0 is stored as F0 03, and the field's upper two bytes stay zero.
  bytes[0x3C] = static_cast<char>(at & 0xFF);
  bytes[0x3D] = static_cast<char>(at >> 8);
  // With `at` 0x1FC and size 0x200 the signature and machine would end at 0x202, so only e_lfanew
  // is written.
  if (at + 6 <= size) {
    bytes.replace(at, 4, std::string("PE\0\0", 4));
    bytes[at + 4] = static_cast<char>(machine & 0xFF);
    bytes[at + 5] = static_cast<char>(machine >> 8);
  }
  return bytes;
}

std::string ElfHeader(char elf_class) {
  // Split because the hex escape would otherwise take the E as another digit.
  return std::string(
             "\x7F"
             "ELF",
             4) +
         elf_class + "rest";
}

TEST(ImageWidthTest, ReadsTheWidthOfPeAndElfImages) {
  struct Case {
    const char* name;
    std::string bytes;
    int width;
  };
  const Case cases[] = {
      {"PE i386", PeHeader(0x014C), 32},
      {"PE x64", PeHeader(0x8664), 64},
      {"PE ARM64", PeHeader(0xAA64), 64},
      {"PE, signature late in the header", PeHeader(0x8664, 0x3F0, 0x400), 64},
      {"PE of an unknown machine", PeHeader(0x0200), 0},
      {"PE signature beyond the bytes", PeHeader(0x014C, 0x1FC), 0},
      {"e_lfanew far beyond the bytes", PeHeader(0x014C, 0xFFFF), 0},
      {"DOS header cut short", PeHeader(0x014C).substr(0, 0x3E), 0},
      {"MZ without a PE signature", std::string("MZ") + std::string(0x100, '\0'), 0},
      {"ELF32", ElfHeader(1), 32},
      {"ELF64", ElfHeader(2), 64},
      {"ELF of no class", ElfHeader(0), 0},
      {"ELF magic alone",
       std::string("\x7F"
                   "ELF",
                   4),
       0},
      {"a text file", "#!/bin/sh\necho hello\n", 0},
      {"nothing", "", 0},
  };
  // A failed row does not stop the rest; its name identifies it.
  for (const Case& c : cases) {
    EXPECT_EQ(image_width(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size()),
              c.width)
        << c.name;
  }
}

TEST(ImageWidthTest, AFileThatCannotBeReadHasNoWidth) {
  EXPECT_EQ(library_file_width("/no/such/library"), 0);
  EXPECT_EQ(library_file_width(""), 0);
}

}  // namespace
}  // namespace platform
