// The POSIX stand-in: descriptors from /proc/self/fd, the data segment from
// /proc/self/statm, no windows, and the thread-specific data keys left.
#include "platform/process_census.h"

#include <dirent.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <vector>

namespace platform {
namespace testing {

namespace {

// Counts the entries of the descriptor listing, or gives 0 when the folder cannot be opened.
std::size_t count_open_descriptors() {
  DIR* folder = ::opendir("/proc/self/fd");
  if (folder == nullptr) return 0;
  std::size_t open = 0;
  while (const dirent* entry = ::readdir(folder)) {
    if (entry->d_name[0] != '.') ++open;
  }
  ::closedir(folder);
  // The listing sees the descriptor that opendir holds, so four entries found mean three were open
  // before.
  return open > 0 ? open - 1 : 0;  // the listing's own descriptor
}

std::size_t data_segment_bytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t size = 0, resident = 0, shared = 0, text = 0, library = 0, data = 0;
  // The fields count pages and the data segment is the sixth, so the five before it must be read
  // first.
  if (!(statm >> size >> resident >> shared >> text >> library >> data)) return 0;
  return data * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// Creates keys until the system refuses one, then deletes them all; the number created is what was
// free. While it runs, other threads may find no key left.
std::size_t count_free_keys() {
  std::vector<pthread_key_t> taken;
  pthread_key_t key;
  while (::pthread_key_create(&key, nullptr) == 0) taken.push_back(key);
  for (const pthread_key_t k : taken) ::pthread_key_delete(k);
  return taken.size();
}

}  // namespace

// Figures that cannot be read stay 0, as does the window count, which is not set here.
ProcessCensus take_process_census() {
  ProcessCensus census;
  census.open_handles = count_open_descriptors();
  census.pagefile_bytes = data_segment_bytes();
  struct rusage usage {};
  if (::getrusage(RUSAGE_SELF, &usage) == 0 && usage.ru_maxrss > 0) {
    census.peak_memory_bytes = static_cast<std::size_t>(usage.ru_maxrss) * 1024;  // in KiB
  }
  census.free_tls_slots = count_free_keys();
  return census;
}

}  // namespace testing
}  // namespace platform
