// Stack protection's guard in every Windows image (stack_guard.cpp).
#pragma once

#include <cstdint>

namespace platform {

// The guard's value in the image file; start-up replaces it with one from the
// system's random source.
inline constexpr std::uintptr_t kUnseededStackGuard =
    static_cast<std::uintptr_t>(0x2f8b6a3d5c71e94bULL);

}  // namespace platform

extern "C" {
extern std::uintptr_t __stack_chk_guard;
// Called by protected code that finds its frame's copy of the guard changed.
[[noreturn]] void __stack_chk_fail();
}
