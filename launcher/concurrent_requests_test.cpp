// Requests from many threads at once, as a host runtime makes them: every
// call must give its own right result and text. Run under ThreadSanitizer by
// the native-tsan preset.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "dictionary/text_fixture_test_util.h"
#include "launcher/companion_scene_test_util.h"
#include "launcher/request_flow.h"
#include "launcher/test_locale_test_util.h"
#include "platform/paths.h"
#include "platform/scratch_folder_test_util.h"
#include "platform/thread.h"

namespace qarn {
namespace {

using platform::testing::ScratchFolder;

#if !defined(_WIN32)
constexpr int kThreads = 8;
constexpr int kCallsPerThread = 200;

// The POSIX message box returns at once and logs what it showed; under Wine
// the real boxes are dismissed by a hook in the host tests.
TEST(ConcurrentRequestsTest, MissingCompanionFromManyThreadsAtOnce) {
  testing::CompanionScene scene;
  ASSERT_TRUE(scene.ready());
  // Only the Default text: half of the calls look up a key that is absent.
  testing::TestLocale locale;
  locale.write(
      varnel_private::testing::Utf16LeWithMark(u"\"$$$/qarn/provisioning/Default=gone\"\r\n"));
  ScratchFolder scratch;
  const std::string log = scratch / "messages.log";
  platform::testing::ScopedEnvironment log_env("QARN_MESSAGE_LOG", log.c_str());

  std::vector<int> wrong(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const std::string caption = "thread " + std::to_string(t);
      const NameValuePair parameters[] = {{"AppName", caption.c_str()},
                                          {"AppRunningLocale", locale.name().c_str()},
                                          {nullptr, nullptr}};
      for (int i = 0; i < kCallsPerThread; ++i) {
        // A key the dictionary lacks, and one it holds, in turn.
        const char* workflow = i % 2 == 0 ? "First_Launch" : "Other";
        if (run_launch_request(parameters, nullptr, workflow) != MORVENT_QARN_NOT_INSTALLED) {
          ++wrong[static_cast<std::size_t>(t)];
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[static_cast<std::size_t>(t)], 0) << t;

  // Every box was shown once, with its thread's caption and its key's text.
  std::ifstream in(std::filesystem::u8path(log), std::ios::binary);
  std::vector<int> absent(kThreads, 0), present(kThreads, 0);
  std::string owner, caption, text;
  int records = 0;
  while (std::getline(in, owner) && std::getline(in, caption) && std::getline(in, text)) {
    ++records;
    const std::string prefix = "caption: thread ";
    ASSERT_EQ(caption.compare(0, prefix.size(), prefix), 0) << caption;
    const auto t = static_cast<std::size_t>(std::stoi(caption.substr(prefix.size())));
    ASSERT_LT(t, present.size());
    if (text == "text: <<missing loc key>>") {
      ++absent[t];
    } else if (text == "text: gone") {
      ++present[t];
    } else {
      ADD_FAILURE() << text;
    }
  }
  EXPECT_EQ(records, kThreads * kCallsPerThread);
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(absent[static_cast<std::size_t>(t)], kCallsPerThread / 2) << t;
    EXPECT_EQ(present[static_cast<std::size_t>(t)], kCallsPerThread / 2) << t;
  }
  EXPECT_TRUE(scene.parameter_files().empty());
}
#endif

}  // namespace
}  // namespace qarn
