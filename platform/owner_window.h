// Tests and tools: a top-level window to own message boxes (a non-null
// stand-in on POSIX, where there are no windows).
#pragma once

namespace platform {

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

}  // namespace platform
