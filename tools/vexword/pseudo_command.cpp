/*
 * Loads one dictionary, pseudo-localizes its values in memory, turns the entries into
 * text-dictionary bytes and reads those bytes back before it writes anything. The output path is
 * reached only in the last step, so each refusal before it leaves an existing file as it was.
 * Input that gives no dictionary at all ends with kExitBadInput, and content that cannot be
 * carried over ends with kExitFindings.
 */
#include "tools/vexword/pseudo_command.h"

#include <optional>
#include <vector>

#include "dictionary/binary_writer.h"
#include "dictionary/dictionary_table.h"
#include "tools/vexword/dictionary_file.h"
#include "tools/vexword/entry_text.h"
#include "tools/vexword/pseudo_text.h"
#include "tools/vexword/text_dictionary.h"
#include "tools/vexword/tool_output.h"

namespace vexword {

int RunPseudo(const std::string& in_path, const std::string& out_path, const ToolIo& io) {
  const std::string label = InputLabel(in_path);
  std::optional<LoadedDictionary> loaded = LoadInput(in_path, io);
  if (!loaded) return kExitBadInput;
  // A pseudo-locale of a dictionary the launcher refuses would preview a
  // text the user never sees.
  if (!loaded->dictionary.IsLoaded() || !loaded->failure.empty()) {
    io.err << "vexword: " << label << " does not load cleanly (vexword lint " << in_path
           << " says why); nothing written\n";
    return kExitFindings;
  }
  std::vector<varnel_private::BinaryEntry> entries =
      varnel_private::CollectEntries(*loaded->dictionary.Table());
  // The comparison also guards the unsigned subtraction below, which would wrap to a huge number
  // if more entries were collected than counted.
  if (entries.size() < loaded->dictionary.Count()) {
    io.err << "vexword: warning: " << loaded->dictionary.Count() - entries.size()
           << " entries that no key reaches are left out\n";
  }
  std::size_t extras = 0;
  for (varnel_private::BinaryEntry& e : entries) {
    if (!KeyHasTextForm(e.key)) {
      io.err << "vexword: " << label << ": the key " << ToUtf8(KeyText(e.key))
             << " cannot be written in a text dictionary; nothing written\n";
      return kExitFindings;
    }
    if (e.extra) ++extras;
    // The entries are changed in place because this same vector is both written as text and
    // compared with what loads back.
    e.extra.reset();
    e.value = PseudoLocalize(e.value);
  }
  if (extras > 0) {
    io.err << "vexword: warning: " << extras
           << (extras == 1 ? " extra text is" : " extra texts are")
           << " left out (a text dictionary cannot hold them)\n";
  }
  const std::string bytes = ProducingOutput([&] { return TextDictionaryBytes(entries); });
  if (!LoadsBackExactly(bytes, entries)) {
    io.err << "vexword: the pseudo-localized dictionary does not load back to its entries (a "
              "text over the limits?); nothing written\n";
    return kExitFindings;
  }
  return WriteOutput(out_path, bytes, io);
}

}  // namespace vexword
