/*
 * Turns entries into the bytes of a text dictionary and checks such bytes by loading them again.
 * The whole file is built from single lines, so a caller can also append entries one at a time,
 * passing `first` for the first one only. The check compares both sides as maps by key, which
 * makes order irrelevant. Extra texts are left out of the writing but count in the comparison.
 */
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
  // Of two entries with the same key, the later one stays.
  for (const BinaryEntry& e : entries) map[e.key] = {e.value, e.extra};
  return map;
}

}  // namespace

void AppendTextDictionaryLine(const BinaryEntry& entry, bool first, std::string& bytes) {
  if (first) bytes += "\xFF\xFE";
  for (const char16_t u : EntryLineText(entry.key, entry.value) + u"\r\n") {
    // Low byte first, to match the mark FF FE: "A" (0x0041) becomes 41 00.
    bytes += static_cast<char>(u & 0xFF);
    bytes += static_cast<char>(u >> 8);
  }
}

std::string TextDictionaryBytes(const std::vector<BinaryEntry>& entries) {
  // Without entries, no byte-order mark either: read back from byte 0, a
  // mark alone is a line of its own and would become an entry.
  std::string bytes;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    AppendTextDictionaryLine(entries[i], i == 0, bytes);
  }
  return bytes;
}

bool LoadsBackExactly(const std::string& bytes, const std::vector<BinaryEntry>& entries) {
  LoadedDictionary check = LoadDictionary(bytes);
  // IsLoaded must come first, as the table is dereferenced only after it. A load that reports a
  // failure does not count, even if it gave a table.
  return check.dictionary.IsLoaded() && check.failure.empty() &&
         ByKey(varnel_private::CollectEntries(*check.dictionary.Table())) == ByKey(entries);
}

}  // namespace vexword
