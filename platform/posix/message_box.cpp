// POSIX stand-in for the message box: caption and text go to standard error,
// and, when QARN_MESSAGE_LOG names a file, are appended there for tests to read.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/message_box.h"

namespace platform {
namespace {
std::string narrow(const utf16_char* text) {
  const Utf8Text utf8 = utf16_to_utf8(text);
  return utf8 ? std::string(utf8.get()) : std::string("(null)");
}
}  // namespace

void message_box(void* owner, const utf16_char* caption, const utf16_char* text) {
  const std::string c = narrow(caption);
  const std::string t = narrow(text);
  std::fprintf(stderr, "[message box] %s: %s\n", c.c_str(), t.c_str());
  if (const char* log = std::getenv("QARN_MESSAGE_LOG"); log != nullptr && *log != '\0') {
    if (std::FILE* f = std::fopen(log, "ab")) {
      std::fprintf(f, "owner: %s\ncaption: %s\ntext: %s\n", owner != nullptr ? "given" : "none",
                   c.c_str(), t.c_str());
      std::fclose(f);
    }
  }
}

}  // namespace platform
