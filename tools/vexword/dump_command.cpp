/*
 * Prints a summary of one dictionary and then its entries as text-dictionary lines. A dictionary
 * that the launcher refuses is still dumped, with the refusal and any failure shown in the
 * summary, and the result is still 0.
 */
#include "tools/vexword/dump_command.h"

#include <vector>

#include "dictionary/binary_writer.h"
#include "dictionary/dictionary_table.h"
#include "tools/vexword/dictionary_file.h"
#include "tools/vexword/entry_text.h"
#include "tools/vexword/tool_io.h"

namespace vexword {

int RunDump(const std::string& path, const ToolIo& io) {
  std::ostream& out = io.out;
  std::optional<LoadedDictionary> input = LoadInput(path, io);
  if (!input) return kExitBadInput;
  // input owns the dictionary; loaded and table merely refer into it, so it has to stay alive
  // until the last line is printed.
  LoadedDictionary& loaded = *input;
  varnel_private::DictionaryTable& table = *loaded.dictionary.Table();

  out << "file:    " << InputLabel(path) << "\n"
      << "form:    " << DescribeForm(loaded.form) << "\n"
      << "loaded:  "
      << (loaded.dictionary.IsLoaded() ? "yes" : "no (the launcher refuses it; see vexword lint)")
      << "\n"
      << "entries: " << loaded.dictionary.Count() << "\n";
  if (const char* header = table.HeaderText(); header != nullptr && *header != '\0') {
    out << "header:  " << header << "\n";
  }
  if (!loaded.failure.empty()) out << "stopped: " << loaded.failure << "\n";
  const std::vector<varnel_private::BinaryEntry> entries = varnel_private::CollectEntries(table);
  for (const varnel_private::BinaryEntry& entry : entries) {
    out << EntryLine(entry.key, entry.value);
    if (!KeyHasTextForm(entry.key)) out << "  (this key cannot be written in a text dictionary)";
    out << "\n";
  }
  // The comparison also keeps the unsigned subtraction from wrapping. With 5 counted and 3
  // collected, the note speaks of 2 entries.
  if (entries.size() < loaded.dictionary.Count()) {
    const std::size_t unlisted = loaded.dictionary.Count() - entries.size();
    out << "(" << unlisted << (unlisted == 1 ? " counted entry is" : " counted entries are")
        << " not listed: an empty key or a block without keys, which no lookup can reach)\n";
  }
  return 0;
}

}  // namespace vexword
