// Reads message boxes through a CBT hook: on activation a short timer is set,
// because the box's texts are not readable yet inside HCBT_ACTIVATE itself.
#include "platform/message_box_capture.h"

#include <windows.h>

#include "platform/win32/windows_text.h"

namespace platform {
namespace testing {

struct MessageBoxCapture::State {
  HHOOK hook = nullptr;
  std::vector<CapturedMessage> messages;
};

namespace {

// Hook and timer callbacks get no user pointer, so they reach the live capture through this
// global; while it is null, boxes are still dismissed but not recorded.
MessageBoxCapture::State* g_active = nullptr;
constexpr UINT_PTR kReadTimer = 0x51A7;

std::string window_text(HWND window) {
  // Holds 4095 units plus the terminator, so longer texts are cut; zero-filled, so a failed read
  // gives an empty string.
  wchar_t buffer[4096] = {};
  ::GetWindowTextW(window, buffer, 4096);
  const Utf8Text utf8 = utf16_to_utf8(reinterpret_cast<const utf16_char*>(buffer));
  return utf8 ? std::string(utf8.get()) : std::string();
}

// Returning FALSE ends the enumeration at the first Static child with text; out points to a
// std::string that stays empty if none matches.
BOOL CALLBACK find_static(HWND child, LPARAM out) {
  wchar_t cls[64] = {};
  ::GetClassNameW(child, cls, 64);
  if (::lstrcmpiW(cls, L"Static") == 0) {
    const std::string text = window_text(child);
    if (!text.empty()) {  // the icon is a Static without text
      *reinterpret_cast<std::string*>(out) = text;
      return FALSE;
    }
  }
  return TRUE;
}

// Kills the timer first because SetTimer timers repeat, and a second tick could record the same
// box twice.
void CALLBACK read_and_dismiss(HWND box, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(box, id);
  if (g_active != nullptr) {
    CapturedMessage m;
    m.caption = window_text(box);
    ::EnumChildWindows(box, find_static, reinterpret_cast<LPARAM>(&m.text));
    m.has_owner = ::GetWindow(box, GW_OWNER) != nullptr;
    g_active->messages.push_back(m);
  }
  ::PostMessageW(box, WM_COMMAND, IDOK, 0);
}

LRESULT CALLBACK on_cbt(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HCBT_ACTIVATE) {
    const HWND window = reinterpret_cast<HWND>(wparam);
    wchar_t cls[16] = {};
    ::GetClassNameW(window, cls, 16);
    // #32770 is the system's dialog class, which message boxes use; other windows activated on
    // this thread are ignored.
    if (::lstrcmpW(cls, L"#32770") == 0) ::SetTimer(window, kReadTimer, 10, read_and_dismiss);
  }
  return ::CallNextHookEx(nullptr, code, wparam, lparam);
}

}  // namespace

MessageBoxCapture::MessageBoxCapture() : state_(std::make_unique<State>()) {
  g_active = state_.get();
  // Hooks the constructing thread only, so the capture must be created on the thread that will
  // show the boxes.
  state_->hook = ::SetWindowsHookExW(WH_CBT, on_cbt, nullptr, ::GetCurrentThreadId());
}

MessageBoxCapture::~MessageBoxCapture() {
  if (state_->hook != nullptr) ::UnhookWindowsHookEx(state_->hook);
  // The state is freed after this body, so the global must not outlive it.
  g_active = nullptr;
}

std::vector<CapturedMessage> MessageBoxCapture::messages() const { return state_->messages; }

OwnerWindow::OwnerWindow() {
  handle_ = ::CreateWindowExW(0, L"STATIC", L"Owner", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                              nullptr, ::GetModuleHandleW(nullptr), nullptr);
}

OwnerWindow::~OwnerWindow() {
  if (handle_ != nullptr) ::DestroyWindow(static_cast<HWND>(handle_));
}

}  // namespace testing
}  // namespace platform
