#include "tools/vexword/get_command.h"

#include <optional>
#include <string>
#include <vector>

#include "dictionary/code_page_conversion.h"
#include "dictionary/dictionary_table.h"
#include "dictionary/entry_syntax.h"
#include "dictionary/indexed_file_lookup.h"
#include "dictionary/kt_err_exception.h"
#include "platform/input_file.h"
#include "platform/text.h"
#include "tools/vexword/dictionary_file.h"
#include "tools/vexword/tool_io.h"

namespace vexword {
namespace {

// The key's value from the key index the file carries, reading only what
// the lookup needs; nullopt when the file has no such index, the index lacks
// the key, or the view cannot confirm what it read (the file is then loaded
// whole, so a miss is always the layout's answer).
std::optional<std::u16string> FromKeyIndex(const std::string& path, const char* key,
                                           std::uint32_t key_length) {
  if (path == kStandardInputName) return std::nullopt;
  const platform::Utf16Text wide = platform::utf8_to_utf16(path.c_str());
  if (!wide) return std::nullopt;
  platform::InputFile file(wide.get());
  if (!file.is_open()) return std::nullopt;
  varnel_private::FileOffsetReader reader(file);
  return varnel_private::LookupInIndexedFile(reader, reinterpret_cast<const unsigned char*>(key),
                                             key_length);
}

// Prints the value as the launcher shows it, in UTF-8; false (with the
// reason on `err`) when it cannot be converted.
bool PrintValue(varnel_private::VexwordValue& value, bool present, const ToolIo& io) {
  try {
    static const std::int32_t kUtf8 = varnel_private::kSelectorUtf8;
    value.ReplaceTrailingEllipsis();
    const std::uint32_t size = value.NarrowSize(&kUtf8);
    std::vector<char> text(static_cast<std::size_t>(size) + 1, '\0');
    value.CopyNarrow(text.data(), size, true, &kUtf8);
    if (present || !value.IsEmpty()) io.out << text.data() << "\n";
  } catch (const varnel_private::KtErrException& e) {
    io.err << "vexword: the value cannot be converted to UTF-8 (" << e.what() << ")\n";
    return false;
  }
  return true;
}

}  // namespace

int RunGet(const std::string& path, const std::string& key, const ToolIo& io) {
  varnel_private::KeyValueSplit split{};
  const bool well_formed =
      !key.empty() &&
      varnel_private::SplitKeyValue(key.c_str(), static_cast<std::uint32_t>(key.size()), split);
  if (well_formed) {
    if (const std::optional<std::u16string> units =
            FromKeyIndex(path, key.c_str() + split.key_start, split.key_length)) {
      varnel_private::VexwordValue value(
          varnel_private::ValueRef(reinterpret_cast<const platform::utf16_char*>(units->data()),
                                   static_cast<std::uint32_t>(units->size())));
      return PrintValue(value, true, io) ? 0 : kExitFindings;
    }
  }

  std::ostream& err = io.err;
  std::optional<LoadedDictionary> input = LoadInput(path, io);
  if (!input) return kExitBadInput;
  LoadedDictionary& loaded = *input;
  if (!loaded.dictionary.IsLoaded()) {
    err << "vexword: warning: " << InputLabel(path)
        << " reports itself not loaded; the launcher would not use it\n";
  }
  if (!well_formed) {
    err << "vexword: \"" << key << "\" is not a lookup key ([$$$]key[=default])\n";
    return kExitFindings;
  }
  const bool present = loaded.dictionary.Table()
                           ->Lookup(key.c_str() + split.key_start, split.key_length)
                           .has_value();
  varnel_private::VexwordValue value;
  try {
    // A default text is converted from UTF-8.
    static const std::int32_t kUtf8 = varnel_private::kSelectorUtf8;
    value = loaded.dictionary.Lookup(key.c_str(), &kUtf8);
  } catch (const varnel_private::KtErrException& e) {
    err << "vexword: the value cannot be converted to UTF-8 (" << e.what() << ")\n";
    return kExitFindings;
  }
  if (!PrintValue(value, present, io)) return kExitFindings;
  if (!present) {
    err << "vexword: " << std::string(key, split.key_start, split.key_length) << " is not in "
        << InputLabel(path) << "\n";
    return kExitFindings;
  }
  return 0;
}

}  // namespace vexword
