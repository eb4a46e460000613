// Stands in for the launcher library in the concurrent host tests under Wine:
// its export only shows a message box, captioned with the host's AppName and
// saying the requested locale (or the missing-key text for a locale without
// messages), and reports the installation missing. A fault that this library
// shows as well lies below the launcher, in the system's message boxes.
#include <cstring>
#include <string>

#include "morvent_qarn_launcher.h"
#include "platform/message_box.h"
#include "platform/text.h"

namespace {

const char* value_of(const NameValuePair* parameters, const char* name) {
  for (const NameValuePair* p = parameters; p != nullptr && p->name && p->value; ++p) {
    if (std::strcmp(p->name, name) == 0) return p->value;
  }
  return "";
}

}  // namespace

extern "C" MORVENT_QARN_API int MORVENT_QARN_CALL
morvent_qarn_launcher(const NameValuePair* parameters, void* owner_window, const char*) {
  const std::string locale = value_of(parameters, "AppRunningLocale");
  const platform::Utf16Text caption = platform::utf8_to_utf16(value_of(parameters, "AppName"));
  const platform::Utf16Text text =
      platform::utf8_to_utf16(locale == "no_keys" ? "<<missing loc key>>" : locale.c_str());
  platform::message_box(owner_window, caption.get(), text.get());
  return MORVENT_QARN_NOT_INSTALLED;
}
