#include "platform/message_box_capture.h"

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace platform {
namespace testing {

struct MessageBoxCapture::State {
  std::string log_path;
};

MessageBoxCapture::MessageBoxCapture() : state_(std::make_unique<State>()) {
  // Not in the temp folder: tests point that at folders whose contents they check.
  state_->log_path = "/tmp/qarn_message_log_" + std::to_string(::getpid());
  // Boxes are appended to the log, so a file left under the same process id would add its old
  // records.
  std::remove(state_->log_path.c_str());
  ::setenv("QARN_MESSAGE_LOG", state_->log_path.c_str(), 1);
}

MessageBoxCapture::~MessageBoxCapture() {
  ::unsetenv("QARN_MESSAGE_LOG");
  std::remove(state_->log_path.c_str());
}

std::vector<CapturedMessage> MessageBoxCapture::messages() const {
  std::vector<CapturedMessage> out;
  std::ifstream in(state_->log_path, std::ios::binary);
  std::string owner, caption, text;
  while (std::getline(in, owner) && std::getline(in, caption) && std::getline(in, text)) {
    CapturedMessage m;
    m.has_owner = owner == "owner: given";
    // In "caption: Error" the separator is at 7, so the value starts at 9.
    m.caption = caption.substr(caption.find(": ") + 2);
    m.text = text.substr(text.find(": ") + 2);
    out.push_back(m);
  }
  return out;
}

OwnerWindow::OwnerWindow() : handle_(this) {}
OwnerWindow::~OwnerWindow() = default;

}  // namespace testing
}  // namespace platform
