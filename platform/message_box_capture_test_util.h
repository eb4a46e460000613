// Tests only: records the message boxes shown on this thread and dismisses
// each at once; a box that stays open fails the running test by name.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/message_box_watch.h"

namespace platform {
namespace testing {

// Far above what a dismissed box takes, even with the machine busy.
constexpr std::chrono::seconds kBoxStallLimit(30);

// A box that stays open leaves its test waiting inside it for good, so the
// report names the test and the box and ends the program at once, rather than
// at the runner's time limit. Made on the test's thread.
inline MessageBoxWatch::Stall end_test_on_stalled_box(
    std::chrono::milliseconds limit = kBoxStallLimit) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string name =
      test != nullptr ? std::string(test->test_suite_name()) + "." + test->name() : "(no test)";
  return {limit, [name, limit](const ShownMessageBox& box) {
            std::fprintf(stderr,
                         "[  FAILED  ] %s: a message box stayed open over %lld ms "
                         "(caption \"%s\", text \"%s\")\n",
                         name.c_str(), static_cast<long long>(limit.count()), box.caption.c_str(),
                         box.text.c_str());
            std::fflush(stdout);
            std::fflush(stderr);
            std::_Exit(1);
          }};
}

class MessageBoxCapture {
 public:
  MessageBoxCapture()
      : watch_(
            std::chrono::milliseconds(0),
            [this](const ShownMessageBox& shown) { shown_.push_back(shown); },
            end_test_on_stalled_box()) {}
  MessageBoxCapture(const MessageBoxCapture&) = delete;
  MessageBoxCapture& operator=(const MessageBoxCapture&) = delete;

  // Every box shown since construction, in order.
  std::vector<ShownMessageBox> messages() {
    watch_.Flush();
    return shown_;
  }

 private:
  std::vector<ShownMessageBox> shown_;
  MessageBoxWatch watch_;
};

}  // namespace testing
}  // namespace platform
