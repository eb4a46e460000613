// What the launcher will find in a dictionary: each of its message keys
// present with a text, and keys it never asks for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dictionary/dictionary_table.h"
#include "tools/vexword/dictionary_file.h"
#include "tools/vexword/dictionary_lint.h"

namespace vexword {

// Adds to `report` (made by LintDictionary from the same bytes): an error for
// each launcher key that is absent or empty, for which the user sees
// "<<missing loc key>>"; a warning for each key the launcher never looks up,
// naming the launcher key it probably means. A dictionary the launcher
// refuses gives one error instead, for the built-in text the user then sees
// (and no key counts as present); after a whole-file error only the key
// statistics are filled.
void CheckLauncherKeys(const std::string& bytes, DictionaryReport& report);

// The same in two steps, so that the dictionary need not be loaded again
// beside the lint's key lines: Examine while LintDictionary has it loaded,
// AddFindings to its report afterwards (the bytes may be gone by then).
class LauncherKeyCheck {
 public:
  void Examine(LoadedDictionary& loaded);
  void AddFindings(DictionaryReport& report) const;

 private:
  enum class Found : unsigned char { kAbsent, kEmpty, kPresent };
  struct KeyFound {
    Found found;
    std::uint32_t length;  // UTF-16 units of the text as shown (present only)
  };
  std::vector<KeyFound> launcher_keys_;
  // A text dictionary's keys are the lint's key lines already (in the order
  // of their entries), so only a binary one's are kept here: the keys the
  // launcher never looks up, in entry order, end to end.
  bool keys_from_lines_ = false;
  std::string unknown_keys_;
  std::vector<std::size_t> unknown_ends_;
};

// The launcher's message keys (in full) that `table` gives no text for, as
// the launcher looks them up: the user would see "<<missing loc key>>".
std::vector<std::string> LauncherKeysWithoutText(varnel_private::DictionaryTable& table);

}  // namespace vexword
