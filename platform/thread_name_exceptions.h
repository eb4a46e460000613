// Tests only, Windows only: the exception a program raises to name a thread
// for a debugger (0x406D1388, the "MS_VC_EXCEPTION" convention), and a host's
// own first-in-line vectored handler that counts the ones it gets to see. A
// library that installs a handler of its own ahead of the host's would
// swallow them.
#pragma once

namespace platform {
namespace testing {

// Installs the counting handler first in line while it lives; the handler
// lets every other exception pass and continues after the thread-naming one.
class ThreadNameExceptionCounter {
 public:
  ThreadNameExceptionCounter();
  ~ThreadNameExceptionCounter();
  ThreadNameExceptionCounter(const ThreadNameExceptionCounter&) = delete;
  ThreadNameExceptionCounter& operator=(const ThreadNameExceptionCounter&) = delete;

  bool installed() const noexcept { return handle_ != nullptr; }
  // Thread-naming exceptions the handler has seen so far, on any thread.
  long seen() const noexcept;

 private:
  void* handle_ = nullptr;
};

// Names the calling thread `name` the way debuggers are told: by raising the
// thread-naming exception, which a debugger (or a handler) continues.
void raise_thread_name_exception(const char* name);

}  // namespace testing
}  // namespace platform
