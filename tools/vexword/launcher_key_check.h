// What the launcher will find in a dictionary: each of its message keys
// present with a text, and keys it never asks for.
#pragma once

#include <string>
#include <vector>

#include "tools/vexword/dictionary_file.h"
#include "tools/vexword/dictionary_lint.h"

namespace vexword {

// Adds to `report` (made by LintDictionary from the same bytes): an error for
// each launcher key that is absent or empty, for which the user sees
// "<<missing loc key>>"; a warning for each key the launcher never looks up,
// naming the launcher key it probably means. Fills the key statistics.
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
  std::vector<Found> launcher_keys_;
  // A text dictionary's keys are the lint's key lines already (in the order
  // of their entries), so only a binary one's are kept here: the keys the
  // launcher never looks up, in entry order, end to end.
  bool keys_from_lines_ = false;
  std::string unknown_keys_;
  std::vector<std::size_t> unknown_ends_;
};

}  // namespace vexword
