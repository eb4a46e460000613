// The POSIX stand-in's boxes return at once; the watch points the stand-in's
// log (QARN_MESSAGE_LOG) at a private file and reports what it finds there.
// A box that never blocks never stalls.
#include "platform/message_box_watch.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <utility>

namespace platform {

struct MessageBoxWatch::State {
  std::string log_path;
  // Put back by the destructor when had_previous is set; an empty value counts as set.
  std::string previous_log;
  bool had_previous = false;
  std::size_t reported = 0;
  Callback on_shown;
};

MessageBoxWatch::MessageBoxWatch(std::chrono::milliseconds, Callback on_shown, Stall)
    : state_(std::make_unique<State>()) {
  state_->on_shown = std::move(on_shown);
  if (const char* old = std::getenv("QARN_MESSAGE_LOG")) {
    state_->had_previous = true;
    state_->previous_log = old;
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
  if (folder.back() != '/') folder += '/';
  state_->log_path = folder + "qarn_message_watch_" + std::to_string(::getpid());
  // A file left under the same process id would otherwise be read as new boxes, since the log is
  // only appended to.
  std::remove(state_->log_path.c_str());
  ::setenv("QARN_MESSAGE_LOG", state_->log_path.c_str(), 1);
}

MessageBoxWatch::~MessageBoxWatch() {
  if (state_->had_previous) {
    ::setenv("QARN_MESSAGE_LOG", state_->previous_log.c_str(), 1);
  } else {
    ::unsetenv("QARN_MESSAGE_LOG");
  }
  std::remove(state_->log_path.c_str());
}

// Reads the log from its start, three lines a box, and skips those already reported: with reported
// at 2 and three boxes logged, only the third reaches the callback.
void MessageBoxWatch::Flush() {
  std::ifstream in(state_->log_path, std::ios::binary);
  std::string owner, caption, text;
  std::size_t index = 0;
  while (std::getline(in, owner) && std::getline(in, caption) && std::getline(in, text)) {
    if (index++ < state_->reported) continue;
    // Counted before the callback runs, so a callback that calls Flush does not get the same box
    // again.
    ++state_->reported;
    const auto after_label = [](const std::string& line) {
      // The first separator ends the label, so a line "text: a: b" gives "a: b".
      const std::size_t at = line.find(": ");
      return at == std::string::npos ? std::string() : line.substr(at + 2);
    };
    if (state_->on_shown) {
      state_->on_shown(
          ShownMessageBox{after_label(caption), after_label(text), after_label(owner) == "given"});
    }
  }
}

bool MessageBoxWatch::active() const noexcept { return true; }

}  // namespace platform
