/*
 * Identifies the calling thread by its kernel thread id, through a direct system call.
 */
#include "platform/thread.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

std::uint32_t current_thread_id() noexcept {
  return static_cast<std::uint32_t>(::syscall(SYS_gettid));
}

}  // namespace platform
