// Everything in a dictionary file that a localizer should fix.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/vexword/dictionary_file.h"
#include "tools/vexword/dictionary_form.h"
#include "tools/vexword/key_lines.h"
#include "tools/vexword/lint_finding.h"

namespace vexword {

struct DictionaryReport {
  DictionaryForm form;
  std::vector<LintFinding> findings;  // in line order, whole-file findings first
  bool loaded = false;                // as the launcher would find it
  std::uint32_t entries = 0;          // as the engine counts them
  KeyLines key_lines;                 // text files only
  // Filled by the launcher-keys check only.
  bool launcher_keys_checked = false;
  std::uint32_t launcher_keys_present = 0;  // with a non-empty text
};

// Errors are what makes the launcher show something other than the file says:
// a malformed key marker, keys and values over the store's limits, zero
// characters that end the input, UTF-8 read as ANSI, text cut off after an
// unescaped quotation mark, a duplicate key whose other lines are dropped, an
// entry without "=", a damaged binary file. Warnings are sequences copied as
// they stand (unknown escapes, malformed entities) and other things probably
// not meant (lines without quotation marks, text before the opening one, key
// characters that lose their high byte, empty keys).
DictionaryReport LintDictionary(const std::string& bytes);
// The same, calling `while_loaded` with the dictionary the engine loads from
// the bytes, which is freed before the lines are looked at (so that the two
// are never held together).
DictionaryReport LintDictionary(const std::string& bytes,
                                const std::function<void(LoadedDictionary&)>& while_loaded);

// The same findings only.
std::vector<LintFinding> LintFindings(const std::string& bytes);

// For a caller that loads the bytes itself, after freeing them: the same
// findings without the engine's verdict on the bytes, which AddEngineVerdict
// then adds. The bytes are not loaded, and no line or key is kept longer
// than it takes to look at it.
std::vector<LintFinding> LintWithoutLoading(const std::string& bytes);
// `engine_loads` tells whether the engine loads the bytes of that form
// (loaded, and no conversion failure).
void AddEngineVerdict(const DictionaryForm& form, bool engine_loads,
                      std::vector<LintFinding>& findings);

}  // namespace vexword
