// UTF-8 and UTF-16 transcoding with the replacement rules of the Windows
// converters (flags 0): ill-formed input becomes U+FFFD, never an error.
// Portable code; the POSIX side of the platform layer is built on it.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Each maximal ill-formed subsequence becomes one U+FFFD.
std::u16string utf8_to_utf16_replacing(std::string_view utf8);

// Each unpaired surrogate becomes U+FFFD.
std::string utf16_to_utf8_replacing(std::u16string_view utf16);

}  // namespace platform
