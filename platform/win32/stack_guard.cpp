// Stack protection's guard value and failure routine for every Windows image
// (the code is built with -fstack-protector-strong). libssp's versions would
// acquire a cryptographic provider each time the DLL loads, which costs a
// host several milliseconds per LoadLibrary; the system's random source
// (RtlGenRandom) gives the same unpredictability for the price of one call.
#include "platform/win32/stack_guard.h"

#include <windows.h>
// windows.h first: ntsecapi.h needs its types.
#include <ntsecapi.h>

extern "C" {

// Replaced at start-up, before any protected frame is live; the initial value
// only matters if the system's source fails.
std::uintptr_t __stack_chk_guard = platform::kUnseededStackGuard;

// A smashed stack ends the process at once, past any exception handler of the
// host (what Windows does for its own stack cookies: __fastfail with
// FAST_FAIL_STACK_COOKIE_CHECK_FAILURE).
[[noreturn]] void __stack_chk_fail() {
  __asm__ volatile("int $0x29" : : "c"(2u));
  __builtin_unreachable();
}

}  // extern "C"

namespace {

// The C runtime's start-up calls this before the image's other constructors
// and before DllMain or main; nothing protected is on the stack yet, so the
// guard may change here.
__attribute__((constructor(101), no_stack_protector)) void seed_stack_guard() {
  std::uintptr_t seed = 0;
  if (!::RtlGenRandom(&seed, sizeof seed)) {
    // Unreachable in practice; still better than a constant known to all.
    LARGE_INTEGER counter{};
    ::QueryPerformanceCounter(&counter);
    seed = static_cast<std::uintptr_t>(counter.QuadPart) ^
           (static_cast<std::uintptr_t>(::GetCurrentProcessId()) << 16) ^
           reinterpret_cast<std::uintptr_t>(&seed);
  }
  __stack_chk_guard ^= seed;
}

}  // namespace
