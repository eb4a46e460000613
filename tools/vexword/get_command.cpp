/*
 * Looks one key up as the launcher would and prints its value in UTF-8. Values go to io.out and
 * messages to io.err, so output can be piped without the warnings. A dictionary that is not loaded
 * earns a warning, and the lookup still goes ahead.
 */
#include "tools/vexword/get_command.h"

#include <vector>

#include "dictionary/code_page_conversion.h"
#include "dictionary/dictionary_table.h"
#include "dictionary/entry_syntax.h"
#include "dictionary/kt_err_exception.h"
#include "tools/vexword/dictionary_file.h"
#include "tools/vexword/tool_io.h"

namespace vexword {

int RunGet(const std::string& path, const std::string& key, const ToolIo& io) {
  std::ostream& out = io.out;
  std::ostream& err = io.err;
  std::optional<LoadedDictionary> input = LoadInput(path, io);
  if (!input) return kExitBadInput;
  LoadedDictionary& loaded = *input;
  if (!loaded.dictionary.IsLoaded()) {
    err << "vexword: warning: " << InputLabel(path)
        << " reports itself not loaded; the launcher would not use it\n";
  }

  varnel_private::KeyValueSplit split{};
  if (key.empty() ||
      !varnel_private::SplitKeyValue(key.c_str(), static_cast<std::uint32_t>(key.size()), split)) {
    err << "vexword: \"" << key << "\" is not a lookup key ([$$$]key[=default])\n";
    return kExitFindings;
  }
  // Asks the table directly, because the Lookup below can also yield the default given with the
  // key and so cannot tell whether the key exists.
  const bool present = loaded.dictionary.Table()
                           ->Lookup(key.c_str() + split.key_start, split.key_length)
                           .has_value();

  try {
    static const std::int32_t kUtf8 = varnel_private::kSelectorUtf8;
    varnel_private::VexwordValue value = loaded.dictionary.Lookup(key.c_str(), &kUtf8);
    // Comes before NarrowSize so that the measured size and the copied text both belong to the
    // rewritten value.
    value.ReplaceTrailingEllipsis();
    const std::uint32_t size = value.NarrowSize(&kUtf8);
    // The extra zero byte ends the text for the stream output below.
    std::vector<char> text(static_cast<std::size_t>(size) + 1, '\0');
    value.CopyNarrow(text.data(), size, true, &kUtf8);
    // A key present with an empty text prints a blank line; an absent one without a default prints
    // nothing.
    if (present || !value.IsEmpty()) out << text.data() << "\n";
  } catch (const varnel_private::KtErrException& e) {
    err << "vexword: the value cannot be converted to UTF-8 (" << e.what() << ")\n";
    return kExitFindings;
  }
  if (!present) {
    err << "vexword: " << std::string(key, split.key_start, split.key_length) << " is not in "
        << InputLabel(path) << "\n";
    return kExitFindings;
  }
  return 0;
}

}  // namespace vexword
