/*
 * Turns a loaded dictionary, or the launcher's fixed list of keys, into PO text. Each of the two
 * commands builds a `next` callback that gives one entry per call and then nullopt; WritePoFile
 * pulls from it, gathers the text in a chunk and commits the output only after the stream has
 * closed without error. EntryFor makes what both share, everything but msgstr, and RunExportPo
 * adds the value and any extra text. The callbacks hold references to the loaded dictionaries,
 * which must therefore outlive the WritePoFile call.
 */
#include "tools/vexword/po_export_command.h"

#include <cstring>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "dictionary/binary_writer.h"
#include "dictionary/dictionary_table.h"
#include "dictionary/fast_array.h"
#include "launcher/missing_installation.h"
#include "localization/launcher_message_keys.h"
#include "tools/vexword/dictionary_file.h"
#include "tools/vexword/entry_text.h"
#include "tools/vexword/po_file.h"
#include "tools/vexword/po_key_marker.h"
#include "tools/vexword/po_text.h"
#include "tools/vexword/tool_output.h"
#include "tools/vexword/tool_version.h"

namespace vexword {
namespace {

using varnel_private::BinaryEntryTexts;
using varnel_private::ByteView;
using varnel_private::FastArray;

// Output goes to the stream in pieces of about this size.
constexpr std::size_t kChunk = 1 << 20;

// The header as msginit and xgettext leave it for the translator to fill:
// no date or translator is invented (the file stays the same on each
// export). `language` empty: a template, whose Language is empty as well.
std::string Header(const std::string& language) {
  // import-po reads a file in the charset declared here, so this line and the encoding of the
  // entries must change together. The tool version stands in two fields, so exports by two
  // versions differ in the header.
  return std::string("Project-Id-Version: Morvent_QARN_Launcher ") + kToolVersion +
         "\n"
         "PO-Revision-Date: YEAR-MO-DA HO:MI+ZONE\n"
         "Last-Translator: FULL NAME <EMAIL@ADDRESS>\n"
         "Language-Team: LANGUAGE <LL@li.org>\n"
         "Language: " +
         language +
         "\n"
         "MIME-Version: 1.0\n"
         "Content-Type: text/plain; charset=UTF-8\n"
         "Content-Transfer-Encoding: 8bit\n"
         "X-Generator: vexword " +
         kToolVersion + "\n";
}

std::u16string UnitsOf(ByteView view) {
  // Two bytes make one unit, and an odd last byte is dropped: 5 bytes give 2 units and 4 bytes
  // copied. Copying, not casting the pointer, keeps this valid for data at an odd address.
  std::u16string units(view.size / 2, u'\0');
  if (!units.empty()) std::memcpy(&units[0], view.data, units.size() * 2);  // machine order
  return units;
}

// The source dictionary whose texts become the msgids; none without one.
bool LoadSource(const std::string& source, const ToolIo& io,
                std::optional<LoadedDictionary>& loaded) {
  // No source is a success that leaves `loaded` empty, which EntryFor takes as "keep the key as
  // msgid". Only a named source that fails to load gives false.
  if (source.empty()) return true;
  loaded = LoadInput(source, io);
  return loaded.has_value();
}

// The locale folder a dictionary lies in (QLRes/de_DE/...), else "und".
std::string LocaleOf(const std::string& path) {
  // A bare file name or "-" has no parent folder, so the name is empty, no letters are counted and
  // the result is "und".
  const std::filesystem::path folder = std::filesystem::u8path(path).parent_path().filename();
  const std::string name = folder.u8string();
  // ll or lll, then optionally _ or - and a region or script (de_DE, pt_BR).
  std::size_t letters = 0;
  while (letters < name.size() && name[letters] >= 'a' && name[letters] <= 'z') ++letters;
  // "de_DE" counts 2 letters, finds "_" and accepts "DE"; "de" alone passes too. "QLRes" counts 0,
  // and "de_" fails because nothing follows the separator.
  bool looks_like_locale = letters >= 2 && letters <= 3;
  if (looks_like_locale && letters < name.size()) {
    looks_like_locale =
        (name[letters] == '_' || name[letters] == '-') && letters + 1 < name.size() &&
        name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
                               letters + 1) == std::string::npos;
  }
  return looks_like_locale ? name : "und";
}

// The file name a location names: DICT's, or the launcher's own for
// standard input and the template.
std::string FileNameOf(const std::string& path) {
  if (path.empty() || path == "-") return qarn::kDictionaryFileName;
  return std::filesystem::u8path(path).filename().u8string();
}

// The entry for `key`, the `number`th of the file `file_name`.
PoEntry EntryFor(const std::string& key, std::optional<LoadedDictionary>& source,
                 const std::string& file_name, std::size_t number) {
  // `str` stays empty here, which is what a template needs. `number` counts from 1, as both
  // callers raise their index before the call.
  PoEntry po;
  po.comments.push_back(KeyComment(key));
  po.references.push_back(LocationReference(file_name, number));
  po.references.push_back(KeyReference(key));
  po.has_context = true;
  po.context = PoTextOfKey(key);
  po.id = po.context;
  if (source) {
    const FastArray& store = source->dictionary.Table()->Blocks();
    // The key goes in as bytes with a length, so a zero byte inside it does not cut the lookup
    // short.
    const varnel_private::EntryNumber n = store.Find(
        reinterpret_cast<const unsigned char*>(key.data()), static_cast<std::uint32_t>(key.size()));
    BinaryEntryTexts texts;
    // kNoEntry must be ruled out before `n` is used on the store. A value under 2 bytes holds no
    // UTF-16 unit; the key then stays as msgid, since an empty msgid is how PO marks its header.
    if (n != varnel_private::kNoEntry && store.IsLive(n) &&
        store.EntryTexts(n, &texts.key, &texts.value, &texts.extra) && texts.value.size >= 2) {
      po.id = PoTextOfValue(UnitsOf(texts.value));
    }
  }
  return po;
}

// Writes the PO file through `output`, the header first, then each entry
// made by `entry` (nullopt: no more).
template <typename NextEntry>
int WritePoFile(const std::string& path, const std::string& header, NextEntry next,
                const ToolIo& io) {
  return ProducingOutput([&] {
    StreamedOutput output(path, io);
    // The header waits in the chunk and goes out with the first entries. If the output did not
    // open, the loop is skipped and `next` is never called.
    std::string chunk = WritePo(header, {});
    bool written = output.IsOpen();
    while (written) {
      const std::optional<PoEntry> entry = next();
      if (!entry) break;
      AppendPoEntry(chunk, *entry);
      // The size is tested after the append, so a piece can exceed 1,048,576 bytes by up to one
      // entry; entries are never split between writes.
      if (chunk.size() >= kChunk) {
        written = static_cast<bool>(
            output.Stream().write(chunk.data(), static_cast<std::streamsize>(chunk.size())));
        chunk.clear();
      }
    }
    // Writes what is left in the chunk, then closes before the commit, because buffered data may
    // fail only on closing. After an earlier failure the short circuit skips both.
    if (!written ||
        !output.Stream().write(chunk.data(), static_cast<std::streamsize>(chunk.size())) ||
        !output.Close()) {
      io.err << "vexword: " << path << ": cannot write the file\n";
      return kExitCannotWrite;
    }
    return output.Commit() ? 0 : kExitCannotWrite;
  });
}

}  // namespace

int RunExportPo(const std::string& dictionary, const std::string& po, const std::string& source,
                const std::string& language, const ToolIo& io) {
  std::optional<LoadedDictionary> loaded = LoadInput(dictionary, io);
  if (!loaded) return kExitBadInput;
  std::optional<LoadedDictionary> sources;
  if (!LoadSource(source, io, sources)) return kExitBadInput;
  // A partial load only warns: the export goes on and the exit status does not change.
  if (!loaded->dictionary.IsLoaded() || !loaded->failure.empty()) {
    io.err << "vexword: warning: " << InputLabel(dictionary)
           << " does not load cleanly; exporting the entries the engine read\n";
  }
  const FastArray& store = loaded->dictionary.Table()->Blocks();
  const std::vector<varnel_private::EntryNumber> numbers = varnel_private::ReachableEntries(store);
  const std::string file_name = FileNameOf(dictionary);
  std::size_t at = 0;
  const auto next = [&]() -> std::optional<PoEntry> {
    if (at == numbers.size()) return std::nullopt;
    // `at` is raised while reading, so the first entry comes from numbers[0] and is passed on as
    // number 1.
    const BinaryEntryTexts texts = varnel_private::StoredTexts(store, numbers[at++]);
    const std::string key(reinterpret_cast<const char*>(texts.key.data), texts.key.size);
    PoEntry entry = EntryFor(key, sources, file_name, at);
    entry.str = PoTextOfValue(UnitsOf(texts.value));
    // A null pointer means no extra text. An extra text that is present but empty still gets its
    // comment, so the two cases stay apart in the PO file.
    if (texts.extra.data != nullptr) {
      entry.comments.push_back(ExtraComment(UnitsOf(texts.extra)));
    }
    return entry;
  };
  const int status =
      WritePoFile(po, Header(language.empty() ? LocaleOf(dictionary) : language), next, io);
  // Reported only after a successful write. With 10 entries counted and 8 reachable it names 2;
  // the comparison also keeps the unsigned subtraction from wrapping.
  if (status == 0 && numbers.size() < loaded->dictionary.Count()) {
    io.err << "vexword: warning: " << loaded->dictionary.Count() - numbers.size()
           << " entries that no key reaches are left out\n";
  }
  return status;
}

int RunExportPot(const std::string& pot, const std::string& source, const ToolIo& io) {
  std::optional<LoadedDictionary> sources;
  if (!LoadSource(source, io, sources)) return kExitBadInput;
  std::size_t at = 0;
  const auto next = [&]() -> std::optional<PoEntry> {
    if (at == std::size(qarn::kLauncherMessageKeys)) return std::nullopt;
    // Raised before use, so the key is read at `at - 1` while the location number starts at 1.
    ++at;
    return EntryFor(qarn::FullMessageKey(qarn::kLauncherMessageKeys[at - 1]), sources,
                    qarn::kDictionaryFileName, at);
  };
  return WritePoFile(pot, Header(""), next, io);
}

}  // namespace vexword
