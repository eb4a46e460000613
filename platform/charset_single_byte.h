// What the converters need beyond charset.h to read the single-byte code
// pages alike on every target.
#pragma once

#include <cstdint>

namespace platform {

// The character a later edition of the code page's standard gave `byte`
// (ISO-8859-7's 0xA4, the euro sign), which older system tables lack; 0
// for every other byte.
char16_t code_page_added_character(std::uint32_t code_page, unsigned char byte);

}  // namespace platform
