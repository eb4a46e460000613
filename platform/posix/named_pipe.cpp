/*
 * Makes a FIFO that only its owner may read and write; a null path or a taken name gives false.
 */
#include "platform/named_pipe.h"

#include <sys/stat.h>

namespace platform {
namespace testing {

bool make_fifo(const char* path) { return path != nullptr && ::mkfifo(path, 0600) == 0; }

}  // namespace testing
}  // namespace platform
