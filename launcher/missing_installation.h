// The message shown when the companion application is not installed.
#pragma once

#include <string>

namespace qarn {

extern const char* const kBuiltInDamagedText;

// The resource folder beside the library, and the dictionary file in each of
// its locale folders.
extern const char* const kResourceFolder;
extern const char* const kDictionaryFileName;

// Shows the message for `workflow` in `locale`, captioned `application_name`,
// owned by `owner`; returns when the user has dismissed it. Raises
// std::bad_alloc, and then shows nothing, only when memory does not suffice
// for the message itself.
void report_missing_installation(void* owner, const std::string& application_name,
                                 const std::string& workflow, const std::string& locale);

// The message box itself: UTF-8 texts, one OK button.
void show_message(void* owner, const std::string& caption, const std::string& text);

// The locale's dictionary beside the library: <module folder>/QLRes/<locale>/
// qarn_launcher.vdct. Empty when the locale is not one plain folder name
// (empty, dots only, a trailing dot or blank, a device name such as NUL or
// COM1 in any case, a separator, a colon, a control character, or text that
// does not survive UTF-8 -> UTF-16 -> UTF-8) or the library's folder is
// unknown: such a locale must never reach the file system.
std::string dictionary_path(const std::string& locale);

// The dictionary key of the message for `workflow`: the first of
// First_Launch, Updater, MorventID, EULA, Subsequent_Launch that the name
// contains, else Default.
const char* message_key(const std::string& workflow);

// The text report_missing_installation shows: the locale's dictionary entry,
// or the built-in text when there is no usable dictionary (none, not a
// regular file, refused, or memory ran out while reading it). Raises
// std::bad_alloc only when not even the built-in text fits in memory.
std::string missing_installation_text(const std::string& workflow, const std::string& locale);

}  // namespace qarn
