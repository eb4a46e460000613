#include "platform/named_pipe.h"

namespace platform {
namespace testing {

// Windows pipes live under \\.\pipe\, never at a path of a folder.
bool make_fifo(const char*) { return false; }

}  // namespace testing
}  // namespace platform
