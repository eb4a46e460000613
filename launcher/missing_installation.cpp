#include "launcher/missing_installation.h"

#include "localization/launcher_message_keys.h"
#include "localization/qarn_launcher_localized_strings.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace qarn {
namespace {

const char* const kResourceFolder = "QLRes";
const char* const kDictionaryFileName = "qarn_launcher.vdct";

bool is_control(platform::utf16_char unit) { return unit < 0x20 || (unit >= 0x7F && unit <= 0x9F); }

// The locale comes from the caller and becomes one folder name: nothing in it
// may climb out of the resource folder or name another drive or stream.
bool is_plain_folder_name(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  if (name.find_first_of("\\/:") != std::string::npos) return false;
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

std::string missing_installation_text(const std::string& workflow,
                                      const std::string& locale) noexcept {
  try {
    const std::string path = dictionary_path(locale);
    if (path.empty() || !platform::path_exists(path.c_str())) return kBuiltInDamagedText;
    const QARNLauncherLocalizedStrings strings(kMessageKeyPrefix, path);
    return strings.GetString(message_key(workflow));
  } catch (...) {
    // A damaged dictionary, a conversion failure or exhausted memory: the
    // user still learns what is wrong.
  }
  try {
    return kBuiltInDamagedText;
  } catch (...) {
    return std::string();  // not even the built-in text fits in memory
  }
}

void report_missing_installation(void* owner, const std::string& application_name,
                                 const std::string& workflow, const std::string& locale) {
  show_message(owner, application_name, missing_installation_text(workflow, locale));
}

void show_message(void* owner, const std::string& caption, const std::string& text) {
  // A text that cannot be converted goes as null: the system shows its default.
  const platform::Utf16Text wide_caption = platform::utf8_to_utf16(caption.c_str());
  const platform::Utf16Text wide_text = platform::utf8_to_utf16(text.c_str());
  platform::message_box(owner, wide_caption.get(), wide_text.get());
}

}  // namespace qarn
