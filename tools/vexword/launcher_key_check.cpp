#include "tools/vexword/launcher_key_check.h"

#include <set>

#include "dictionary/binary_writer.h"
#include "dictionary/dictionary_table.h"
#include "launcher/missing_installation.h"
#include "localization/launcher_message_keys.h"
#include "localization/qarn_launcher_localized_strings.h"
#include "tools/vexword/dictionary_file.h"
#include "tools/vexword/entry_text.h"
#include "tools/vexword/key_suggestion.h"

namespace vexword {
namespace {

std::string Shown(const std::string& key) { return "\"" + ToUtf8(KeyText(key)) + "\""; }

std::uint32_t FirstLine(const KeyLines& lines, const std::string& key, bool last) {
  return last ? lines.LastLine(key) : lines.FirstLine(key);
}

}  // namespace

void CheckLauncherKeys(const std::string& bytes, DictionaryReport& report) {
  report.launcher_keys_checked = true;
  report.launcher_keys_present = 0;
  LoadedDictionary loaded = LoadDictionary(bytes);
  // What the user sees for a key the dictionary has no text for: a refused
  // dictionary gives the built-in text for every message.
  const bool refused = !report.loaded;
  const bool add_findings = !report.whole_file_error;
  if (refused && add_findings) {
    report.findings.push_back({0, Severity::kError,
                               std::string("the launcher refuses this dictionary as a whole: for "
                                           "every message the user sees the built-in English "
                                           "text \"") +
                                   qarn::kBuiltInDamagedText + "\""});
  }
  const char* const missing = qarn::QARNLauncherLocalizedStrings::kMissingKeyText;
  std::set<std::string> wanted;
  for (const char* key : qarn::kLauncherMessageKeys) {
    const std::string full = qarn::FullMessageKey(key);
    wanted.insert(full);
    // The lookup the launcher makes: no default, an empty value is missing.
    const auto value =
        loaded.dictionary.Table()->Lookup(full.data(), static_cast<std::uint32_t>(full.size()));
    if (refused) continue;  // none is shown
    if (!add_findings) {
      if (value && value->CharCount() != 0) ++report.launcher_keys_present;
    } else if (!value) {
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
  const LauncherKeySuggestion suggestion;
  for (const varnel_private::BinaryEntry& entry :
       varnel_private::CollectEntries(*loaded.dictionary.Table())) {
    if (!add_findings || wanted.count(entry.key) != 0) continue;
    const std::string meant = suggestion.LikelyMeant(entry.key);
    report.findings.push_back(
        {FirstLine(report.key_lines, entry.key, false), Severity::kWarning,
         "the launcher never looks up the key " + Shown(entry.key) +
             (meant.empty() ? std::string() : " (did you mean " + Shown(meant) + "?)")});
  }
  SortFindings(report.findings);
}

}  // namespace vexword
