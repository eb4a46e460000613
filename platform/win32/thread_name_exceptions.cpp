#include "platform/thread_name_exceptions.h"

#include <windows.h>

namespace platform {
namespace testing {
namespace {

constexpr DWORD kThreadNameException = 0x406D1388;

// One counter per process, as the handler list is.
volatile LONG g_seen = 0;

LONG CALLBACK count_thread_name_exception(EXCEPTION_POINTERS* info) {
  if (info->ExceptionRecord->ExceptionCode != kThreadNameException) {
    return EXCEPTION_CONTINUE_SEARCH;
  }
  ::InterlockedIncrement(&g_seen);
  return EXCEPTION_CONTINUE_EXECUTION;
}

}  // namespace

ThreadNameExceptionCounter::ThreadNameExceptionCounter()
    : handle_(::AddVectoredExceptionHandler(1, &count_thread_name_exception)) {}

ThreadNameExceptionCounter::~ThreadNameExceptionCounter() {
  if (handle_ != nullptr) ::RemoveVectoredExceptionHandler(handle_);
}

long ThreadNameExceptionCounter::seen() const noexcept {
  return ::InterlockedCompareExchange(&g_seen, 0, 0);
}

void raise_thread_name_exception(const char* name) {
  // THREADNAME_INFO: type 0x1000, the name, the thread (-1: the caller), flags.
  const ULONG_PTR info[4] = {0x1000, reinterpret_cast<ULONG_PTR>(name), static_cast<ULONG_PTR>(-1),
                             0};
  ::RaiseException(kThreadNameException, 0, 4, info);
}

}  // namespace testing
}  // namespace platform
