// Tests only: records the message boxes shown on this thread and dismisses
// each at once.
#pragma once

#include <vector>

#include "platform/message_box_watch.h"

namespace platform {
namespace testing {

class MessageBoxCapture {
 public:
  MessageBoxCapture();
  MessageBoxCapture(const MessageBoxCapture&) = delete;
  MessageBoxCapture& operator=(const MessageBoxCapture&) = delete;

  // Every box shown since construction, in order.
  std::vector<ShownMessageBox> messages();

 private:
  std::vector<ShownMessageBox> shown_;
  MessageBoxWatch watch_;
};

}  // namespace testing
}  // namespace platform
