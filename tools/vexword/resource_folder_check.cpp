#include "tools/vexword/resource_folder_check.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "launcher/launch_request.h"
#include "launcher/missing_installation.h"
#include "localization/launcher_message_keys.h"
#include "tools/vexword/dictionary_file.h"
#include "tools/vexword/dictionary_lint.h"
#include "tools/vexword/entry_text.h"
#include "tools/vexword/json_format.h"
#include "tools/vexword/launcher_key_check.h"
#include "tools/vexword/lint_report.h"
#include "tools/vexword/tool_version.h"

namespace vexword {
namespace {

namespace fs = std::filesystem;

// A text more than this many times as long as the default locale's is
// probably not meant (a paragraph pasted twice, another message's text).
constexpr std::uint32_t kLongFactor = 2;

// A row is in one of three states: no dictionary, a dictionary that could not be read (unreadable
// holds the reason), or a dictionary that was linted. The report is filled only in the last, so
// code that wants a key's text goes through TextOf, which checks this first.
struct LocaleRow {
  std::string locale;
  std::string file;                       // UTF-8
  bool has_dictionary = false;            // the launcher shows the built-in text without one
  std::optional<std::string> unreadable;  // what the tool said about it
  DictionaryReport report;
};

// The locales as the launcher sees them: every sub-folder is a locale name
// (a request may name any), files beside them are never looked at. Sorted,
// so that the table and the document are the same on every system.
std::vector<std::string> LocaleFolders(const std::string& folder) {
  std::vector<std::string> locales;
  std::error_code ec;
  for (fs::directory_iterator it(fs::u8path(folder), ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code type_error;
    // A separate error code is used here because ec also ends the loop: an entry whose type cannot
    // be determined is skipped and the walk goes on.
    if (!it->is_directory(type_error)) continue;
    locales.push_back(it->path().filename().u8string());
  }
  std::sort(locales.begin(), locales.end());
  return locales;
}

// One locale's dictionary checked as `check FILE` checks it. A dictionary
// that cannot be read is reported at once, as for a file, and its reason is
// kept without the "vexword: PATH: " lead for the table's cell.
LocaleRow CheckLocale(const std::string& folder, const std::string& locale, const ToolIo& io) {
  LocaleRow row;
  row.locale = locale;
  row.file = (fs::u8path(folder) / fs::u8path(locale) / qarn::kDictionaryFileName).u8string();
  std::error_code ec;
  row.has_dictionary = fs::exists(fs::u8path(row.file), ec);
  if (!row.has_dictionary) return row;
  // The message is caught in a stream because it is needed twice: in full on the error output, and
  // shortened as the reason in the table and the JSON.
  std::ostringstream said;
  const std::optional<std::string> bytes = ReadFileBytes(row.file, said);
  if (!bytes) {
    io.err << said.str();
    std::string reason = said.str();
    const std::string lead = "vexword: " + row.file + ": ";
    // The table has the locale and the JSON has the file beside the reason, so the lead is cut:
    // "vexword: FILE: cannot open the file: it is a folder" keeps only what follows FILE. A
    // message that starts differently stays whole. The line end goes too, as it would break the
    // table row.
    if (reason.rfind(lead, 0) == 0) reason.erase(0, lead.size());
    while (!reason.empty() && reason.back() == '\n') reason.pop_back();
    row.unreadable = reason;
    return row;
  }
  // The launcher's keys are examined in the dictionary that lint loads.
  LauncherKeyCheck launcher_keys;
  row.report =
      LintDictionary(*bytes, [&](LoadedDictionary& loaded) { launcher_keys.Examine(loaded); });
  // This has to follow the assignment above: Examine ran inside the callback, while the dictionary
  // was loaded, but the report that takes the findings exists only once LintDictionary has
  // returned.
  launcher_keys.AddFindings(row.report);
  return row;
}

// The text of launcher key number `key` in the row's dictionary; null when
// there is no dictionary that was read, so no text to compare.
const LauncherKeyText* TextOf(const LocaleRow& row, std::size_t key) {
  if (!row.has_dictionary || row.unreadable) return nullptr;
  const auto& texts = row.report.launcher_key_texts;
  return key < texts.size() ? &texts[key] : nullptr;
}

// The warning for each text more than kLongFactor times the reference's.
void AddLengthWarnings(LocaleRow& row, const LocaleRow& reference) {
  if (&row == &reference) return;
  for (std::size_t k = 0; k < qarn::kLauncherMessageKeyCount; ++k) {
    const LauncherKeyText* text = TextOf(row, k);
    const LauncherKeyText* base = TextOf(reference, k);
    if (text == nullptr || base == nullptr || text->state != LauncherKeyState::kPresent ||
        base->state != LauncherKeyState::kPresent || text->length <= kLongFactor * base->length) {
      continue;
    }
    char ratio[32];
    std::snprintf(ratio, sizeof ratio, "%.1f", static_cast<double>(text->length) / base->length);
    row.report.findings.push_back(
        {LintRule::kLongerThanReference, text->line,
         "the text of \"" + ToUtf8(KeyText(text->key)) + "\" is " + ratio + " times as long as " +
             reference.locale + "'s (" + std::to_string(text->length) + " against " +
             std::to_string(base->length) + " UTF-16 units): is it the right text?"});
  }
  SortFindings(row.report.findings);
}

// These words appear in both the table and the JSON, so changing one changes the output format.
// The switch has no default, which lets a compiler warn about a state added later.
const char* StateName(LauncherKeyState state) {
  switch (state) {
    case LauncherKeyState::kPresent:
      return "present";
    case LauncherKeyState::kEmpty:
      return "empty";
    case LauncherKeyState::kMissing:
      return "missing";
    case LauncherKeyState::kRefused:
      break;
  }
  return "refused";
}

// The cell of one key: the length, against the reference's as a factor, and
// "!" when that factor makes the length warning; a text the user would not
// see is named by its state instead.
std::string Cell(const LauncherKeyText& text, const LauncherKeyText* base) {
  // With a reference of 10 units, a text of 12 gives "12 1.2x" and one of 25 gives "25 2.5x!". A
  // state other than present gives its name alone, and without a usable reference length only the
  // number is shown, which also avoids a division by zero.
  if (text.state != LauncherKeyState::kPresent) return StateName(text.state);
  std::string cell = std::to_string(text.length);
  if (base == nullptr || base->state != LauncherKeyState::kPresent || base->length == 0) {
    return cell;
  }
  char factor[32];
  std::snprintf(factor, sizeof factor, " %.1fx", static_cast<double>(text.length) / base->length);
  cell += factor;
  // The mark follows the exact comparison and not the rounded factor, so 201 against 100 shows as
  // "2.0x!" while 200 shows as "2.0x". The same limit decides the warning in AddLengthWarnings and
  // the count in TotalsOf; the three have to stay in step.
  if (text.length > kLongFactor * base->length) cell += "!";
  return cell;
}

struct Totals {
  std::size_t locales = 0;
  std::size_t without_dictionary = 0;
  std::size_t unreadable = 0;
  std::size_t texts = 0;                   // keys of the dictionaries that were read
  std::size_t by_state[4] = {0, 0, 0, 0};  // indexed by LauncherKeyState
  std::size_t long_texts = 0;
  Counts findings;
};

Totals TotalsOf(const std::vector<LocaleRow>& rows, const LocaleRow* reference) {
  Totals t;
  t.locales = rows.size();
  for (const LocaleRow& row : rows) {
    if (!row.has_dictionary) ++t.without_dictionary;
    if (row.unreadable) ++t.unreadable;
    for (std::size_t k = 0; k < qarn::kLauncherMessageKeyCount; ++k) {
      const LauncherKeyText* text = TextOf(row, k);
      // Rows without a readable dictionary add nothing to the texts, so the four state counts add
      // up to the number of texts: four linted dictionaries with six keys each give 24.
      if (text == nullptr) continue;
      ++t.texts;
      ++t.by_state[static_cast<int>(text->state)];
      const LauncherKeyText* base = reference == nullptr ? nullptr : TextOf(*reference, k);
      if (base != nullptr && &row != reference && text->state == LauncherKeyState::kPresent &&
          base->state == LauncherKeyState::kPresent && text->length > kLongFactor * base->length) {
        ++t.long_texts;
      }
    }
    const Counts c = CountOf(row.report.findings);
    t.findings.errors += c.errors;
    t.findings.warnings += c.warnings;
    t.findings.notes += c.notes;
  }
  return t;
}

// Collects all cells first, because a column's width is known only when its longest cell is. A row
// without a linted dictionary has just two cells, the locale and a remark.
void PrintTable(const std::vector<LocaleRow>& rows, const LocaleRow* reference, std::ostream& out) {
  std::vector<std::vector<std::string>> table;
  std::vector<std::string> header = {"locale"};
  for (const char* key : qarn::kLauncherMessageKeys) header.push_back(key);
  table.push_back(header);
  for (const LocaleRow& row : rows) {
    std::vector<std::string> line = {row.locale};
    if (!row.has_dictionary) {
      line.push_back(std::string("no ") + qarn::kDictionaryFileName + " (the built-in text)");
    } else if (row.unreadable) {
      line.push_back("unreadable: " + *row.unreadable);
    } else {
      for (std::size_t k = 0; k < qarn::kLauncherMessageKeyCount; ++k) {
        const LauncherKeyText* base =
            reference == nullptr || reference == &row ? nullptr : TextOf(*reference, k);
        // TextOf is dereferenced without a test because the branches above have ruled out its
        // other null cases. What remains is that the report has an entry for each launcher key,
        // even for a dictionary refused as a whole.
        line.push_back(Cell(*TextOf(row, k), base));
      }
    }
    table.push_back(line);
  }
  std::vector<std::size_t> widths(header.size(), 0);
  for (const auto& line : table) {
    // A one-cell remark spans the key columns and sets no width.
    const std::size_t columns = line.size() == 2 && header.size() > 2 ? 1 : line.size();
    for (std::size_t c = 0; c < columns; ++c) widths[c] = std::max(widths[c], line[c].size());
  }
  for (const auto& line : table) {
    std::string text;
    for (std::size_t c = 0; c < line.size(); ++c) {
      text += line[c];
      // The last cell gets no padding, so lines have no trailing spaces. The subtraction cannot
      // wrap: each padded cell was measured above, and a remark, which may be wider than its
      // column, is the last cell of its line.
      if (c + 1 < line.size()) text += std::string(widths[c] - line[c].size() + 2, ' ');
    }
    out << text << "\n";
  }
}

void PrintTotals(const Totals& t, const LocaleRow* reference, std::ostream& out) {
  out << "total: " << Plural(t.locales, "locale");
  if (t.without_dictionary != 0) out << " (" << t.without_dictionary << " without a dictionary)";
  if (t.unreadable != 0) out << " (" << t.unreadable << " unreadable)";
  out << "; " << t.by_state[0] << " of " << Plural(t.texts, "launcher text") << " present, "
      << t.by_state[1] << " empty, " << t.by_state[2] << " missing, " << t.by_state[3]
      << " refused";
  // Without a reference, a count of zero long texts would read as a passed comparison, so the line
  // says that none was made.
  if (reference != nullptr) {
    out << "; " << t.long_texts << " over " << kLongFactor << "x " << reference->locale;
  } else {
    out << "; no " << qarn::kDefaultLocale << " dictionary to compare lengths with";
  }
  out << "; " << Plural(t.findings.errors, "error") << ", "
      << Plural(t.findings.warnings, "warning") << "\n";
}

// One locale of the document: the file's report as lint gives it, plus its
// keys' states and lengths; a locale without a readable dictionary has only
// what can be said of it.
nlohmann::json RowJson(const LocaleRow& row, const LocaleRow* reference) {
  nlohmann::json j;
  if (!row.has_dictionary) {
    j = {{"file", row.file}, {"dictionary", false}};
  } else if (row.unreadable) {
    j = {
        {"file", row.file}, {"dictionary", true}, {"readable", false}, {"reason", *row.unreadable}};
  } else {
    j = ReportJson(row.file, row.report);
    j["dictionary"] = true;
    nlohmann::json keys = nlohmann::json::array();
    for (std::size_t k = 0; k < qarn::kLauncherMessageKeyCount; ++k) {
      const LauncherKeyText& text = *TextOf(row, k);
      nlohmann::json key = {{"key", text.key}, {"state", StateName(text.state)}};
      if (text.state == LauncherKeyState::kPresent) {
        key["length"] = text.length;
        const LauncherKeyText* base =
            reference == nullptr || reference == &row ? nullptr : TextOf(*reference, k);
        // The ratio is left out for the reference locale itself and where there is no length to
        // divide by, so a reader of the JSON has to accept a present text without one. Unlike the
        // table's factor it is not rounded.
        if (base != nullptr && base->state == LauncherKeyState::kPresent && base->length != 0) {
          key["ratio"] = static_cast<double>(text.length) / base->length;
        }
      }
      keys.push_back(key);
    }
    j["keys"] = keys;
  }
  // Set after the branches because each of them assigns j as a whole and would drop a member set
  // earlier.
  j["locale"] = row.locale;
  return j;
}

}  // namespace

// A path that cannot be examined, such as one that does not exist, gives false and throws nothing.
bool IsFolder(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(fs::u8path(path), ec);
}

int RunResourceFolderCheck(const std::string& folder, const LintOptions& options,
                           const ToolIo& io) {
  std::vector<LocaleRow> rows;
  for (const std::string& locale : LocaleFolders(folder)) {
    rows.push_back(CheckLocale(folder, locale, io));
  }
  // Lengths are compared with the launcher's default locale, the text a
  // translation is usually made from; without it, no length warnings.
  const LocaleRow* reference = nullptr;
  for (const LocaleRow& row : rows) {
    if (row.locale == qarn::kDefaultLocale && row.has_dictionary && !row.unreadable) {
      reference = &row;
    }
  }
  if (reference != nullptr) {
    for (LocaleRow& row : rows) AddLengthWarnings(row, *reference);
  }
  const Totals totals = TotalsOf(rows, reference);
  const bool failed =
      totals.findings.errors > 0 || (options.strict && totals.findings.warnings > 0);
  const int status = totals.unreadable != 0 ? kExitBadInput : failed ? kExitFindings : 0;

  if (options.json) {
    nlohmann::json locales = nlohmann::json::array();
    for (const LocaleRow& row : rows) locales.push_back(RowJson(row, reference));
    nlohmann::json keys = nlohmann::json::array();
    for (const char* key : qarn::kLauncherMessageKeys) keys.push_back(qarn::FullMessageKey(key));
    const nlohmann::json document = {
        {"format_version", kJsonFormatVersion},
        {"tool", "vexword"},
        {"version", kToolVersion},
        {"command", "check"},
        {"strict", options.strict},
        {"folder", folder},
        {"reference_locale",
         reference == nullptr ? nlohmann::json() : nlohmann::json(reference->locale)},
        {"keys", keys},
        {"locales", locales},
        {"totals",
         {{"locales", totals.locales},
          {"without_dictionary", totals.without_dictionary},
          {"unreadable", totals.unreadable},
          {"texts", totals.texts},
          {"present", totals.by_state[0]},
          {"empty", totals.by_state[1]},
          {"missing", totals.by_state[2]},
          {"refused", totals.by_state[3]},
          {"over_twice_the_reference", totals.long_texts}}},
        {"errors", totals.findings.errors},
        {"warnings", totals.findings.warnings},
        {"status", status}};
    io.out << document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    return status;
  }
  for (const LocaleRow& row : rows) {
    if (row.has_dictionary && !row.unreadable) PrintReport(row.file, row.report, io.out);
  }
  PrintTable(rows, reference, io.out);
  PrintTotals(totals, reference, io.out);
  return status;
}

}  // namespace vexword
