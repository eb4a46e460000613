#include "platform/message_box_watch.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/message_box.h"
#include "platform/message_box_capture_test_util.h"
#include "platform/owner_window.h"

namespace {

using std::chrono::milliseconds;

// While alive, no window of this thread is activated, as happens to some of
// several boxes shown at once under Wine without a window manager. Made after
// the watch, its hook runs first and keeps the activation from the watch's.
class RefusedActivation {
 public:
  RefusedActivation()
      : hook_(::SetWindowsHookExW(WH_CBT, refuse, nullptr, ::GetCurrentThreadId())) {}
  ~RefusedActivation() {
    if (hook_ != nullptr) ::UnhookWindowsHookEx(hook_);
  }
  RefusedActivation(const RefusedActivation&) = delete;
  RefusedActivation& operator=(const RefusedActivation&) = delete;
  bool active() const { return hook_ != nullptr; }

 private:
  static LRESULT CALLBACK refuse(int code, WPARAM wparam, LPARAM lparam) {
    if (code == HCBT_ACTIVATE) return 1;
    return ::CallNextHookEx(nullptr, code, wparam, lparam);
  }
  HHOOK hook_;
};

struct Stalls {
  std::mutex mutex;
  std::vector<platform::ShownMessageBox> boxes;
  std::vector<DWORD> threads;
  platform::MessageBoxStall guard(milliseconds limit) {
    return {limit, [this](const platform::ShownMessageBox& box) {
              const std::lock_guard<std::mutex> lock(mutex);
              boxes.push_back(box);
              threads.push_back(::GetCurrentThreadId());
            }};
  }
  std::size_t count() {
    const std::lock_guard<std::mutex> lock(mutex);
    return boxes.size();
  }
};

TEST(MessageBoxWatchTest, EveryBoxIsReadAndDismissedActivatedOrNot) {
  struct Case {
    const char* name;
    bool refuse_activation;
    bool owned;
  };
  for (const Case& c : {Case{"activated", false, false}, Case{"never activated", true, false},
                        Case{"owned, never activated", true, true}}) {
    SCOPED_TRACE(c.name);
    std::vector<platform::ShownMessageBox> shown;
    const platform::OwnerWindow owner;
    {
      const platform::MessageBoxWatch watch(
          milliseconds(0), [&](const platform::ShownMessageBox& box) { shown.push_back(box); },
          platform::testing::end_test_on_stalled_box());
      ASSERT_TRUE(watch.active());
      std::unique_ptr<RefusedActivation> refused;
      if (c.refuse_activation) {
        refused = std::make_unique<RefusedActivation>();
        ASSERT_TRUE(refused->active());
      }
      platform::message_box(c.owned ? owner.handle() : nullptr, u"Caption \u00e9", u"Text \u4e00");
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Caption \xc3\xa9");
    EXPECT_EQ(shown[0].text, "Text \xe4\xb8\x80");
    EXPECT_EQ(shown[0].has_owner, c.owned);
  }
}

// A box held open past the stall limit is reported from another thread, with
// its texts, while it is still open; it is dismissed when its hold is over.
TEST(MessageBoxWatchTest, BoxOpenPastTheLimitIsReportedAsStalled) {
  Stalls stalls;
  int shown = 0;
  {
    const platform::MessageBoxWatch watch(
        milliseconds(1500), [&](const platform::ShownMessageBox&) { ++shown; },
        stalls.guard(milliseconds(200)));
    const RefusedActivation refused;
    platform::message_box(nullptr, u"Held", u"Held past the limit");
  }
  EXPECT_EQ(shown, 1);
  const std::lock_guard<std::mutex> lock(stalls.mutex);
  ASSERT_EQ(stalls.boxes.size(), 1u);
  EXPECT_EQ(stalls.boxes[0].caption, "Held");
  EXPECT_EQ(stalls.boxes[0].text, "Held past the limit");
  EXPECT_NE(stalls.threads[0], ::GetCurrentThreadId());
}

// The stall limit counts while a box is open: one closed in time is never
// reported, during the watch or after it.
TEST(MessageBoxWatchTest, BoxClosedInTimeIsNotReportedAsStalled) {
  Stalls stalls;
  {
    const platform::MessageBoxWatch watch(milliseconds(0), nullptr,
                                          stalls.guard(milliseconds(400)));
    platform::message_box(nullptr, u"Quick", u"Closed at once");
    std::this_thread::sleep_for(milliseconds(600));
    platform::message_box(nullptr, u"Quick", u"Closed at once again");
  }
  std::this_thread::sleep_for(milliseconds(600));
  EXPECT_EQ(stalls.count(), 0u);
}

// A test whose box stays open ends at the guard's limit, naming itself and
// the box, instead of waiting for the runner's time limit.
TEST(MessageBoxWatchDeathTest, StalledBoxEndsTheTestNamingIt) {
  EXPECT_EXIT(
      {
        const platform::MessageBoxWatch watch(
            milliseconds(20000), nullptr,
            platform::testing::end_test_on_stalled_box(milliseconds(300)));
        platform::message_box(nullptr, u"Stuck", u"Never dismissed in time");
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(1),
      "MessageBoxWatchDeathTest.StalledBoxEndsTheTestNamingIt: a message box stayed open over "
      "300 ms .caption \"Stuck\", text \"Never dismissed in time\".");
}

}  // namespace
