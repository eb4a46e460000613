#include "launcher/missing_installation.h"

#include "platform/message_box.h"
#include "platform/text.h"

namespace qarn {

const char* const kBuiltInDamagedText =
    "Your application install seems to be damaged, Please reinstall the application.";

void report_missing_installation(void* owner, const std::string& application_name,
                                 const std::string& /*workflow*/, const std::string& /*locale*/) {
  show_message(owner, application_name, kBuiltInDamagedText);
}

void show_message(void* owner, const std::string& caption, const std::string& text) {
  // A text that cannot be converted goes as null: the system shows its default.
  const platform::Utf16Text wide_caption = platform::utf8_to_utf16(caption.c_str());
  const platform::Utf16Text wide_text = platform::utf8_to_utf16(text.c_str());
  platform::message_box(owner, wide_caption.get(), wide_text.get());
}

}  // namespace qarn
