// Binary input file streams opened by UTF-16 path.
#pragma once

#include <fstream>

#include "platform/text.h"

namespace platform {

// Opens `path` for reading in binary mode, with no sharing restriction: other
// programs may still open, read and write the file while the stream is open.
// A path that cannot be opened, a folder, or null gives a stream in its
// failed state that delivers no bytes; never an error.
std::ifstream open_input_file(const utf16_char* path);

}  // namespace platform
