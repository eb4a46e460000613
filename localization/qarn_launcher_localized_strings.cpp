#include "localization/qarn_launcher_localized_strings.h"

#include <stdexcept>
#include <vector>

#include "dictionary/code_page_conversion.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace qarn {
namespace {

constexpr std::size_t kTextBytes = 512;

}  // namespace

const char* const QARNLauncherLocalizedStrings::kMissingKeyText = "<<missing loc key>>";
const char* const QARNLauncherLocalizedStrings::kPathDoesNotExist =
    "QARNLauncherLocalizedStrings: path doesn't exist";
const char* const QARNLauncherLocalizedStrings::kInvalidDictionary =
    "QARNLauncherLocalizedStrings - invalid vexword dictionary";

const char* const QARNLauncherLocalizedStrings::kCannotOpen =
    "QARNLauncherLocalizedStrings: the dictionary does not open";

QARNLauncherLocalizedStrings::QARNLauncherLocalizedStrings(const std::string& key_prefix,
                                                           const std::string& dictionary_path)
    : dictionary_(true), key_prefix_(key_prefix) {
  platform::Utf16Text wide_path = platform::utf8_to_utf16(dictionary_path.c_str());
  if (!platform::path_exists(dictionary_path.c_str())) {
    throw std::invalid_argument(kPathDoesNotExist);
  }
  // A path that converts to nothing opens nothing, and neither does one that
  // names no regular file when it is opened (whatever it named when it was
  // tested above): the stream is then failed and loads as an empty
  // dictionary, like a file that cannot be read.
  stream_.open(wide_path.get(), platform::FileBytesForm::kRead);
  Load();
}

QARNLauncherLocalizedStrings::QARNLauncherLocalizedStrings(const std::string& key_prefix,
                                                           const std::string& dictionary_path,
                                                           OpenedFileOnly)
    : dictionary_(true), key_prefix_(key_prefix) {
  const platform::Utf16Text wide_path = platform::utf8_to_utf16(dictionary_path.c_str());
  if (wide_path) stream_.open(wide_path.get(), platform::FileBytesForm::kRead);
  if (!stream_.is_open()) throw std::invalid_argument(kCannotOpen);
  Load();
}

void QARNLauncherLocalizedStrings::Load() {
  dictionary_.Load(&stream_);
  // Members built so far, the open stream included, are released on the way out.
  if (!dictionary_.IsLoaded()) throw std::invalid_argument(kInvalidDictionary);
}

QARNLauncherLocalizedStrings::~QARNLauncherLocalizedStrings() = default;

std::string QARNLauncherLocalizedStrings::GetString(const std::string& key) const {
  const std::string full_key = key_prefix_ + key;
  const std::int32_t utf8 = varnel_private::kSelectorUtf8;
  // Converted straight from the dictionary into this buffer, which holds
  // most messages; a longer one is converted again into a buffer of its size.
  char text[kTextBytes];
  const std::uint32_t size =
      dictionary_.LookupNarrow(full_key.c_str(), nullptr, &utf8, true, text, sizeof text);
  if (size == 0) return kMissingKeyText;
  if (size <= sizeof text) return std::string(text);
  std::vector<char> buffer(size, '\0');
  dictionary_.LookupNarrow(full_key.c_str(), nullptr, &utf8, true, buffer.data(), size);
  return std::string(buffer.data());
}

}  // namespace qarn
