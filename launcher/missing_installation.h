// The message shown when the companion application is not installed.
#pragma once

#include <string>

namespace qarn {

extern const char* const kBuiltInDamagedText;

// Shows the message for `workflow` in `locale`, captioned `application_name`,
// owned by `owner`; returns when the user has dismissed it. Never throws.
void report_missing_installation(void* owner, const std::string& application_name,
                                 const std::string& workflow, const std::string& locale);

// The message box itself: UTF-8 texts, one OK button.
void show_message(void* owner, const std::string& caption, const std::string& text);

}  // namespace qarn
