// Windows only: a host runtime calls from several of its threads at once. Each
// path of a request, 8 threads x 200 calls started together; every call must
// give its own right result, and on the missing path its own box (caption of
// its thread, text of its locale and workflow).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "dictionary/text_fixture_test_util.h"
#include "launcher/host_test_util.h"
#include "platform/message_box_capture_test_util.h"
#include "platform/message_box_watch.h"
#include "platform/scratch_folder_test_util.h"

namespace {

namespace fs = std::filesystem;
using qarn::testing::CompanionScene;
using qarn::testing::LoadedLauncher;

constexpr int kThreads = 8;
constexpr int kCallsPerThread = 200;

// Runs `one_call(thread, call)` on kThreads threads released together; each
// returns an empty text or what went wrong. Gives the first failures.
std::vector<std::string> run_at_once(const std::function<std::string(int, int)>& one_call) {
  std::atomic<int> waiting{kThreads};
  std::vector<std::vector<std::string>> failures(kThreads);
  std::vector<std::thread> threads;
  const auto start = std::chrono::steady_clock::now();
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      --waiting;
      while (waiting.load() > 0) std::this_thread::yield();
      for (int call = 0; call < kCallsPerThread; ++call) {
        std::string failure = one_call(t, call);
        if (!failure.empty() && failures[static_cast<std::size_t>(t)].size() < 3) {
          failures[static_cast<std::size_t>(t)].push_back("thread " + std::to_string(t) + " call " +
                                                          std::to_string(call) + ": " + failure);
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::printf("%d threads x %d calls in %lld ms\n", kThreads, kCallsPerThread,
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now() - start)
                                         .count()));
  std::vector<std::string> all;
  for (const auto& f : failures) all.insert(all.end(), f.begin(), f.end());
  return all;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

class ConcurrentCallsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scene_.ready());
    ASSERT_TRUE(launcher_.ready());
  }
  void TearDown() override { EXPECT_TRUE(qarn::testing::remove_companion(scene_)); }
  CompanionScene scene_;
  LoadedLauncher launcher_;
};

// A copy of the library in a folder of its own, with a resource folder that
// holds some shipped locales and one whose dictionary lacks every message key
// (each lookup then hands out the engine's shared empty value). Kept apart
// from the resource folder beside the tests, which other tests list. The
// library pins itself, so its copy stays until the Wine session is removed.
class PrivateInstall {
 public:
  static constexpr const char* kNoKeys = "no_keys";
  PrivateInstall() {
    const std::string bin = qarn::testing::test_program_folder() + kSep;
    fs::copy_file(fs::u8path(qarn::testing::launcher_library_path()), fs::u8path(library()));
    for (const char* locale : {"en_US", "de_DE", "fr_FR"}) {
      fs::create_directories(fs::u8path(folder_ / "QLRes" + kSep + locale));
      fs::copy_file(fs::u8path(bin + "QLRes" + kSep + locale + kSep + "qarn_launcher.vdct"),
                    fs::u8path(folder_ / "QLRes" + kSep + locale + kSep + "qarn_launcher.vdct"));
    }
    fs::create_directories(fs::u8path(folder_ / "QLRes" + kSep + kNoKeys));
    platform::testing::ScratchFolder::write_file(
        folder_ / "QLRes" + kSep + kNoKeys + kSep + "qarn_launcher.vdct",
        varnel_private::testing::Utf16LeWithMark(u"\"$$$/qarn/provisioning/Other=other\"\r\n"));
  }
  std::string library() const {
    return folder_ / "Morvent_QARN_Launcher" + platform::kSharedLibrarySuffix;
  }

 private:
  static const char kSep;
  platform::testing::ScratchFolder folder_;
};

const char PrivateInstall::kSep = platform::kPathSeparator;

TEST_F(ConcurrentCallsTest, MissingInstallationEachThreadGetsItsOwnBox) {
  const PrivateInstall install;
  const LoadedLauncher launcher(install.library());
  ASSERT_TRUE(launcher.ready());
  struct Case {
    const char* locale;
    const char* workflow;
    std::string text;  // what one call alone shows
  };
  std::vector<Case> cases = {
      {"en_US", "First_Launch", ""},          // shipped dictionary
      {"de_DE", "Updater", ""},               // shipped, updater mode
      {PrivateInstall::kNoKeys, "EULA", ""},  // key absent: the missing-key text
      {"fr_FR", "MorventID", ""},
      {"zz_ZZ", "Subsequent_Launch", ""},  // no dictionary: built-in text
  };
  const platform::MessageBoxWatch::Stall stall = platform::testing::end_test_on_stalled_box();
  for (Case& c : cases) {
    std::vector<platform::ShownMessageBox> shown;
    {
      const platform::MessageBoxWatch watch(
          std::chrono::milliseconds(0),
          [&](const platform::ShownMessageBox& box) { shown.push_back(box); }, stall);
      ASSERT_EQ(
          launcher.call({{"AppRunningLocale", c.locale}, {"--appLocale=", c.locale}}, c.workflow),
          MORVENT_QARN_NOT_INSTALLED);
    }
    ASSERT_EQ(shown.size(), 1u) << c.locale;
    c.text = shown[0].text;
  }
  ASSERT_EQ(cases[2].text, "<<missing loc key>>");

  const std::vector<std::string> failures = run_at_once([&](int thread, int call) -> std::string {
    // One watch per call keeps the watch's own state out of the comparison.
    std::vector<platform::ShownMessageBox> shown;
    const platform::MessageBoxWatch watch(
        std::chrono::milliseconds(0),
        [&](const platform::ShownMessageBox& box) { shown.push_back(box); }, stall);
    if (!watch.active()) return "no watch";
    const Case& c = cases[static_cast<std::size_t>(thread + call) % cases.size()];
    const std::string caption = "Thread " + std::to_string(thread);
    const int result = launcher.call(
        {{"AppName", caption.c_str()}, {"AppRunningLocale", c.locale}, {"--appLocale=", c.locale}},
        c.workflow);
    if (result != MORVENT_QARN_NOT_INSTALLED) return "result " + std::to_string(result);
    if (shown.size() != 1) return std::to_string(shown.size()) + " boxes";
    if (shown[0].caption != caption) return "caption " + shown[0].caption;
    if (shown[0].text != c.text) return std::string(c.locale) + ": text " + shown[0].text;
    return std::string();
  });
  EXPECT_TRUE(failures.empty()) << joined(failures);
  EXPECT_TRUE(scene_.parameter_files().empty());
}

TEST_F(ConcurrentCallsTest, CompanionStartsInBothModes) {
  if (qarn::testing::wine_starts_are_unreliable())
    GTEST_SKIP() << "64-bit process starts under Wine";
  qarn::testing::install_companion(scene_, "qarn_quick_companion");
  const std::vector<std::string> failures = run_at_once([&](int thread, int call) -> std::string {
    const bool updater = (thread + call) % 2 == 0;
    const std::string code = std::to_string(thread) + "_" + std::to_string(call);
    const int result = updater ? launcher_.call({{"--appLEID=", code.c_str()}}, "Updater")
                               : launcher_.call({{"MorventCode", code.c_str()}}, "First_Launch");
    return result == MORVENT_QARN_STARTED ? std::string() : "result " + std::to_string(result);
  });
  EXPECT_TRUE(failures.empty()) << joined(failures);
  // Each product-applet companion got a file of its own and consumed it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!scene_.parameter_files().empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(scene_.parameter_files().empty()) << scene_.parameter_files().size() << " left";
}

// The product applet's file stays when the start fails (and a thread has only
// so many names for such files); the updater writes and deletes one each call.
TEST_F(ConcurrentCallsTest, UpdaterThatCannotStart) {
  fs::create_directories(fs::u8path(scene_.companion_path()));
  const std::vector<std::string> failures = run_at_once([&](int thread, int call) -> std::string {
    const std::string code = std::to_string(thread) + "_" + std::to_string(call);
    const int result = launcher_.call({{"--appLEID=", code.c_str()}}, "Updater");
    return result == MORVENT_QARN_START_FAILED ? std::string() : "result " + std::to_string(result);
  });
  EXPECT_TRUE(failures.empty()) << joined(failures);
  EXPECT_TRUE(scene_.parameter_files().empty());
}

}  // namespace
