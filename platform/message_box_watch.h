// Lets a host program see the message boxes shown on its thread, e.g. to print
// them and keep them on screen long enough for a screenshot.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace platform {

struct ShownMessageBox {
  std::string caption;
  std::string text;
  bool has_owner = false;  // shown with an owner window
};

// While alive, every message box shown on the constructing thread is reported
// to `on_shown` once its texts can be read, stays open for `hold`, and is then
// dismissed with OK. On Windows the report comes while the box is open (a CBT
// hook); the POSIX stand-in's boxes never block, so they are reported by
// Flush() from the stand-in's log.
class MessageBoxWatch {
 public:
  using Callback = std::function<void(const ShownMessageBox&)>;

  MessageBoxWatch(std::chrono::milliseconds hold, Callback on_shown);
  ~MessageBoxWatch();
  MessageBoxWatch(const MessageBoxWatch&) = delete;
  MessageBoxWatch& operator=(const MessageBoxWatch&) = delete;

  // Reports boxes that were shown but not reported yet.
  void Flush();

  // False when the watch could not be set up (the boxes then stay up until
  // the user dismisses them).
  bool active() const noexcept;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace platform
