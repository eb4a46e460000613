// What the launcher will find in a dictionary: each of its message keys
// present with a text, and keys it never asks for.
#pragma once

#include <string>
#include <vector>

#include "dictionary/dictionary_table.h"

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

// The launcher's message keys (in full) that `table` gives no text for, as
// the launcher looks them up: the user would see "<<missing loc key>>".
std::vector<std::string> LauncherKeysWithoutText(varnel_private::DictionaryTable& table);

}  // namespace vexword
