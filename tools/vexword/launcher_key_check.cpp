#include "tools/vexword/launcher_key_check.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <string_view>

#include "dictionary/binary_writer.h"
#include "dictionary/dictionary_table.h"
#include "localization/launcher_message_keys.h"
#include "localization/qarn_launcher_localized_strings.h"
#include "tools/vexword/dictionary_file.h"
#include "tools/vexword/entry_text.h"

namespace vexword {
namespace {

std::string Folded(const std::string& text) {
  std::string folded;
  for (const char c : text) {
    if (c == '_' || c == '-' || c == ' ') continue;
    folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return folded;
}

// Edits that turn one text into the other (insertions, deletions,
// substitutions).
std::size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The launcher key that `key` probably misspells, or empty.
std::string LikelyMeant(const std::string& key) {
  std::string best;
  std::size_t best_distance = 4;
  for (const char* wanted : qarn::kLauncherMessageKeys) {
    const std::string full = qarn::FullMessageKey(wanted);
    const std::size_t d = Folded(key) == Folded(full) ? 0 : EditDistance(key, full);
    if (d < best_distance) {
      best_distance = d;
      best = full;
    }
  }
  return best;
}

std::string Shown(const std::string& key) { return "\"" + ToUtf8(KeyText(key)) + "\""; }

std::uint32_t FirstLine(const KeyLines& lines, const std::string& key, bool last) {
  return last ? lines.LastLine(key) : lines.FirstLine(key);
}

}  // namespace

void LauncherKeyCheck::Examine(LoadedDictionary& loaded) {
  std::set<std::string> wanted;
  launcher_keys_.clear();
  for (const char* key : qarn::kLauncherMessageKeys) {
    const std::string full = qarn::FullMessageKey(key);
    wanted.insert(full);
    // The lookup the launcher makes: no default, an empty value is missing.
    const auto value =
        loaded.dictionary.Table()->Lookup(full.data(), static_cast<std::uint32_t>(full.size()));
    launcher_keys_.push_back(!value                     ? Found::kAbsent
                             : value->CharCount() == 0 ? Found::kEmpty
                                                       : Found::kPresent);
  }
  unknown_keys_.clear();
  unknown_ends_.clear();
  keys_from_lines_ = !loaded.form.binary && loaded.failure.empty();
  if (keys_from_lines_) return;
  // The stored keys in place, without copying the entries.
  const varnel_private::FastArray& store = loaded.dictionary.Table()->Blocks();
  for (const varnel_private::EntryNumber number : varnel_private::ReachableEntries(store)) {
    const varnel_private::ByteView key = varnel_private::StoredTexts(store, number).key;
    const std::string_view text(reinterpret_cast<const char*>(key.data), key.size);
    if (wanted.count(std::string(text)) != 0) continue;
    unknown_keys_.append(text);
    unknown_ends_.push_back(unknown_keys_.size());
  }
}

void LauncherKeyCheck::AddFindings(DictionaryReport& report) const {
  report.launcher_keys_checked = true;
  report.launcher_keys_present = 0;
  const char* const missing = qarn::QARNLauncherLocalizedStrings::kMissingKeyText;
  std::size_t i = 0;
  for (const char* key : qarn::kLauncherMessageKeys) {
    const std::string full = qarn::FullMessageKey(key);
    const Found found = i < launcher_keys_.size() ? launcher_keys_[i] : Found::kAbsent;
    ++i;
    if (found == Found::kAbsent) {
      report.findings.push_back({0, Severity::kError,
                                 "the launcher's key " + Shown(full) +
                                     " is absent: the user sees " + missing +
                                     " instead of the message"});
    } else if (found == Found::kEmpty) {
      report.findings.push_back(
          {FirstLine(report.key_lines, full, true), Severity::kError,
           "the launcher's key " + Shown(full) + " has an empty text: the user sees " + missing});
    } else {
      ++report.launcher_keys_present;
    }
  }
  const auto unknown = [&report](const std::string& key, std::uint32_t line) {
    const std::string meant = LikelyMeant(key);
    report.findings.push_back(
        {line, Severity::kWarning,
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
  for (const std::size_t end : unknown_ends_) {
    const std::string key = unknown_keys_.substr(start, end - start);
    start = end;
    unknown(key, FirstLine(report.key_lines, key, false));
  }
  SortFindings(report.findings);
}

void CheckLauncherKeys(const std::string& bytes, DictionaryReport& report) {
  LauncherKeyCheck check;
  {
    LoadedDictionary loaded = LoadDictionary(bytes);
    check.Examine(loaded);
  }
  check.AddFindings(report);
}

}  // namespace vexword
