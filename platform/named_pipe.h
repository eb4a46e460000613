// Tests only: a FIFO (named pipe) in the file system, where a test needs one
// at the place of a file.
#pragma once

namespace platform {
namespace testing {

// Makes a FIFO at `path`; false where the system keeps its pipes apart from
// files (Windows) or the FIFO cannot be made.
bool make_fifo(const char* path);

}  // namespace testing
}  // namespace platform
