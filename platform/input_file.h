// Binary input file streams opened by UTF-16 path.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

#include "platform/text.h"

namespace platform {

// Opens `path` for reading in binary mode, with no sharing restriction: other
// programs may still open, read and write the file while the stream is open.
// A path that cannot be opened, a folder, or null gives a stream in its
// failed state that delivers no bytes; never an error.
std::ifstream open_input_file(const utf16_char* path);

enum class OpenFailure : std::uint8_t {
  kNone,          // the path opens for reading
  kNotFound,      // no such file, or a folder on the way is missing
  kFolder,        // the path names a folder
  kAccessDenied,  // the system refuses access
  kOther,         // any other reason: see the system's text
};

struct OpenFailureReason {
  OpenFailure failure = OpenFailure::kNone;
  std::string system_text;  // the system's own words for it (UTF-8), empty for kNone
};

// Why open_input_file(path) gives a failed stream, asked of the system again
// by opening the path the same way; kNone when it opens now. Null gives
// kNotFound.
OpenFailureReason input_file_failure(const utf16_char* path);

}  // namespace platform
