// Boxes are found two ways on the watching thread: a CBT hook sees each dialog
// window as it is created (and arms its stall timer), and a thread timer
// sweeps the thread's windows every few milliseconds, reads each box's texts
// once and dismisses it when its hold is over. Nothing waits for activation:
// without a window manager Wine leaves some of several boxes shown at once
// never activated. The sweep runs from the box's own message loop, after the
// dialog has set its texts (inside the hook they are still empty).
#include "platform/message_box_watch.h"

#include <windows.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/win32/windows_text.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

constexpr UINT kSweepMs = 10;
// A dismissal can be lost (the box may still be setting itself up); it is
// sent again this often while the box stays.
constexpr auto kRepost = std::chrono::milliseconds(250);

struct Box {
  // Set before the stall timer is armed and never changed: the timer's
  // thread reads them.
  HWND window = nullptr;
  const MessageBoxWatch::Callback* on_stalled = nullptr;

  HANDLE stall_timer = nullptr;
  bool reported = false;
  Clock::time_point dismiss_at{};
  bool dismissal_sent = false;
  Clock::time_point sent_at{};
};

}  // namespace

struct MessageBoxWatch::State {
  HHOOK hook = nullptr;
  UINT_PTR sweep_timer = 0;
  Clock::duration hold{};
  Callback on_shown;
  Stall stall;
  std::vector<std::unique_ptr<Box>> boxes;
  State* outer = nullptr;  // the watch this one hides on the thread, if any
};

namespace {

// Per thread: the hook, the boxes and the sweep all run on the watching
// thread, and watches on several threads at once must not see each other's
// boxes.
thread_local MessageBoxWatch::State* g_watch = nullptr;

bool is_box(HWND window) {
  wchar_t cls[16] = {};
  ::GetClassNameW(window, cls, 16);
  return ::lstrcmpW(cls, L"#32770") == 0;
}

std::string to_utf8(const wchar_t* text) {
  const Utf8Text utf8 = utf16_to_utf8(reinterpret_cast<const utf16_char*>(text));
  return utf8 ? std::string(utf8.get()) : std::string();
}

// `read` gives the text of a window: GetWindowTextW on the box's own thread,
// InternalGetWindowText (which sends no message) from any other.
using TextReader = std::string (*)(HWND);

std::string text_by_message(HWND window) {
  const int length = ::GetWindowTextLengthW(window);
  if (length <= 0) return std::string();
  std::wstring buffer(static_cast<std::size_t>(length) + 1, L'\0');
  ::GetWindowTextW(window, &buffer[0], length + 1);
  return to_utf8(buffer.c_str());
}

std::string text_without_message(HWND window) {
  std::wstring buffer(1024, L'\0');
  ::InternalGetWindowText(window, &buffer[0], static_cast<int>(buffer.size()));
  return to_utf8(buffer.c_str());
}

struct StaticSearch {
  TextReader read;
  std::string text;
};

// The box's text is the first Static child with text (the icon is a Static
// without one).
BOOL CALLBACK find_static(HWND child, LPARAM out) {
  auto* search = reinterpret_cast<StaticSearch*>(out);
  wchar_t cls[64] = {};
  ::GetClassNameW(child, cls, 64);
  if (::lstrcmpiW(cls, L"Static") == 0) {
    std::string text = search->read(child);
    if (!text.empty()) {
      search->text = std::move(text);
      return FALSE;
    }
  }
  return TRUE;
}

ShownMessageBox texts_of(HWND box, TextReader read) {
  ShownMessageBox shown;
  shown.caption = read(box);
  StaticSearch search{read, std::string()};
  ::EnumChildWindows(box, find_static, reinterpret_cast<LPARAM>(&search));
  shown.text = std::move(search.text);
  shown.has_owner = ::GetWindow(box, GW_OWNER) != nullptr;
  return shown;
}

void report(const MessageBoxWatch::Callback& callback, const ShownMessageBox& shown) {
  if (!callback) return;
  try {
    callback(shown);
  } catch (...) {
    // Nothing may unwind through the system's hook, timer or thread pool.
  }
}

VOID CALLBACK on_stall(PVOID param, BOOLEAN) {
  const Box* box = static_cast<const Box*>(param);
  report(*box->on_stalled, texts_of(box->window, text_without_message));
}

void disarm(Box& box) {
  // Waits for a stall report that is running to end.
  if (box.stall_timer != nullptr)
    ::DeleteTimerQueueTimer(nullptr, box.stall_timer, INVALID_HANDLE_VALUE);
  box.stall_timer = nullptr;
}

Box& box_for(MessageBoxWatch::State& watch, HWND window) {
  for (const auto& box : watch.boxes) {
    if (box->window == window) return *box;
  }
  watch.boxes.push_back(std::make_unique<Box>());
  Box& box = *watch.boxes.back();
  box.window = window;
  box.on_stalled = &watch.stall.on_stalled;
  if (watch.stall.on_stalled && watch.stall.limit.count() > 0) {
    const auto ms = std::min<long long>(watch.stall.limit.count(), 0x7FFFFFFF);
    if (::CreateTimerQueueTimer(&box.stall_timer, nullptr, on_stall, &box, static_cast<DWORD>(ms),
                                0, WT_EXECUTEONLYONCE) == 0) {
      box.stall_timer = nullptr;
    }
  }
  return box;
}

void forget(MessageBoxWatch::State& watch, HWND window) {
  auto& boxes = watch.boxes;
  const auto at = std::find_if(boxes.begin(), boxes.end(), [window](const std::unique_ptr<Box>& b) {
    return b->window == window;
  });
  if (at == boxes.end()) return;
  disarm(**at);
  boxes.erase(at);
}

BOOL CALLBACK sweep_window(HWND window, LPARAM param) {
  auto& watch = *reinterpret_cast<MessageBoxWatch::State*>(param);
  if (!is_box(window)) return TRUE;
  Box& box = box_for(watch, window);
  if (!box.reported) {
    box.reported = true;
    box.dismiss_at = Clock::now() + watch.hold;
    report(watch.on_shown, texts_of(window, text_by_message));
  }
  const auto now = Clock::now();
  if (now >= box.dismiss_at && (!box.dismissal_sent || now - box.sent_at >= kRepost)) {
    box.dismissal_sent = true;
    box.sent_at = now;
    ::PostMessageW(window, WM_COMMAND, IDOK, 0);
  }
  return TRUE;
}

void CALLBACK sweep(HWND, UINT, UINT_PTR, DWORD) {
  MessageBoxWatch::State* watch = g_watch;
  if (watch == nullptr) return;
  ::EnumThreadWindows(::GetCurrentThreadId(), sweep_window, reinterpret_cast<LPARAM>(watch));
  // Boxes that went away unseen by the hook.
  std::vector<HWND> gone;
  for (const auto& box : watch->boxes) {
    if (::IsWindow(box->window) == 0) gone.push_back(box->window);
  }
  for (HWND window : gone) forget(*watch, window);
}

LRESULT CALLBACK on_cbt(int code, WPARAM wparam, LPARAM lparam) {
  MessageBoxWatch::State* watch = g_watch;
  const HWND window = reinterpret_cast<HWND>(wparam);
  if (watch != nullptr && code == HCBT_CREATEWND) {
    const auto* create = reinterpret_cast<const CBT_CREATEWNDW*>(lparam);
    if ((create->lpcs->style & WS_CHILD) == 0 && is_box(window)) box_for(*watch, window);
  } else if (watch != nullptr && code == HCBT_DESTROYWND) {
    forget(*watch, window);
  }
  return ::CallNextHookEx(nullptr, code, wparam, lparam);
}

}  // namespace

MessageBoxWatch::MessageBoxWatch(std::chrono::milliseconds hold, Callback on_shown, Stall stall)
    : state_(std::make_unique<State>()) {
  state_->hold = std::max(hold, std::chrono::milliseconds(0));
  state_->on_shown = std::move(on_shown);
  state_->stall = std::move(stall);
  state_->hook = ::SetWindowsHookExW(WH_CBT, on_cbt, nullptr, ::GetCurrentThreadId());
  state_->sweep_timer = ::SetTimer(nullptr, 0, kSweepMs, sweep);
  state_->outer = g_watch;
  g_watch = state_.get();
}

MessageBoxWatch::~MessageBoxWatch() {
  if (state_->hook != nullptr) ::UnhookWindowsHookEx(state_->hook);
  if (state_->sweep_timer != 0) ::KillTimer(nullptr, state_->sweep_timer);
  for (const auto& box : state_->boxes) disarm(*box);
  if (g_watch == state_.get()) g_watch = state_->outer;
}

void MessageBoxWatch::Flush() {}

bool MessageBoxWatch::active() const noexcept {
  return state_->hook != nullptr && state_->sweep_timer != 0;
}

}  // namespace platform
