// Wine's GetProcessHandleCount and GetGuiResources answer 0, so open handles
// are counted by probing handle values. Both Windows and Wine hand out the
// lowest free slot, so open handles sit at the bottom of the value range and a
// long run of invalid values means the rest is empty.
#include "platform/process_census.h"

#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

#include <vector>

namespace platform {
namespace testing {

namespace {

constexpr ULONG_PTR kHandleStep = 4;
constexpr ULONG_PTR kEmptyRunToStop = 4096;

std::size_t count_open_handles() {
  std::size_t open = 0;
  ULONG_PTR empty_run = 0;
  for (ULONG_PTR value = kHandleStep; empty_run < kEmptyRunToStop; value += kHandleStep) {
    DWORD flags = 0;
    if (::GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) {
      ++open;
      empty_run = 0;
    } else {
      ++empty_run;
    }
  }
  return open;
}

BOOL CALLBACK count_own_window(HWND window, LPARAM out) {
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  if (process == ::GetCurrentProcessId()) ++*reinterpret_cast<std::size_t*>(out);
  return TRUE;
}

std::size_t count_free_tls_slots() {
  std::vector<DWORD> taken;
  for (;;) {
    const DWORD index = ::TlsAlloc();
    if (index == TLS_OUT_OF_INDEXES) break;
    taken.push_back(index);
  }
  for (const DWORD index : taken) ::TlsFree(index);
  return taken.size();
}

}  // namespace

ProcessCensus take_process_census() {
  ProcessCensus census;
  census.open_handles = count_open_handles();
  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof memory;
  if (::GetProcessMemoryInfo(::GetCurrentProcess(), &memory, sizeof memory)) {
    census.pagefile_bytes = memory.PagefileUsage;
    census.peak_memory_bytes = memory.PeakPagefileUsage;
  }
  ::EnumWindows(count_own_window, reinterpret_cast<LPARAM>(&census.top_level_windows));
  census.free_tls_slots = count_free_tls_slots();
  return census;
}

}  // namespace testing
}  // namespace platform
