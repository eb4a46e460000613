#include "tools/vexword/text_dictionary.h"

#include <map>
#include <optional>
#include <utility>

#include "dictionary/dictionary_table.h"
#include "tools/vexword/dictionary_file.h"
#include "tools/vexword/entry_text.h"

namespace vexword {
namespace {

using varnel_private::BinaryEntry;
using EntryMap = std::map<std::string, std::pair<std::u16string, std::optional<std::u16string>>>;

EntryMap ByKey(const std::vector<BinaryEntry>& entries) {
  EntryMap map;
  for (const BinaryEntry& e : entries) map[e.key] = {e.value, e.extra};
  return map;
}

}  // namespace

std::string TextDictionaryBytes(const std::vector<BinaryEntry>& entries) {
  // Without entries, no byte-order mark either: read back from byte 0, a
  // mark alone is a line of its own and would become an entry.
  if (entries.empty()) return std::string();
  std::u16string text;
  for (const BinaryEntry& e : entries) {
    text += u"\"$$$" + KeyText(e.key) + u"=" + EntryValueText(e.value) + u"\"\r\n";
  }
  std::string bytes = "\xFF\xFE";
  for (const char16_t u : text) {
    bytes += static_cast<char>(u & 0xFF);
    bytes += static_cast<char>(u >> 8);
  }
  return bytes;
}

bool LoadsBackExactly(const std::string& bytes, const std::vector<BinaryEntry>& entries) {
  LoadedDictionary check = LoadDictionary(bytes);
  return check.dictionary.IsLoaded() && check.failure.empty() &&
         ByKey(varnel_private::CollectEntries(*check.dictionary.Table())) == ByKey(entries);
}

}  // namespace vexword
