/*
 * Turns a PO file into a text or binary dictionary and keeps the result only if it loads back to
 * the same entries. The file is converted to UTF-8 and read one entry at a time; each accepted
 * entry leaves a digest and becomes either a text line, written out in pieces, or a packed entry
 * for the binary writer. Problems are collected over the whole file, and any of them ends the run
 * before the output is completed. Otherwise the output is finished, closed, loaded back, compared
 * with the digests, checked for the launcher's keys and, last of all, committed.
 */
#include "tools/vexword/po_import_command.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "dictionary/binary_writer.h"
#include "dictionary/dictionary_table.h"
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

namespace vexword {
namespace {

using varnel_private::BinaryEntry;
using varnel_private::BinaryEntryTexts;
using varnel_private::ByteView;

// Output goes to the stream in pieces of about this size.
constexpr std::size_t kChunk = 1 << 20;

// The key's PO text from msgctxt, the key marker reference or comment,
// else msgid; nullopt (with the problem) when they disagree.
std::optional<std::string> KeyTextOf(const PoEntry& e, std::optional<LintFinding>& problem) {
  std::vector<std::string> texts;
  // A context that is itself a key reference does not count as key text; the key must then come
  // from a reference, a comment or the msgid.
  if (e.has_context && !IsKeyReference(e.context)) texts.push_back(e.context);
  for (const std::string& reference : e.references) {
    if (!IsKeyReference(reference)) continue;
    const std::optional<std::string> text = KeyTextOfReference(reference);
    if (!text) {
      problem.emplace(LintRule::kPoMalformedKeyReference, e.line,
                      "the key reference " + reference + " has a malformed % escape");
      return std::nullopt;
    }
    texts.push_back(*text);
  }
  for (const std::string& comment : e.comments) {
    if (const std::optional<std::string> text = KeyTextOfComment(comment)) {
      texts.push_back(*text);
    }
  }
  // The msgid is a fallback, not a further vote: once another source names a key, the msgid may be
  // any source text.
  if (texts.empty()) return e.id;
  for (const std::string& text : texts) {
    // The keys are compared, not their spellings, so two texts that convert to the same key agree.
    // Two texts that both have no key also pass here, and KeyOfEntry then reports the first one's
    // wide character.
    if (KeyOfPoText(text) != KeyOfPoText(texts[0])) {
      problem.emplace(LintRule::kPoConflictingKeys, e.line,
                      "the entry names two keys: \"" + texts[0] + "\" and \"" + text +
                          "\" (msgctxt, the vexword-key reference and comment must agree)");
      return std::nullopt;
    }
  }
  return texts[0];
}

// The entry's key; nullopt with the problem when it has none.
std::optional<std::string> KeyOfEntry(const PoEntry& e, std::optional<LintFinding>& problem) {
  const std::optional<std::string> text = KeyTextOf(e, problem);
  if (!text) return std::nullopt;
  std::optional<std::string> key = KeyOfPoText(*text);
  if (!key) {
    problem.emplace(LintRule::kPoWideKeyCharacter, e.line,
                    "the key character " + WideKeyCharacter(*text) +
                        " is beyond one byte (U+00FF): keys are one byte per character");
    return std::nullopt;
  }
  // Reached, for example, by an entry with an empty msgctxt and no other key text: the context is
  // present, so the msgid is not used instead.
  if (key->empty()) {
    problem.emplace(LintRule::kPoEmptyKey, e.line, "the key is empty");
    return std::nullopt;
  }
  return key;
}

// Digests a key as an entry with nothing but the key set. These values are compared with each
// other in FindDuplicates, not with the whole-entry digests that CheckWritten uses.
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
  // Options and io are kept by reference and must outlive the import, which RunImportPo ensures by
  // using it up within one call.
  PoImport(const std::string& po, const std::string& dictionary, const ImportOptions& options,
           const ToolIo& io)
      : label_(InputLabel(po)), options_(options), io_(io), output_(dictionary, io) {}

  // The order matters: problems are reported before the output is finished, and Commit comes after
  // the load-back check, so each earlier return leaves the output uncommitted.
  int Run(const std::string& po, const std::string& dictionary) {
    if (!ReadAll(po)) return kExitBadInput;
    if (ReportProblems()) return kExitFindings;
    ReportLeftOut();
    if (const int failed = ProducingOutput([&] { return WriteRest(dictionary); }); failed != 0) {
      return failed;
    }
    // CheckWritten needs just the digests, so the packed entries need not be held next to the
    // dictionary it loads.
    entries_ = PackedEntries();
    if (const int refused = CheckWritten(); refused != 0) return refused;
    return output_.Commit() ? 0 : kExitCannotWrite;
  }

 private:
  // False when the file cannot be read.
  bool ReadAll(const std::string& po) {
    std::optional<std::string> bytes = ReadInput(po, io_, InputKind::kPo);
    if (!bytes) return false;
    // A charset problem is a finding like any other: it is recorded, no entry is read, and the
    // true returned here lets Run print it and exit with kExitFindings rather than kExitBadInput.
    if (std::optional<LintFinding> problem = ConvertPoToUtf8(*bytes, options_.trust_charset)) {
      problems_.push_back(std::move(*problem));
      return true;
    }
    // The handler goes on after a bad entry, so that one run reports the problems of the whole
    // file.
    PoReadResult read = ReadPoEntries(*bytes, [this](PoEntry& e) {
      Take(e);
      return true;
    });
    // The reader's own problems arrive only now, after Take has seen the entries; Take therefore
    // cannot know of them while it is appending lines.
    problems_.insert(problems_.end(), read.problems.begin(), read.problems.end());
    FindDuplicates(*bytes);
    key_digests_ = {};
    return true;
  }

  void Problem(LintRule rule, std::uint32_t line, std::string message) {
    problems_.push_back({rule, line, std::move(message)});
  }

  std::optional<std::string> KeyOf(const PoEntry& e) {
    std::optional<LintFinding> problem;
    std::optional<std::string> key = KeyOfEntry(e, problem);
    if (!key) {
      problems_.push_back(std::move(*problem));
      return std::nullopt;
    }
    if (!options_.binary && !KeyHasTextForm(*key)) {
      Problem(LintRule::kPoKeyNeedsBinary, e.line,
              "this key cannot be written in a text dictionary (use --binary)");
      return std::nullopt;
    }
    // Recorded for usable keys alone. Entries left out as fuzzy or untranslated never get here, so
    // they cannot count as duplicates.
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
    // Ordered by line, so that the loop below meets the earliest entry with a key first and names
    // that one as the original.
    std::map<std::uint32_t, std::string> key_at;
    ReadPoEntries(bytes, [&](PoEntry& e) {
      std::optional<LintFinding> ignored;
      if (lines.count(e.line) != 0) key_at[e.line] = KeyOfEntry(e, ignored).value_or("");
      return true;
    });
    std::map<std::string, std::uint32_t> first;
    for (const auto& [line, key] : key_at) {
      if (const auto [at, added] = first.emplace(key, line); !added) {
        Problem(LintRule::kPoDuplicateKey, line,
                "the key is given twice (first on line " + std::to_string(at->second) + ")");
      }
    }
  }

  void Take(const PoEntry& e) {
    // As msgfmt: untranslated entries are not translations, fuzzy ones
    // only on request.
    if (e.fuzzy && !options_.use_fuzzy) {
      ++fuzzy_;
      return;
    }
    // An entry that is both fuzzy and empty has been counted as fuzzy above; with use_fuzzy it is
    // counted here instead.
    if (e.str.empty()) {
      ++untranslated_;
      return;
    }
    std::optional<std::string> key = KeyOf(e);
    if (!key) return;
    BinaryEntry entry{std::move(*key), ValueOfPoText(e.str), std::nullopt};
    for (const std::string& comment : e.comments) {
      if (std::optional<std::string> extra = ExtraTextOfComment(comment)) {
        entry.extra = ValueOfPoText(*extra);
      }
    }
    if (!options_.binary && entry.extra) {
      Problem(LintRule::kPoExtraTextNeedsBinary, e.line,
              "extra texts need a binary dictionary (use --binary)");
      return;
    }
    // Must precede AppendLine, which takes a count of one digest to mean the first line of the
    // file.
    digests_.push_back(DigestEntry(TextsOf(entry)));
    // The binary writer is given the number of entries up front, so these are collected until
    // WriteRest. Text lines can go out at once, but after a problem found here they are no longer
    // built, as nothing will be kept.
    if (options_.binary) {
      entries_.Add(entry.key, entry.value, entry.extra);
    } else if (problems_.empty()) {
      AppendLine(entry);
    }
  }

  // The result points into the entry's strings and is valid only as long as they are unchanged;
  // Take digests it at once. Sizes are in bytes: a value of 3 UTF-16 units gives 6.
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
    // Checked after a whole line, so a piece can exceed kChunk by part of a line. If the output is
    // not open the text stays in memory, and WriteRest reports the failure once the PO file itself
    // has been found free of problems.
    if (chunk_.size() >= kChunk && output_.IsOpen()) {
      output_.Stream().write(chunk_.data(), static_cast<std::streamsize>(chunk_.size()));
      chunk_.clear();
    }
  }

  // Prints the problems; true when there are any.
  bool ReportProblems() {
    if (problems_.empty()) return false;
    // The problems were added in batches, from Take, from the reader and from the duplicate
    // search, and so are not yet in order.
    SortFindings(problems_);
    for (const LintFinding& f : problems_) {
      io_.err << label_ << ":" << f.line << ": error: " << f.message << " [" << RuleId(f.rule)
              << "]\n";
    }
    io_.err << "vexword: " << label_ << ": nothing written\n";
    return true;
  }

  // Called once there are no problems; these warnings do not change the exit status.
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
      // What is left below a full piece, which for a small dictionary is the entire text.
      out.write(chunk_.data(), static_cast<std::streamsize>(chunk_.size()));
    } else {
      varnel_private::BinaryWriteOptions write;
      write.order = options_.big_endian ? varnel_private::ByteOrder::kBigEndian
                                        : varnel_private::ByteOrder::kLittleEndian;
      // The writer fetches entries by index through the callback, so entries_ must stay filled
      // until Write returns.
      const varnel_private::BinaryDictionaryWriter writer(
          entries_.Count(), [this](std::uint32_t i) { return entries_.Texts(i); });
      // Asked before Write, so that no part of a dictionary that cannot be stored goes to the
      // stream.
      if (!writer.Storable()) {
        io_.err << "vexword: the entries cannot be stored in a binary dictionary (a key or text "
                   "over 65535 bytes?); nothing written\n";
        return kExitFindings;
      }
      writer.Write(out, write);
    }
    // Close is tried last because it can fail too, and it must have succeeded before CheckWritten
    // loads the file back.
    if (!output_.IsOpen() || !out || !output_.Close()) {
      io_.err << "vexword: " << dictionary << ": cannot write the file\n";
      return kExitCannotWrite;
    }
    return 0;
  }

  // Loads the written file back: it must give exactly the PO file's
  // entries, with a text for each launcher key.
  int CheckWritten() {
    platform::release_free_heap_memory();
    std::optional<LoadedDictionary> check = output_.LoadBack();
    // The tests run from left to right, each relying on the one before: a result, a loaded
    // dictionary, no failure text, then the comparison with the digests.
    if (!check || !check->dictionary.IsLoaded() || !check->failure.empty() ||
        !HoldsExactly(check->dictionary, digests_)) {
      io_.err << "vexword: the dictionary does not load back to the PO file's entries (a key or "
                 "text over the limits?); nothing written\n";
      return kExitFindings;
    }
    const std::vector<std::string> missing = LauncherKeysWithoutText(*check->dictionary.Table());
    // Every missing key is named before the import is refused, so that they can all be translated
    // in one go.
    for (const std::string& key : missing) {
      io_.err << "vexword: " << (options_.allow_missing ? "warning" : "error")
              << ": the launcher's key \"" << ToUtf8(KeyText(key))
              << "\" gets no text: the user would see "
              << qarn::QARNLauncherLocalizedStrings::kMissingKeyText << "\n";
    }
    // With allow_missing the keys above were warnings, and the import goes on to Commit.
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
  // One element is enough to keep the import from being finished.
  std::vector<LintFinding> problems_;
  std::vector<std::pair<std::uint64_t, std::uint32_t>> key_digests_;  // with their lines
  // One for each accepted entry, in file order; they stand in for the entries when the written
  // file is checked.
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
