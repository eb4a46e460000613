#include "tools/vexword/launcher_key_check.h"

#include <algorithm>
#include <cctype>
#include <set>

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

std::vector<std::string> LauncherKeysWithoutText(varnel_private::DictionaryTable& table) {
  std::vector<std::string> without;
  for (const char* key : qarn::kLauncherMessageKeys) {
    const std::string full = qarn::FullMessageKey(key);
    // No default, and an empty value is missing.
    const auto value = table.Lookup(full.data(), static_cast<std::uint32_t>(full.size()));
    if (!value || value->CharCount() == 0) without.push_back(full);
  }
  return without;
}

void CheckLauncherKeys(const std::string& bytes, DictionaryReport& report) {
  report.launcher_keys_checked = true;
  report.launcher_keys_present = 0;
  LoadedDictionary loaded = LoadDictionary(bytes);
  const char* const missing = qarn::QARNLauncherLocalizedStrings::kMissingKeyText;
  std::set<std::string> wanted;
  for (const char* key : qarn::kLauncherMessageKeys) {
    const std::string full = qarn::FullMessageKey(key);
    wanted.insert(full);
    // The lookup the launcher makes: no default, an empty value is missing.
    const auto value =
        loaded.dictionary.Table()->Lookup(full.data(), static_cast<std::uint32_t>(full.size()));
    if (!value) {
      report.findings.push_back({0, Severity::kError,
                                 "the launcher's key " + Shown(full) +
                                     " is absent: the user sees " + missing +
                                     " instead of the message"});
    } else if (value->CharCount() == 0) {
      report.findings.push_back(
          {FirstLine(report.key_lines, full, true), Severity::kError,
           "the launcher's key " + Shown(full) + " has an empty text: the user sees " + missing});
    } else {
      ++report.launcher_keys_present;
    }
  }
  for (const varnel_private::BinaryEntry& entry :
       varnel_private::CollectEntries(*loaded.dictionary.Table())) {
    if (wanted.count(entry.key) != 0) continue;
    const std::string meant = LikelyMeant(entry.key);
    report.findings.push_back(
        {FirstLine(report.key_lines, entry.key, false), Severity::kWarning,
         "the launcher never looks up the key " + Shown(entry.key) +
             (meant.empty() ? std::string() : " (did you mean " + Shown(meant) + "?)")});
  }
  SortFindings(report.findings);
}

}  // namespace vexword
