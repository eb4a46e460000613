#include "launcher/missing_installation.h"

#include "localization/launcher_message_keys.h"
#include "localization/qarn_launcher_localized_strings.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace qarn {

const char* const kResourceFolder = "QLRes";
const char* const kDictionaryFileName = "qarn_launcher.vdct";

namespace {

bool is_control(platform::utf16_char unit) { return unit < 0x20 || (unit >= 0x7F && unit <= 0x9F); }

char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool equals_ignoring_ascii_case(const std::string& text, const char* upper) {
  std::size_t i = 0;
  for (; i < text.size() && upper[i] != '\0'; ++i) {
    if (ascii_upper(text[i]) != upper[i]) return false;
  }
  return i == text.size() && upper[i] == '\0';
}

// Windows opens a device for these names in any folder, also with an
// extension ("nul.txt") or blanks before it; COM and LPT count the digits 1-9
// and the superscripts 1-3.
bool is_device_name(const std::string& name) {
  std::string stem = name.substr(0, name.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
    if (equals_ignoring_ascii_case(stem, device)) return true;
  }
  if (stem.size() < 4) return false;
  const std::string prefix = stem.substr(0, 3);
  if (!equals_ignoring_ascii_case(prefix, "COM") && !equals_ignoring_ascii_case(prefix, "LPT")) {
    return false;
  }
  const std::string digit = stem.substr(3);
  return (digit.size() == 1 && digit[0] >= '1' && digit[0] <= '9') || digit == "\xC2\xB9" ||
         digit == "\xC2\xB2" || digit == "\xC2\xB3";
}

// The locale comes from the caller and becomes one folder name: nothing in it
// may climb out of the resource folder or name another drive or stream.
bool is_plain_folder_name(const std::string& name) {
  // Names of dots only, and trailing dots and blanks, which Windows drops
  // from a name: the folder opened would not be the one named.
  if (name.find_first_not_of('.') == std::string::npos) return false;
  if (name.back() == '.' || name.back() == ' ') return false;
  if (name.find_first_of("\\/:") != std::string::npos || is_device_name(name)) return false;
  const platform::Utf16Text wide = platform::utf8_to_utf16(name.c_str());
  if (!wide) return false;
  for (const platform::utf16_char* unit = wide.get(); *unit != 0; ++unit) {
    if (is_control(*unit)) return false;
  }
  // Ill-formed UTF-8 would open a folder of a different name; embedded NULs
  // would cut the name short.
  const platform::Utf8Text back = platform::utf16_to_utf8(wide.get());
  return back && name == back.get();
}

}  // namespace

const char* const kBuiltInDamagedText =
    "Your application install seems to be damaged, Please reinstall the application.";

std::string dictionary_path(const std::string& locale) {
  if (!is_plain_folder_name(locale)) return std::string();
  const platform::Utf8Text folder = platform::module_folder();
  if (!folder) return std::string();
  const char separator = platform::kPathSeparator;
  return std::string(folder.get()) + separator + kResourceFolder + separator + locale + separator +
         kDictionaryFileName;
}

const char* message_key(const std::string& workflow) {
  // In test order: the first one the workflow name contains wins.
  for (const char* key : kWorkflowMessageKeys) {
    if (workflow.find(key) != std::string::npos) return key;
  }
  return kDefaultMessageKey;
}

std::string missing_installation_text(const std::string& workflow, const std::string& locale) {
  try {
    const std::string path = dictionary_path(locale);
    if (path.empty()) return kBuiltInDamagedText;
    // Decided on the file that opens, with no test of the path before: a
    // file renamed in between would otherwise load as an empty dictionary.
    // Only a regular file opens (a pipe or a device could block the call for
    // good, and a folder holds no texts); anything else raises and gives the
    // built-in text, as a missing file does.
    const QARNLauncherLocalizedStrings strings(kMessageKeyPrefix, path,
                                               QARNLauncherLocalizedStrings::OpenedFileOnly{});
    return strings.GetString(message_key(workflow));
  } catch (...) {
    // A damaged dictionary or exhausted memory: the user still learns what
    // is wrong.
  }
  return kBuiltInDamagedText;
}

void report_missing_installation(void* owner, const std::string& application_name,
                                 const std::string& workflow, const std::string& locale) {
  show_message(owner, application_name, missing_installation_text(workflow, locale));
}

void show_message(void* owner, const std::string& caption, const std::string& text) {
  // A text the system cannot convert goes as null: it shows its default.
  const platform::Utf16Text wide_caption = platform::utf8_to_utf16(caption.c_str());
  const platform::Utf16Text wide_text = platform::utf8_to_utf16(text.c_str());
  platform::message_box(owner, wide_caption.get(), wide_text.get());
}

}  // namespace qarn
