// Tests only: records the message boxes shown on this thread and dismisses
// each at once. On Windows a WH_CBT hook reads the real box; the POSIX
// stand-in's boxes are read back from its log (QARN_MESSAGE_LOG).
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform {
namespace testing {

struct CapturedMessage {
  std::string caption;
  std::string text;
  bool has_owner = false;
};

class MessageBoxCapture {
 public:
  MessageBoxCapture();
  ~MessageBoxCapture();
  MessageBoxCapture(const MessageBoxCapture&) = delete;
  MessageBoxCapture& operator=(const MessageBoxCapture&) = delete;

  // Every box shown since construction, in order.
  std::vector<CapturedMessage> messages() const;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

// A top-level window to own message boxes (a non-null stand-in on POSIX).
class OwnerWindow {
 public:
  OwnerWindow();
  ~OwnerWindow();
  OwnerWindow(const OwnerWindow&) = delete;
  OwnerWindow& operator=(const OwnerWindow&) = delete;
  void* handle() const noexcept { return handle_; }

 private:
  void* handle_ = nullptr;
};

}  // namespace testing
}  // namespace platform
