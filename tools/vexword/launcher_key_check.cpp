#include "tools/vexword/launcher_key_check.h"

#include <set>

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
    if (!value || value->CharCount() == 0) without.push_back(full);
  }
  return without;
}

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
  report.launcher_key_texts.clear();
  for (const char* key : qarn::kLauncherMessageKeys) {
    const std::string full = qarn::FullMessageKey(key);
    wanted.insert(full);
    LauncherKeyText text{full, LauncherKeyState::kRefused, 0, 0};
    // The lookup the launcher makes: no default, an empty value is missing.
    const auto value =
        loaded.dictionary.Table()->Lookup(full.data(), static_cast<std::uint32_t>(full.size()));
    if (!refused) {
      text.line = report.key_lines.LastLine(full);
      if (!value) {
        text.state = LauncherKeyState::kMissing;
      } else if (value->CharCount() == 0) {
        text.state = LauncherKeyState::kEmpty;
      } else {
        text.state = LauncherKeyState::kPresent;
        varnel_private::VexwordValue shown(*value);
        shown.ReplaceTrailingEllipsis();
        text.length = shown.Value().CharCount();
        ++report.launcher_keys_present;
      }
    }
    if (add_findings && text.state == LauncherKeyState::kMissing) {
      report.findings.push_back({0, Severity::kError,
                                 "the launcher's key " + Shown(full) +
                                     " is absent: the user sees " + missing +
                                     " instead of the message"});
    } else if (add_findings && text.state == LauncherKeyState::kEmpty) {
      report.findings.push_back(
          {text.line, Severity::kError,
           "the launcher's key " + Shown(full) + " has an empty text: the user sees " + missing});
    }
    report.launcher_key_texts.push_back(std::move(text));
  }
  const LauncherKeySuggestion suggestion;
  for (const varnel_private::BinaryEntry& entry :
       varnel_private::CollectEntries(*loaded.dictionary.Table())) {
    if (!add_findings || wanted.count(entry.key) != 0) continue;
    const std::string meant = suggestion.LikelyMeant(entry.key);
    report.findings.push_back(
        {report.key_lines.FirstLine(entry.key), Severity::kWarning,
         "the launcher never looks up the key " + Shown(entry.key) +
             (meant.empty() ? std::string() : " (did you mean " + Shown(meant) + "?)")});
  }
  SortFindings(report.findings);
}

}  // namespace vexword
