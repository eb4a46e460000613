/*
 * Collects the boxes its watch reports, with a hold of zero; messages() flushes pending reports
 * first, then returns a copy.
 */
#include "platform/message_box_capture.h"

#include <chrono>

namespace platform {
namespace testing {

MessageBoxCapture::MessageBoxCapture()
    : watch_(std::chrono::milliseconds(0),
             [this](const ShownMessageBox& shown) { shown_.push_back(shown); }) {}

std::vector<ShownMessageBox> MessageBoxCapture::messages() {
  watch_.Flush();
  return shown_;
}

}  // namespace testing
}  // namespace platform
