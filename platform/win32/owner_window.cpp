/*
 * Keeps a never-shown top-level window for the object's lifetime; destroy it on the creating
 * thread, because DestroyWindow fails on others.
 */
#include "platform/owner_window.h"

#include <windows.h>

namespace platform {

OwnerWindow::OwnerWindow()
    : handle_(::CreateWindowExW(0, L"STATIC", L"Owner", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                                nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr)) {}

OwnerWindow::~OwnerWindow() {
  if (handle_ != nullptr) ::DestroyWindow(static_cast<HWND>(handle_));
}

}  // namespace platform
