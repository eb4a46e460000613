// Tests only: what the calling process holds of the system's resources, so
// that a test can see that many calls into the library leave nothing behind.
#pragma once

#include <cstddef>

namespace platform {
namespace testing {

struct ProcessCensus {
  // Open kernel handles (POSIX: open file descriptors).
  std::size_t open_handles = 0;
  // Committed private memory, PagefileUsage (POSIX: the data segment).
  std::size_t pagefile_bytes = 0;
  // The most memory the process has held so far: PeakPagefileUsage (POSIX:
  // the peak resident set).
  std::size_t peak_memory_bytes = 0;
  // Top-level windows that belong to this process (none on POSIX).
  std::size_t top_level_windows = 0;
  // Thread-local storage indexes a new TlsAlloc could still get (POSIX:
  // thread-specific data keys).
  std::size_t free_tls_slots = 0;
};

ProcessCensus take_process_census();

}  // namespace testing
}  // namespace platform
