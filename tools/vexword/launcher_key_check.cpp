/*
 * Compares a dictionary with the launcher's key list in two phases. Examine looks up each wanted
 * key in the loaded table and keeps only small results, plus the unknown keys where the lint's key
 * lines will not serve. AddFindings later turns these into findings and key statistics in the
 * report. The two phases are joined by position, so both walk kLauncherMessageKeys in the same
 * order. CheckLauncherKeys runs both for a caller that has only the bytes, and
 * LauncherKeysWithoutText makes the same look-up on a bare table.
 */
#include "tools/vexword/launcher_key_check.h"

#include <set>
#include <string_view>

#include "dictionary/binary_writer.h"
#include "dictionary/dictionary_table.h"
#include "dictionary/vexword_value.h"
#include "launcher/missing_installation.h"
#include "localization/launcher_message_keys.h"
#include "localization/qarn_launcher_localized_strings.h"
#include "tools/vexword/dictionary_file.h"
#include "tools/vexword/entry_text.h"
#include "tools/vexword/key_suggestion.h"

namespace vexword {
namespace {

std::string Shown(const std::string& key) { return "\"" + ToUtf8(KeyText(key)) + "\""; }

}  // namespace

std::vector<std::string> LauncherKeysWithoutText(varnel_private::DictionaryTable& table) {
  std::vector<std::string> without;
  for (const char* key : qarn::kLauncherMessageKeys) {
    const std::string full = qarn::FullMessageKey(key);
    // No default, and an empty value is missing.
    const auto value = table.Lookup(full.data(), static_cast<std::uint32_t>(full.size()));
    // Absent and empty count alike here, while Examine keeps them apart for their separate rules.
    if (!value || value->CharCount() == 0) without.push_back(full);
  }
  return without;
}

void LauncherKeyCheck::Examine(LoadedDictionary& loaded) {
  std::set<std::string> wanted;
  // Results go in by position, so leftovers from an earlier dictionary would shift each key's
  // result.
  launcher_keys_.clear();
  for (const char* key : qarn::kLauncherMessageKeys) {
    const std::string full = qarn::FullMessageKey(key);
    wanted.insert(full);
    // The lookup the launcher makes: no default, an empty value is missing.
    const auto value =
        loaded.dictionary.Table()->Lookup(full.data(), static_cast<std::uint32_t>(full.size()));
    if (!value) {
      // Each branch pushes exactly one result, which keeps index i of launcher_keys_ on the i-th
      // launcher key.
      launcher_keys_.push_back({Found::kAbsent, 0});
    } else if (value->CharCount() == 0) {
      launcher_keys_.push_back({Found::kEmpty, 0});
    } else {
      // The length is taken after the ellipsis is replaced, as the user sees it: "Wait…" counts as
      // 7 units, not 5.
      varnel_private::VexwordValue shown(*value);
      shown.ReplaceTrailingEllipsis();
      launcher_keys_.push_back({Found::kPresent, shown.Value().CharCount()});
    }
  }
  // The ends are offsets into unknown_keys_, so the two are cleared together.
  unknown_keys_.clear();
  unknown_ends_.clear();
  // A text dictionary that loaded leaves its unknown keys to the report's key lines; a binary one,
  // or one with a failure, goes on to the walk below.
  keys_from_lines_ = !loaded.form.binary && loaded.failure.empty();
  if (keys_from_lines_) return;
  // The stored keys in place, without copying the entries.
  const varnel_private::FastArray& store = loaded.dictionary.Table()->Blocks();
  for (const varnel_private::EntryNumber number : varnel_private::ReachableEntries(store)) {
    const varnel_private::ByteView key = varnel_private::StoredTexts(store, number).key;
    const std::string_view text(reinterpret_cast<const char*>(key.data), key.size);
    if (wanted.count(std::string(text)) != 0) continue;
    unknown_keys_.append(text);
    // Only the end is kept, since a key starts where the one before it ended: "ab" and "cde" are
    // held as "abcde" with ends 2 and 5.
    unknown_ends_.push_back(unknown_keys_.size());
  }
}

void LauncherKeyCheck::AddFindings(DictionaryReport& report) const {
  report.launcher_keys_checked = true;
  report.launcher_keys_present = 0;
  // What the user sees for a key the dictionary has no text for: a refused
  // dictionary gives the built-in text for every message.
  const bool refused = !report.loaded;
  const bool add_findings = !report.whole_file_error;
  if (refused && add_findings) {
    report.findings.push_back({LintRule::kLauncherRefusesDictionary, 0,
                               std::string("the launcher refuses this dictionary as a whole: for "
                                           "every message the user sees the built-in English "
                                           "text \"") +
                                   qarn::kBuiltInDamagedText + "\""});
  }
  const char* const missing = qarn::QARNLauncherLocalizedStrings::kMissingKeyText;
  report.launcher_key_texts.clear();
  std::size_t i = 0;
  for (const char* key : qarn::kLauncherMessageKeys) {
    const std::string full = qarn::FullMessageKey(key);
    // Without a result at this position, as when Examine did not run, the key counts as absent.
    const KeyFound found =
        i < launcher_keys_.size() ? launcher_keys_[i] : KeyFound{Found::kAbsent, 0};
    ++i;
    // These values stand for a refused dictionary, whatever Examine found in its table.
    LauncherKeyText text{full, LauncherKeyState::kRefused, 0, 0};
    if (!refused) {
      // When a key is given on several lines the last one wins, so that line holds the text in
      // use.
      text.line = report.key_lines.LastLine(full);
      switch (found.found) {
        case Found::kAbsent:
          text.state = LauncherKeyState::kMissing;
          break;
        case Found::kEmpty:
          text.state = LauncherKeyState::kEmpty;
          break;
        case Found::kPresent:
          text.state = LauncherKeyState::kPresent;
          text.length = found.length;
          ++report.launcher_keys_present;
          break;
      }
    }
    if (add_findings && text.state == LauncherKeyState::kMissing) {
      report.findings.push_back({LintRule::kMissingLauncherKey, 0,
                                 "the launcher's key " + Shown(full) +
                                     " is absent: the user sees " + missing +
                                     " instead of the message"});
    } else if (add_findings && text.state == LauncherKeyState::kEmpty) {
      report.findings.push_back(
          {LintRule::kEmptyLauncherKey, text.line,
           "the launcher's key " + Shown(full) + " has an empty text: the user sees " + missing});
    }
    // A row is added for each launcher key in any state, so the rows match the key list one to
    // one.
    report.launcher_key_texts.push_back(std::move(text));
  }
  if (add_findings) {
    // Made once for all unknown keys, because its constructor folds the whole launcher key list.
    const LauncherKeySuggestion suggestion;
    const auto unknown = [&report, &suggestion](const std::string& key, std::uint32_t line) {
      const std::string meant = suggestion.LikelyMeant(key);
      report.findings.push_back(
          {LintRule::kUnknownLauncherKey, line,
           "the launcher never looks up the key " + Shown(key) +
               (meant.empty() ? std::string() : " (did you mean " + Shown(meant) + "?)")});
    };
    if (keys_from_lines_) {
      std::set<std::string> wanted;
      for (const char* key : qarn::kLauncherMessageKeys) wanted.insert(qarn::FullMessageKey(key));
      // No look-up reaches an empty key, so the store never lists one.
      report.key_lines.ForEachKey([&](std::string_view key, std::uint32_t line) {
        if (!key.empty() && wanted.count(std::string(key)) == 0) unknown(std::string(key), line);
      });
    }
    std::size_t start = 0;
    // There are no ends when the keys came from lines, so a key is not reported by both loops.
    for (const std::size_t end : unknown_ends_) {
      const std::string key = unknown_keys_.substr(start, end - start);
      start = end;
      unknown(key, report.key_lines.FirstLine(key));
    }
  }
  // The findings above were appended behind the lint's own; the stable sort merges them by line
  // and leaves the lint's first on equal lines.
  SortFindings(report.findings);
}

void CheckLauncherKeys(const std::string& bytes, DictionaryReport& report) {
  LauncherKeyCheck check;
  {
    // The inner scope frees the loaded dictionary before AddFindings builds its messages; the
    // check holds its own copies of what it needs.
    LoadedDictionary loaded = LoadDictionary(bytes);
    check.Examine(loaded);
  }
  check.AddFindings(report);
}

}  // namespace vexword
