/*
 * Turns loaded dictionaries into PO files, the launcher's message keys into a PO template, and PO
 * files back into dictionaries. Both exports hand WritePoFile a callback that yields one entry at
 * a time, so the file is written in pieces and takes its place only on commit. An import is one
 * PoImport object that reads and checks the entries while it builds the output, stops if it found
 * problems, finishes and closes the file, loads it back to compare it by digests, and commits
 * last. A failure on the way returns its exit status before the commit is reached.
 */
#include "tools/vexword/po_commands.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "dictionary/binary_writer.h"
#include "dictionary/dictionary_table.h"
#include "dictionary/fast_array.h"
#include "localization/launcher_message_keys.h"
#include "localization/qarn_launcher_localized_strings.h"
#include "platform/heap.h"
#include "tools/vexword/compile_check.h"
#include "tools/vexword/dictionary_file.h"
#include "tools/vexword/entry_text.h"
#include "tools/vexword/launcher_key_check.h"
#include "tools/vexword/packed_entries.h"
#include "tools/vexword/po_charset.h"
#include "tools/vexword/po_file.h"
#include "tools/vexword/po_key_marker.h"
#include "tools/vexword/po_text.h"
#include "tools/vexword/text_dictionary.h"
#include "tools/vexword/tool_output.h"
#include "tools/vexword/tool_version.h"

namespace vexword {
namespace {

using varnel_private::BinaryEntry;
using varnel_private::BinaryEntryTexts;
using varnel_private::ByteView;
using varnel_private::FastArray;

constexpr const char* kExtraComment = "vexword-extra: ";
// The length of kExtraComment with its trailing space. Take compares and cuts off this many
// characters, so the two constants must change together.
constexpr std::size_t kExtraCommentLength = 15;
// Output goes to the stream in pieces of about this size.
constexpr std::size_t kChunk = 1 << 20;

// `language` empty: a template's placeholders.
std::string Header(const std::string& language) {
  // The date is fixed and not read from a clock, so exporting the same dictionary again does not
  // differ by it.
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

std::u16string UnitsOf(ByteView view) {
  // Counts whole units, so an odd last byte is dropped: 5 bytes give 2 units. The bytes are
  // copied, not cast, because a view into packed texts need not be aligned for char16_t.
  std::u16string units(view.size / 2, u'\0');
  if (!units.empty()) std::memcpy(&units[0], view.data, units.size() * 2);  // machine order
  return units;
}

// The source dictionary whose texts become the msgids; none without one.
bool LoadSource(const std::string& source, const ToolIo& io,
                std::optional<LoadedDictionary>& loaded) {
  // Having no source is a success that leaves `loaded` empty, which EntryFor takes as "use the key
  // as msgid".
  if (source.empty()) return true;
  loaded = LoadInput(source, io);
  return loaded.has_value();
}

// The locale folder a dictionary lies in (QLRes/de_DE/...), else "und".
std::string LocaleOf(const std::string& path) {
  const std::filesystem::path folder = std::filesystem::u8path(path).parent_path().filename();
  const std::string name = folder.u8string();
  // ll or lll, then optionally _ or - and a region or script (de_DE, pt_BR).
  std::size_t letters = 0;
  while (letters < name.size() && name[letters] >= 'a' && name[letters] <= 'z') ++letters;
  // "de_DE" has two letters, then a separator with something after it, and passes. "docs" has four
  // letters and "de_" nothing after the separator, so both give "und", as does a path without a
  // folder.
  bool looks_like_locale = letters >= 2 && letters <= 3;
  if (looks_like_locale && letters < name.size()) {
    looks_like_locale =
        (name[letters] == '_' || name[letters] == '-') && letters + 1 < name.size() &&
        name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
                               letters + 1) == std::string::npos;
  }
  return looks_like_locale ? name : "und";
}

// Names the key three times, in a comment, a reference and msgctxt, so that KeyTextOf can still
// find it on import if one of them is lost. The msgid starts as the key's text and is replaced
// only when the source has a usable value. msgstr stays empty for the caller to fill.
PoEntry EntryFor(const std::string& key, std::optional<LoadedDictionary>& source) {
  PoEntry po;
  po.comments.push_back(KeyComment(key));
  po.references.push_back(KeyReference(key));
  po.has_context = true;
  po.context = PoTextOfKey(key);
  po.id = po.context;
  if (source) {
    const FastArray& store = source->dictionary.Table()->Blocks();
    const varnel_private::EntryNumber n = store.Find(
        reinterpret_cast<const unsigned char*>(key.data()), static_cast<std::uint32_t>(key.size()));
    BinaryEntryTexts texts;
    // A value shorter than one unit is passed over, which keeps the key as msgid: PO reserves the
    // empty msgid for the header.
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
  // The steps are write, close, commit. Whatever fails before Commit returns early, so the output
  // does not take its place.
  return ProducingOutput([&] {
    StreamedOutput output(path, io);
    std::string chunk = WritePo(header, {});
    bool written = output.IsOpen();
    // Ends when the callback has no more entries or a write fails. Emptying the chunk at about 1
    // MiB bounds the memory used however many entries there are.
    while (written) {
      const std::optional<PoEntry> entry = next();
      if (!entry) break;
      AppendPoEntry(chunk, *entry);
      if (chunk.size() >= kChunk) {
        written = static_cast<bool>(
            output.Stream().write(chunk.data(), static_cast<std::streamsize>(chunk.size())));
        chunk.clear();
      }
    }
    // Writes what is left after the last full piece, which for a file without entries is just the
    // header. The || chain stops at the first failure, so a stream that already failed is neither
    // written nor closed here.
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
  // A damaged dictionary is still exported as far as it was read; the warning does not change the
  // exit status.
  if (!loaded->dictionary.IsLoaded() || !loaded->failure.empty()) {
    io.err << "vexword: warning: " << InputLabel(dictionary)
           << " does not load cleanly; exporting the entries the engine read\n";
  }
  const FastArray& store = loaded->dictionary.Table()->Blocks();
  const std::vector<varnel_private::EntryNumber> numbers = varnel_private::ReachableEntries(store);
  std::size_t at = 0;
  // Each call yields the entry at `at` and moves on. It captures by reference, so the dictionaries
  // and the counter must outlive WritePoFile, which they do as locals of this function.
  const auto next = [&]() -> std::optional<PoEntry> {
    if (at == numbers.size()) return std::nullopt;
    const BinaryEntryTexts texts = varnel_private::StoredTexts(store, numbers[at++]);
    const std::string key(reinterpret_cast<const char*>(texts.key.data), texts.key.size);
    PoEntry entry = EntryFor(key, sources);
    entry.str = PoTextOfValue(UnitsOf(texts.value));
    // Tests the pointer and not the size, so an extra text that is present but empty is still
    // exported.
    if (texts.extra.data != nullptr) {
      entry.comments.push_back(kExtraComment + PoTextOfValue(UnitsOf(texts.extra), true));
    }
    return entry;
  };
  const int status =
      WritePoFile(po, Header(language.empty() ? LocaleOf(dictionary) : language), next, io);
  // Compares the entries the dictionary counts with those found through their keys: 100 counted
  // and 97 reachable warn about 3. It is said only after a successful write, and the status stays
  // 0.
  if (status == 0 && numbers.size() < loaded->dictionary.Count()) {
    io.err << "vexword: warning: " << loaded->dictionary.Count() - numbers.size()
           << " entries that no key reaches are left out\n";
  }
  return status;
}

// Writes one entry with an empty msgstr for each launcher message key, in the order of the key
// table. The empty language makes Header write the template placeholders.
int RunExportPot(const std::string& pot, const std::string& source, const ToolIo& io) {
  std::optional<LoadedDictionary> sources;
  if (!LoadSource(source, io, sources)) return kExitBadInput;
  std::size_t at = 0;
  const auto next = [&]() -> std::optional<PoEntry> {
    if (at == std::size(qarn::kLauncherMessageKeys)) return std::nullopt;
    return EntryFor(qarn::FullMessageKey(qarn::kLauncherMessageKeys[at++]), sources);
  };
  return WritePoFile(pot, Header(""), next, io);
}

namespace {

// The key's PO text from msgctxt, the key marker reference or comment,
// else msgid; nullopt (with the problem) when they disagree.
std::optional<std::string> KeyTextOf(const PoEntry& e, std::string& problem) {
  // Collects the key's text from each place that names it, so that an entry altered in one place
  // is refused and not imported under the wrong key.
  std::vector<std::string> texts;
  if (e.has_context && !IsKeyReference(e.context)) texts.push_back(e.context);
  for (const std::string& reference : e.references) {
    if (!IsKeyReference(reference)) continue;
    const std::optional<std::string> text = KeyTextOfReference(reference);
    if (!text) {
      problem = "the key reference " + reference + " has a malformed % escape";
      return std::nullopt;
    }
    texts.push_back(*text);
  }
  for (const std::string& comment : e.comments) {
    if (const std::optional<std::string> text = KeyTextOfComment(comment)) {
      texts.push_back(*text);
    }
  }
  // No marker at all, as in a PO file made by hand: the msgid itself is the key.
  if (texts.empty()) return e.id;
  for (const std::string& text : texts) {
    // Compares the decoded keys and not the texts, so two spellings of one key agree. Texts that
    // both fail to decode also compare equal here; KeyOfEntry then reports the first one.
    if (KeyOfPoText(text) != KeyOfPoText(texts[0])) {
      problem = "the entry names two keys: \"" + texts[0] + "\" and \"" + text +
                "\" (msgctxt, the vexword-key reference and comment must agree)";
      return std::nullopt;
    }
  }
  return texts[0];
}

// The entry's key; nullopt with the problem when it has none.
std::optional<std::string> KeyOfEntry(const PoEntry& e, std::string& problem) {
  const std::optional<std::string> text = KeyTextOf(e, problem);
  if (!text) return std::nullopt;
  std::optional<std::string> key = KeyOfPoText(*text);
  // Two different failures: no key means a character that does not fit in one byte, an empty key
  // means that the text decoded to nothing. The message is chosen by which of them it was.
  if (!key || key->empty()) {
    problem = key ? "the key is empty"
                  : "the key character " + WideKeyCharacter(*text) +
                        " is beyond one byte (U+00FF): keys are one byte per character";
    return std::nullopt;
  }
  return key;
}

// Digests an entry that has only its key set. Such digests are comparable with each other but not
// with those in digests_, which cover the value and extra text too.
std::uint64_t KeyDigest(const std::string& key) {
  BinaryEntryTexts texts;
  texts.key = ByteView{reinterpret_cast<const unsigned char*>(key.data()),
                       static_cast<std::uint32_t>(key.size())};
  return DigestEntry(texts);
}

// One import: the PO entries read one by one, each written at once as a
// line of the text dictionary (or kept for the binary writer), with a
// digest to check the written file against.
class PoImport {
 public:
  // Options and io are kept as references and must outlive the object. RunImportPo meets this by
  // using it within a single expression.
  PoImport(const std::string& po, const std::string& dictionary, const ImportOptions& options,
           const ToolIo& io)
      : label_(InputLabel(po)), options_(options), io_(io), output_(dictionary, io) {}

  int Run(const std::string& po, const std::string& dictionary) {
    // Problems in the PO file are reported together and end the run before the left-out counts are
    // printed or the rest of the output is written.
    if (!ReadAll(po)) return kExitBadInput;
    if (ReportProblems()) return kExitFindings;
    ReportLeftOut();
    if (const int failed = ProducingOutput([&] { return WriteRest(dictionary); }); failed != 0) {
      return failed;
    }
    // Must come after WriteRest, whose writer reads these texts. Dropping them now means that they
    // and the dictionary loaded back are not in memory together; the check needs only the digests.
    entries_ = PackedEntries();
    if (const int refused = CheckWritten(); refused != 0) return refused;
    return output_.Commit() ? 0 : kExitCannotWrite;
  }

 private:
  // False when the file cannot be read.
  bool ReadAll(const std::string& po) {
    std::optional<std::string> bytes = ReadInput(po, io_, InputKind::kPo);
    if (!bytes) return false;
    LintFinding problem{};
    if (!ConvertPoToUtf8(*bytes, problem)) {
      // Returns true although nothing was imported: the file itself could be read, so Run prints
      // this finding and exits with kExitFindings, not kExitBadInput.
      problems_.push_back(std::move(problem));
      return true;
    }
    // Returning true asks the reader for the next entry, so one run gathers the problems of the
    // whole file.
    PoReadResult read = ReadPoEntries(*bytes, [this](PoEntry& e) {
      Take(e);
      return true;
    });
    problems_.insert(problems_.end(), read.problems.begin(), read.problems.end());
    // Needs the key digests that Take collected during the read above, and the same bytes to read
    // again.
    FindDuplicates(*bytes);
    key_digests_ = {};
    return true;
  }

  void Problem(std::uint32_t line, std::string message) {
    problems_.push_back({line, Severity::kError, std::move(message)});
  }

  std::optional<std::string> KeyOf(const PoEntry& e) {
    std::string problem;
    std::optional<std::string> key = KeyOfEntry(e, problem);
    if (!key) {
      Problem(e.line, std::move(problem));
      return std::nullopt;
    }
    if (!options_.binary && !KeyHasTextForm(*key)) {
      Problem(e.line, "this key cannot be written in a text dictionary (use --binary)");
      return std::nullopt;
    }
    // Only usable keys of entries that are really imported get here, so a skipped fuzzy or
    // untranslated entry does not count as a duplicate.
    key_digests_.push_back({KeyDigest(*key), e.line});
    return key;
  }

  // Duplicate keys, found by their digests and confirmed by comparing the
  // keys, read again only for the entries whose digests are equal.
  void FindDuplicates(const std::string& bytes) {
    std::sort(key_digests_.begin(), key_digests_.end());
    std::set<std::uint32_t> lines;
    for (std::size_t i = 1; i < key_digests_.size(); ++i) {
      if (key_digests_[i].first != key_digests_[i - 1].first) continue;
      lines.insert(key_digests_[i - 1].second);
      lines.insert(key_digests_[i].second);
    }
    if (lines.empty()) return;
    std::map<std::uint32_t, std::string> key_at;
    ReadPoEntries(bytes, [&](PoEntry& e) {
      std::string ignored;
      // The problem text can be ignored: these entries already gave a key in the first read.
      if (lines.count(e.line) != 0) key_at[e.line] = KeyOfEntry(e, ignored).value_or("");
      return true;
    });
    std::map<std::string, std::uint32_t> first;
    for (const auto& [line, key] : key_at) {
      if (const auto [at, added] = first.emplace(key, line); !added) {
        Problem(line, "the key is given twice (first on line " + std::to_string(at->second) + ")");
      }
    }
  }

  void Take(const PoEntry& e) {
    // As msgfmt: untranslated entries are not translations, fuzzy ones
    // only on request.
    if (e.fuzzy && !options_.use_fuzzy) {
      // Tested before the empty msgstr, so a fuzzy entry without a translation is counted once, as
      // fuzzy.
      ++fuzzy_;
      return;
    }
    if (e.str.empty()) {
      ++untranslated_;
      return;
    }
    std::optional<std::string> key = KeyOf(e);
    if (!key) return;
    BinaryEntry entry{std::move(*key), ValueOfPoText(e.str), std::nullopt};
    // If several comments carry the prefix, the last one gives the extra text.
    for (const std::string& comment : e.comments) {
      if (comment.compare(0, kExtraCommentLength, kExtraComment) == 0) {
        entry.extra = ValueOfPoText(comment.substr(kExtraCommentLength));
      }
    }
    if (!options_.binary && entry.extra) {
      Problem(e.line, "extra texts need a binary dictionary (use --binary)");
      return;
    }
    // Comes before AppendLine, which takes a digest count of 1 to mean the first line of the file.
    digests_.push_back(DigestEntry(TextsOf(entry)));
    if (options_.binary) {
      entries_.Add(entry.key, entry.value, entry.extra);
    } else if (problems_.empty()) {
      // After the first problem nothing will be committed, so no more lines are made, but reading
      // goes on to find further problems.
      AppendLine(entry);
    }
  }

  // The views point into `e` and are valid only while it lives unchanged. Without an extra text
  // its view stays as default-constructed, which keeps "none" apart from "empty".
  static BinaryEntryTexts TextsOf(const BinaryEntry& e) {
    const auto bytes = [](const void* data, std::size_t size) {
      return ByteView{static_cast<const unsigned char*>(data), static_cast<std::uint32_t>(size)};
    };
    BinaryEntryTexts texts;
    texts.key = bytes(e.key.data(), e.key.size());
    texts.value = bytes(e.value.data(), e.value.size() * 2);
    if (e.extra) texts.extra = bytes(e.extra->data(), e.extra->size() * 2);
    return texts;
  }

  // The entry as a line of the shipped form: UTF-16 little-endian, CR LF.
  void AppendLine(const BinaryEntry& e) {
    // Without entries, no byte-order mark either: read back from byte 0, a
    // mark alone is a line of its own and would become an entry.
    AppendTextDictionaryLine(e, digests_.size() == 1, chunk_);
    // The result of the write is not tested here; a failure stays in the stream's state, and
    // WriteRest checks that before closing.
    if (chunk_.size() >= kChunk && output_.IsOpen()) {
      output_.Stream().write(chunk_.data(), static_cast<std::streamsize>(chunk_.size()));
      chunk_.clear();
    }
  }

  // Prints the problems; true when there are any.
  bool ReportProblems() {
    if (problems_.empty()) return false;
    // The findings come from separate passes, with duplicates added after the whole read, so they
    // are sorted before printing.
    SortFindings(problems_);
    for (const LintFinding& f : problems_) {
      io_.err << label_ << ":" << f.line << ": error: " << f.message << "\n";
    }
    io_.err << "vexword: " << label_ << ": nothing written\n";
    return true;
  }

  void ReportLeftOut() {
    if (untranslated_ > 0) {
      io_.err << "vexword: warning: " << untranslated_
              << (untranslated_ == 1 ? " untranslated entry (empty msgstr) is"
                                     : " untranslated entries (empty msgstr) are")
              << " left out\n";
    }
    if (fuzzy_ > 0) {
      io_.err << "vexword: warning: " << fuzzy_
              << (fuzzy_ == 1 ? " fuzzy entry is" : " fuzzy entries are")
              << " left out (--use-fuzzy imports them)\n";
    }
  }

  // The rest of the text, or the binary dictionary; a status on failure.
  int WriteRest(const std::string& dictionary) {
    std::ostream& out = output_.Stream();
    if (!options_.binary) {
      // Holds what AppendLine has not flushed yet; with no entries it is empty, and so is the
      // file.
      out.write(chunk_.data(), static_cast<std::streamsize>(chunk_.size()));
    } else {
      varnel_private::BinaryWriteOptions write;
      write.order = options_.big_endian ? varnel_private::ByteOrder::kBigEndian
                                        : varnel_private::ByteOrder::kLittleEndian;
      // The writer fetches texts through the callback, so entries_ must stay filled until Write
      // returns.
      const varnel_private::BinaryDictionaryWriter writer(
          entries_.Count(), [this](std::uint32_t i) { return entries_.Texts(i); });
      // Asked before the first byte is written, so entries that do not fit end the run with a
      // message of their own instead of a write error.
      if (!writer.Storable()) {
        io_.err << "vexword: the entries cannot be stored in a binary dictionary (a key or text "
                   "over 65535 bytes?); nothing written\n";
        return kExitFindings;
      }
      writer.Write(out, write);
    }
    // Covers the pieces written during the read as well as the last one. The file has to be closed
    // here because CheckWritten loads it back next.
    if (!output_.IsOpen() || !out || !output_.Close()) {
      io_.err << "vexword: " << dictionary << ": cannot write the file\n";
      return kExitCannotWrite;
    }
    return 0;
  }

  // Loads the written file back: it must give exactly the PO file's
  // entries, with a text for each launcher key.
  int CheckWritten() {
    // Run has just dropped the packed entries; the heap gives up its free memory before the load
    // below needs more.
    platform::release_free_heap_memory();
    std::optional<LoadedDictionary> check = output_.LoadBack();
    // Compares the loaded entries with the digests taken from the PO file, so the texts themselves
    // need not be kept for the check.
    if (!check || !check->dictionary.IsLoaded() || !check->failure.empty() ||
        !HoldsExactly(check->dictionary, digests_)) {
      io_.err << "vexword: the dictionary does not load back to the PO file's entries (a key or "
                 "text over the limits?); nothing written\n";
      return kExitFindings;
    }
    const std::vector<std::string> missing = LauncherKeysWithoutText(*check->dictionary.Table());
    // Each missing key is named, as an error or as a warning with --allow-missing; the status is
    // decided only after the whole list.
    for (const std::string& key : missing) {
      io_.err << "vexword: " << (options_.allow_missing ? "warning" : "error")
              << ": the launcher's key \"" << ToUtf8(KeyText(key))
              << "\" gets no text: the user would see "
              << qarn::QARNLauncherLocalizedStrings::kMissingKeyText << "\n";
    }
    if (!missing.empty() && !options_.allow_missing) {
      io_.err << "vexword: " << label_
              << ": nothing written (translate those keys, or --allow-missing writes it anyway)\n";
      return kExitFindings;
    }
    return 0;
  }

  std::string label_;
  const ImportOptions& options_;
  const ToolIo& io_;
  StreamedOutput output_;
  std::vector<LintFinding> problems_;
  std::vector<std::pair<std::uint64_t, std::uint32_t>> key_digests_;  // with their lines
  // One for each entry taken, covering key, value and extra text.
  std::vector<std::uint64_t> digests_;
  PackedEntries entries_;  // for a binary dictionary
  std::string chunk_;      // text not yet written
  std::size_t untranslated_ = 0;
  std::size_t fuzzy_ = 0;
};

}  // namespace

int RunImportPo(const std::string& po, const std::string& dictionary, const ImportOptions& options,
                const ToolIo& io) {
  return PoImport(po, dictionary, options, io).Run(po, dictionary);
}

}  // namespace vexword
