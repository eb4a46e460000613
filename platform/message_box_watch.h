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

// A box still open `limit` after it was created is given to `on_stalled`, on
// another thread (the box's own thread is waiting inside the box), with the
// texts it has then. An empty `on_stalled` watches for no stall.
struct MessageBoxStall {
  std::chrono::milliseconds limit{0};
  std::function<void(const ShownMessageBox&)> on_stalled;
};

// While alive, every message box shown on the constructing thread is reported
// to `on_shown` once its texts can be read, stays open for `hold`, and is then
// dismissed with OK, whether or not the system ever activated it. On Windows
// the report comes while the box is open; the POSIX stand-in's boxes never
// block, so they are reported by Flush() from the stand-in's log. The watch
// must be destroyed on the thread that made it.
class MessageBoxWatch {
 public:
  using Callback = std::function<void(const ShownMessageBox&)>;

  using Stall = MessageBoxStall;

  MessageBoxWatch(std::chrono::milliseconds hold, Callback on_shown, Stall stall = {});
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
