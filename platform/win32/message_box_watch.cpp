// A CBT hook on the watching thread: on activation of a dialog-class window a
// short timer reads the texts (inside HCBT_ACTIVATE they are still empty), a
// second timer dismisses the box when the hold time is over.
#include "platform/message_box_watch.h"

#include <windows.h>

#include <utility>

#include "platform/win32/windows_text.h"

namespace platform {

struct MessageBoxWatch::State {
  HHOOK hook = nullptr;
  UINT hold_ms = 0;
  Callback on_shown;
};

namespace {

// Per thread: the hook, the box and its timers all run on the watching thread,
// and watches on several threads at once must not see each other's boxes.
thread_local MessageBoxWatch::State* g_watch = nullptr;
constexpr UINT_PTR kReadTimer = 0x51A8;
constexpr UINT_PTR kDismissTimer = 0x51A9;
constexpr UINT kReadDelayMs = 10;

std::string window_text(HWND window) {
  const int length = ::GetWindowTextLengthW(window);
  if (length <= 0) return std::string();
  std::wstring buffer(static_cast<std::size_t>(length) + 1, L'\0');
  ::GetWindowTextW(window, &buffer[0], length + 1);
  const Utf8Text utf8 = utf16_to_utf8(reinterpret_cast<const utf16_char*>(buffer.c_str()));
  return utf8 ? std::string(utf8.get()) : std::string();
}

// The box's text is the first Static child with text (the icon is a Static
// without one).
BOOL CALLBACK find_static(HWND child, LPARAM out) {
  wchar_t cls[64] = {};
  ::GetClassNameW(child, cls, 64);
  if (::lstrcmpiW(cls, L"Static") == 0) {
    std::string text = window_text(child);
    if (!text.empty()) {
      *reinterpret_cast<std::string*>(out) = std::move(text);
      return FALSE;
    }
  }
  return TRUE;
}

void CALLBACK dismiss(HWND box, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(box, id);
  ::PostMessageW(box, WM_COMMAND, IDOK, 0);
}

void CALLBACK read_texts(HWND box, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(box, id);
  UINT hold_ms = 0;
  if (g_watch != nullptr) {
    hold_ms = g_watch->hold_ms;
    ShownMessageBox shown;
    shown.caption = window_text(box);
    ::EnumChildWindows(box, find_static, reinterpret_cast<LPARAM>(&shown.text));
    shown.has_owner = ::GetWindow(box, GW_OWNER) != nullptr;
    if (g_watch->on_shown) {
      try {
        g_watch->on_shown(shown);
      } catch (...) {
        // Nothing may unwind through the system's timer dispatch.
      }
    }
  }
  if (hold_ms == 0 || ::SetTimer(box, kDismissTimer, hold_ms, dismiss) == 0) {
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
  }
}

LRESULT CALLBACK on_cbt(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HCBT_ACTIVATE) {
    const HWND window = reinterpret_cast<HWND>(wparam);
    wchar_t cls[16] = {};
    ::GetClassNameW(window, cls, 16);
    if (::lstrcmpW(cls, L"#32770") == 0) ::SetTimer(window, kReadTimer, kReadDelayMs, read_texts);
  }
  return ::CallNextHookEx(nullptr, code, wparam, lparam);
}

}  // namespace

MessageBoxWatch::MessageBoxWatch(std::chrono::milliseconds hold, Callback on_shown)
    : state_(std::make_unique<State>()) {
  const auto ms = hold.count();
  state_->hold_ms = ms <= 0 ? 0u : ms > 0x7FFFFFFF ? 0x7FFFFFFFu : static_cast<UINT>(ms);
  state_->on_shown = std::move(on_shown);
  state_->hook = ::SetWindowsHookExW(WH_CBT, on_cbt, nullptr, ::GetCurrentThreadId());
  if (state_->hook != nullptr) g_watch = state_.get();
}

MessageBoxWatch::~MessageBoxWatch() {
  if (state_->hook != nullptr) ::UnhookWindowsHookEx(state_->hook);
  if (g_watch == state_.get()) g_watch = nullptr;
}

void MessageBoxWatch::Flush() {}

bool MessageBoxWatch::active() const noexcept { return state_->hook != nullptr; }

}  // namespace platform
