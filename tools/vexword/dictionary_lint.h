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

// What the launcher shows for one of its keys.
enum class LauncherKeyState {
  kPresent,  // the key's text
  kEmpty,    // "<<missing loc key>>": the key has an empty text
  kMissing,  // "<<missing loc key>>": no such key
  kRefused,  // the built-in text: the launcher refuses the dictionary
};

struct LauncherKeyText {
  std::string key;  // the full key
  LauncherKeyState state = LauncherKeyState::kMissing;
  std::uint32_t length = 0;  // UTF-16 units of the text as shown (present only)
  std::uint32_t line = 0;    // of the entry that gives it, in a text file; else 0
};

struct DictionaryReport {
  DictionaryForm form;
  std::vector<LintFinding> findings;  // in line order, whole-file findings first
  bool loaded = false;                // as the launcher would find it
  std::uint32_t entries = 0;          // as the engine counts them
  KeyLines key_lines;                 // text files only
  // One whole-file error explains everything else (UTF-16 without a
  // byte-order mark): no other finding is added for the file.
  bool whole_file_error = false;
  // Filled by the launcher-keys check only.
  bool launcher_keys_checked = false;
  std::uint32_t launcher_keys_present = 0;          // with a non-empty text
  std::vector<LauncherKeyText> launcher_key_texts;  // in the launcher's order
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
// than it takes to look at it. `form` is DetectForm(bytes), which the caller
// has made already.
std::vector<LintFinding> LintWithoutLoading(const std::string& bytes, const DictionaryForm& form);
// `engine_loads` tells whether the engine loads the bytes of that form
// (loaded, and no conversion failure).
void AddEngineVerdict(const DictionaryForm& form, bool engine_loads,
                      std::vector<LintFinding>& findings);

}  // namespace vexword
