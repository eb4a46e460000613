#include "platform/win32/stack_guard.h"

#include <gtest/gtest.h>

namespace {

TEST(StackGuardTest, SeededAtStartUp) {
  EXPECT_NE(__stack_chk_guard, platform::kUnseededStackGuard);
}

// A smashed stack ends the process at once, as Windows' own stack cookie
// checks do, whatever handlers the host has.
TEST(StackGuardDeathTest, FailureEndsTheProcessAsAStackBufferOverrun) {
  constexpr unsigned kStackBufferOverrun = 0xC0000409u;  // STATUS_STACK_BUFFER_OVERRUN
  EXPECT_EXIT(__stack_chk_fail(), ::testing::ExitedWithCode(static_cast<int>(kStackBufferOverrun)),
              "");
}

}  // namespace
