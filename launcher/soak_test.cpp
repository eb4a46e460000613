// Windows only, in a process of its own: many calls in each mode, one after
// the other, leave the host process and the temp folder as the first call left
// them (open handles, committed memory, top-level windows, files).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "launcher/host_test_util.h"
#include "platform/message_box_capture_test_util.h"
#include "platform/message_box_watch.h"
#include "platform/process_census.h"

namespace {

namespace fs = std::filesystem;
using platform::testing::ProcessCensus;
using platform::testing::take_process_census;
using qarn::testing::CompanionScene;
using qarn::testing::LoadedLauncher;

constexpr int kCalls = 1000;
// The host's heap commits a page now and then (0 to 16 KB over the 1,000 calls
// under Wine); a leak of a parameter set or a dictionary per call is far above.
constexpr std::size_t kMemorySlack = 64 * 1024;

struct Footprint {
  ProcessCensus census;
  std::vector<std::string> temp_files;
};

class SoakTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scene_.ready());
    ASSERT_TRUE(launcher_.ready());
    // The test's own first wait and census set up the thread runtime's and the
    // file system's per-thread state (about 9 handles and 0.5 MB under Wine):
    // done before the first call, so that it does not count as the library's.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    (void)footprint();
  }
  void TearDown() override { EXPECT_TRUE(qarn::testing::remove_companion(scene_)); }

  Footprint footprint() const {
    Footprint f;
    f.census = take_process_census();
    for (const auto& entry : fs::directory_iterator(fs::u8path(scene_.temp_folder()))) {
      f.temp_files.push_back(entry.path().filename().u8string());
    }
    std::sort(f.temp_files.begin(), f.temp_files.end());
    return f;
  }

  // Runs `one_call` kCalls times and compares the footprint after the last
  // call with the one after the first.
  void soak(const std::function<void(int)>& one_call) {
    const auto start = std::chrono::steady_clock::now();
    one_call(1);
    if (HasFatalFailure()) return;
    const Footprint first = footprint();
    for (int call = 2; call <= kCalls && !HasFatalFailure(); ++call) one_call(call);
    if (HasFatalFailure()) return;
    const Footprint last = footprint();
    EXPECT_EQ(last.census.open_handles, first.census.open_handles);
    EXPECT_EQ(last.census.top_level_windows, first.census.top_level_windows);
    EXPECT_LE(last.census.pagefile_bytes, first.census.pagefile_bytes + kMemorySlack)
        << "first " << first.census.pagefile_bytes;
    EXPECT_EQ(last.temp_files, first.temp_files);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    std::printf(
        "%d calls in %lld ms; handles %zu -> %zu, pagefile %zu -> %zu, windows %zu -> %zu\n",
        kCalls, static_cast<long long>(ms), first.census.open_handles, last.census.open_handles,
        first.census.pagefile_bytes, last.census.pagefile_bytes, first.census.top_level_windows,
        last.census.top_level_windows);
  }

  // Each start's companion removes its marker "awaiting-<token>" (after the
  // parameters file it was given). Every kPace-th call waits for the markers
  // of the calls since the last wait: a few companions run beside the next
  // calls, no pile of them builds up, and the first and the last call find
  // every earlier companion done.
  static constexpr int kPace = 8;
  std::string marker(int call) const {
    return scene_.core_folder() + platform::kPathSeparator + "awaiting-soak" + std::to_string(call);
  }
  // `start` calls the library with the product code or identifier `token`.
  void expect_companion_start(int call, const std::function<int(const char*)>& start) {
    const std::string token = "soak" + std::to_string(call);
    std::ofstream(fs::u8path(marker(call))).put('1');
    ASSERT_EQ(start(token.c_str()), MORVENT_QARN_STARTED) << "call " << call;
    if (call != 1 && call % kPace != 0 && call != kCalls) return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (int earlier = call; earlier > 0 && earlier > call - kPace; --earlier) {
      while (platform::path_exists(marker(earlier).c_str())) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "companion of call " << earlier;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    }
  }

  CompanionScene scene_;
  LoadedLauncher launcher_;
};

TEST_F(SoakTest, ProductAppletWithACompanionThatExitsAtOnce) {
  if (qarn::testing::wine_starts_are_unreliable())
    GTEST_SKIP() << "64-bit process starts under Wine";
  qarn::testing::install_companion(scene_, "qarn_quick_companion");
  soak([this](int call) {
    expect_companion_start(call, [this](const char* code) {
      return launcher_.call({{"MorventCode", code}, {"AppName", "Soak"}}, "First_Launch");
    });
  });
}

TEST_F(SoakTest, Updater) {
  if (qarn::testing::wine_starts_are_unreliable())
    GTEST_SKIP() << "64-bit process starts under Wine";
  qarn::testing::install_companion(scene_, "qarn_quick_companion");
  soak([this](int call) {
    expect_companion_start(call, [this](const char* id) {
      return launcher_.call({{"--appLocale=", "de_DE"}, {"--appLEID=", id}}, "Updater");
    });
  });
}

TEST_F(SoakTest, MissingInstallationWithTheBoxDismissed) {
  int shown = 0;
  std::vector<std::string> texts;
  const platform::MessageBoxWatch watch(
      std::chrono::milliseconds(0),
      [&](const platform::ShownMessageBox& box) {
        ++shown;
        if (texts.empty() || texts.back() != box.text) {
          texts.push_back(box.text);
        }
      },
      platform::testing::end_test_on_stalled_box());
  ASSERT_TRUE(watch.active());
  // The shipped en_US dictionary gives the text: the engine loads it each call.
  soak([&](int call) {
    ASSERT_EQ(launcher_.call({{"AppName", "Soak"}}, "Subsequent_Launch"),
              MORVENT_QARN_NOT_INSTALLED)
        << "call " << call;
    ASSERT_EQ(shown, call);
  });
  ASSERT_EQ(texts.size(), 1u);  // the same text every time
  EXPECT_EQ(texts[0].find("<<missing loc key>>"), std::string::npos);
  EXPECT_EQ(texts[0].find("Your application install seems to be damaged"), std::string::npos);
}

}  // namespace
