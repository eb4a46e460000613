#include "tools/vexword/po_commands.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>
#include <vector>

#include "dictionary/binary_writer.h"
#include "dictionary/dictionary_table.h"
#include "localization/launcher_message_keys.h"
#include "platform/text.h"
#include "tools/vexword/dictionary_file.h"
#include "tools/vexword/entry_text.h"
#include "tools/vexword/po_file.h"
#include "tools/vexword/po_text.h"
#include "tools/vexword/tool_output.h"
#include "tools/vexword/tool_version.h"

namespace vexword {
namespace {

using varnel_private::BinaryEntry;

constexpr const char* kExtraComment = "vexword-extra: ";

// `language` empty: a template's placeholders.
std::string Header(const std::string& language) {
  const bool po = !language.empty();
  return std::string("Project-Id-Version: Morvent_QARN_Launcher ") + kToolVersion +
         "\n"
         "PO-Revision-Date: " +
         (po ? "2000-01-01 00:00+0000" : "YEAR-MO-DA HO:MI+ZONE") +
         "\n"
         "Last-Translator: " +
         (po ? "vexword export-po" : "FULL NAME <EMAIL@ADDRESS>") +
         "\n"
         "Language-Team: " +
         (po ? language : std::string("LANGUAGE <LL@li.org>")) +
         "\n"
         "Language: " +
         language +
         "\n"
         "MIME-Version: 1.0\n"
         "Content-Type: text/plain; charset=UTF-8\n"
         "Content-Transfer-Encoding: 8bit\n"
         "X-Generator: vexword " +
         kToolVersion + "\n";
}

// The source dictionary's texts by key; empty without one.
std::optional<std::map<std::string, std::u16string>> SourceTexts(const std::string& source,
                                                                 const ToolIo& io) {
  std::map<std::string, std::u16string> texts;
  if (source.empty()) return texts;
  const std::optional<std::string> bytes = ReadInput(source, io);
  if (!bytes) return std::nullopt;
  LoadedDictionary loaded = LoadDictionary(*bytes);
  for (const BinaryEntry& e : varnel_private::CollectEntries(*loaded.dictionary.Table())) {
    texts[e.key] = e.value;
  }
  return texts;
}

// The locale folder a dictionary lies in (QLRes/de_DE/...), else "und".
std::string LocaleOf(const std::string& path) {
  const std::filesystem::path folder = std::filesystem::u8path(path).parent_path().filename();
  const std::string name = folder.u8string();
  // ll or lll, then optionally _ or - and a region or script (de_DE, pt_BR).
  std::size_t letters = 0;
  while (letters < name.size() && name[letters] >= 'a' && name[letters] <= 'z') ++letters;
  bool looks_like_locale = letters >= 2 && letters <= 3;
  if (looks_like_locale && letters < name.size()) {
    looks_like_locale =
        (name[letters] == '_' || name[letters] == '-') && letters + 1 < name.size() &&
        name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
                               letters + 1) == std::string::npos;
  }
  return looks_like_locale ? name : "und";
}

PoEntry EntryFor(const std::string& key, const std::map<std::string, std::u16string>& source) {
  PoEntry po;
  po.has_context = true;
  po.context = PoTextOfKey(key);
  const auto found = source.find(key);
  po.id =
      found != source.end() && !found->second.empty() ? PoTextOfValue(found->second) : po.context;
  return po;
}

using EntryMap = std::map<std::string, std::pair<std::u16string, std::optional<std::u16string>>>;

EntryMap ByKey(const std::vector<BinaryEntry>& entries) {
  EntryMap map;
  for (const BinaryEntry& e : entries) map[e.key] = {e.value, e.extra};
  return map;
}

std::string TextDictionary(const std::vector<BinaryEntry>& entries) {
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

}  // namespace

int RunExportPo(const std::string& dictionary, const std::string& po, const std::string& source,
                const std::string& language, const ToolIo& io) {
  const std::optional<std::string> bytes = ReadInput(dictionary, io);
  if (!bytes) return kExitBadInput;
  const std::optional<std::map<std::string, std::u16string>> sources = SourceTexts(source, io);
  if (!sources) return kExitBadInput;
  LoadedDictionary loaded = LoadDictionary(*bytes);
  if (!loaded.dictionary.IsLoaded() || !loaded.failure.empty()) {
    io.err << "vexword: warning: " << InputLabel(dictionary)
           << " does not load cleanly; exporting the entries the engine read\n";
  }
  const std::vector<BinaryEntry> entries =
      varnel_private::CollectEntries(*loaded.dictionary.Table());
  std::vector<PoEntry> out;
  for (const BinaryEntry& e : entries) {
    PoEntry entry = EntryFor(e.key, *sources);
    entry.str = PoTextOfValue(e.value);
    if (e.extra) entry.comments.push_back(kExtraComment + PoTextOfValue(*e.extra, true));
    out.push_back(std::move(entry));
  }
  if (entries.size() < loaded.dictionary.Count()) {
    io.err << "vexword: warning: " << loaded.dictionary.Count() - entries.size()
           << " entries that no key reaches are left out\n";
  }
  return WriteOutput(
      po, [&] { return WritePo(Header(language.empty() ? LocaleOf(dictionary) : language), out); },
      io);
}

int RunExportPot(const std::string& pot, const std::string& source, const ToolIo& io) {
  const std::optional<std::map<std::string, std::u16string>> sources = SourceTexts(source, io);
  if (!sources) return kExitBadInput;
  std::vector<PoEntry> out;
  for (const char* key : qarn::kLauncherMessageKeys) {
    out.push_back(EntryFor(qarn::FullMessageKey(key), *sources));
  }
  return WriteOutput(pot, [&] { return WritePo(Header(""), out); }, io);
}

int RunImportPo(const std::string& po, const std::string& dictionary, const ImportOptions& options,
                const ToolIo& io) {
  const std::optional<std::string> bytes = ReadInput(po, io);
  if (!bytes) return kExitBadInput;
  const std::string label = InputLabel(po);
  PoContents contents = ReadPo(*bytes);
  std::vector<BinaryEntry> entries;
  std::map<std::string, std::uint32_t> seen;
  std::size_t untranslated = 0;
  for (const PoEntry& e : contents.entries) {
    if (e.fuzzy && options.skip_fuzzy) continue;
    const std::optional<std::string> key = KeyOfPoText(e.has_context ? e.context : e.id);
    if (!key || key->empty()) {
      contents.problems.push_back(
          {e.line, Severity::kError,
           key ? "the key is empty" : "the key has a character beyond one byte (U+00FF)"});
      continue;
    }
    if (const auto [at, added] = seen.emplace(*key, e.line); !added) {
      contents.problems.push_back(
          {e.line, Severity::kError,
           "the key is given twice (first on line " + std::to_string(at->second) + ")"});
      continue;
    }
    if (!options.binary && !KeyHasTextForm(*key)) {
      contents.problems.push_back(
          {e.line, Severity::kError,
           "this key cannot be written in a text dictionary (use --binary)"});
      continue;
    }
    if (e.str.empty()) ++untranslated;
    BinaryEntry entry{*key, ValueOfPoText(e.str), std::nullopt};
    for (const std::string& comment : e.comments) {
      if (comment.compare(0, std::char_traits<char>::length(kExtraComment), kExtraComment) == 0) {
        entry.extra = ValueOfPoText(comment.substr(std::char_traits<char>::length(kExtraComment)));
      }
    }
    entries.push_back(std::move(entry));
  }
  SortFindings(contents.problems);
  for (const LintFinding& f : contents.problems) {
    io.err << label << ":" << f.line << ": error: " << f.message << "\n";
  }
  if (!contents.problems.empty()) {
    io.err << "vexword: " << label << ": nothing written\n";
    return kExitFindings;
  }
  if (untranslated > 0) {
    io.err << "vexword: warning: " << untranslated
           << (untranslated == 1 ? " entry has" : " entries have")
           << " an empty msgstr (vexword check reports the launcher's keys among them)\n";
  }

  std::string written;
  if (options.binary) {
    varnel_private::BinaryWriteOptions write;
    write.order = options.big_endian ? varnel_private::ByteOrder::kBigEndian
                                     : varnel_private::ByteOrder::kLittleEndian;
    std::ostringstream stream(std::ios::binary);
    if (!varnel_private::WriteBinaryDictionary(stream, entries, write)) {
      io.err << "vexword: the entries cannot be stored in a binary dictionary\n";
      return kExitFindings;
    }
    written = stream.str();
  } else {
    for (BinaryEntry& e : entries) {
      if (e.extra) {
        io.err << "vexword: extra texts need a binary dictionary (use --binary)\n";
        return kExitFindings;
      }
    }
    written = TextDictionary(entries);
  }
  // The file must give back exactly what the PO file holds.
  LoadedDictionary check = LoadDictionary(written);
  if (!check.dictionary.IsLoaded() || !check.failure.empty() ||
      ByKey(varnel_private::CollectEntries(*check.dictionary.Table())) != ByKey(entries)) {
    io.err << "vexword: the dictionary does not load back to the PO file's entries (a key or "
              "text over the limits?); nothing written\n";
    return kExitFindings;
  }
  return WriteOutput(dictionary, written, io);
}

}  // namespace vexword
