// Windows only, in a process of its own (the library must not be loaded
// already): loading the library leaves the host's own vectored exception
// handlers in charge. A host that names its threads for a debugger (the
// thread-naming exception) and counts them in a first-in-line handler still
// sees every one after the load, on its old threads and on new ones.
#include <gtest/gtest.h>

#include <thread>

#include "launcher/host_test_util.h"
#include "platform/thread_name_exceptions.h"

namespace {

using platform::testing::raise_thread_name_exception;
using platform::testing::ThreadNameExceptionCounter;
using qarn::testing::LoadedLauncher;

TEST(ThreadNamingTest, HostHandlerSeesThreadNamesBeforeAndAfterTheLoad) {
  const ThreadNameExceptionCounter counter;
  ASSERT_TRUE(counter.installed());
  raise_thread_name_exception("before the load");
  ASSERT_EQ(counter.seen(), 1);

  const LoadedLauncher launcher;
  ASSERT_TRUE(launcher.ready());
  raise_thread_name_exception("after the load");
  EXPECT_EQ(counter.seen(), 2);
  std::thread([] { raise_thread_name_exception("a thread started after the load"); }).join();
  EXPECT_EQ(counter.seen(), 3);
}

}  // namespace
