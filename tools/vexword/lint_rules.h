// The kinds of finding vexword reports, each with the id that its text and
// JSON output carry, so that a CI job can tell them apart without reading
// the messages. An id never changes once released: a rule that goes away
// leaves its id unused.
#pragma once

#include <cstddef>
#include <iterator>

namespace vexword {

// Errors change what the launcher shows (the dictionary is refused, text is
// lost or garbled); warnings are probably not what the localizer meant;
// notes say what the launcher does to a text that is as meant.
enum class Severity { kError, kWarning, kNote };

// In the order of kLintRules.
enum class LintRule {
  // The file as a whole and its lines (lint, check, compile, pseudo).
  kUtf16WithoutBom,
  // An enumerator's value is its row number in kLintRules, so this one is row 1. Adding, moving or
  // removing a rule means doing the same to its row, or the assertions below stop the build.
  kUtf8Bom,
  // For example, é is the two bytes C3 A9 in UTF-8, which code page 1252 reads as the two
  // characters Ã©.
  kUtf8ReadAsAnsi,
  // Only a warning, because the text is right on a machine with the matching code page: byte E9 is
  // é in 1252 but й in 1251.
  kAnsiHighBytes,
  // An error, since the rest of the file is lost; with kZeroSplitsLine the text after the zero is
  // still read, so that is a warning.
  kZeroEndsDictionary,
  kZeroSplitsLine,
  // A UTF-16 unit takes two bytes, so a file of 101 bytes has one left over.
  kOddByteCount,
  kConversionFailed,
  kNoQuotationMarks,
  kTextBeforeQuote,
  // A warning, as the entry still takes in the rest of the line; kTextAfterQuote is an error
  // because text is lost.
  kUnclosedQuote,
  // In "k=say "hi"" the second quotation mark closes the entry, so its text stops after "say " and
  // the rest is cut off.
  kTextAfterQuote,
  // Entries and their values.
  kMalformedKeyMarker,
  // The limit counts bytes: a key of 65535 bytes still fits, one of 65536 does not.
  kKeyTooLong,
  // The limit counts UTF-16 units, not characters, so a character beyond U+FFFF uses up two of the
  // 32767.
  kTextTooLong,
  // An entry that is just Hello becomes the key Hello with no text, so what was perhaps meant as
  // text is not shown as one.
  kMissingEquals,
  // For example, U+0141 keeps 0x41 and turns into the letter A, so two keys that differ in the
  // file can become the same key.
  kWideKeyCharacter,
  kEmptyKey,
  kDuplicateKey,
  kTrailingEscape,
  kUnknownEscape,
  kMalformedEntity,
  // The one rule with severity kNote: it shows in the output but does not make lint fail, even
  // with strict.
  kTrailingEllipsis,
  // Binary files.
  kUnknownBinaryVersion,
  kDamagedBinary,
  // An error because the index passes its checksums and would be used, giving wrong answers; the
  // index of kKeyIndexDamaged goes unused, so that is a warning.
  kKeyIndexDisagrees,
  kKeyIndexDamaged,
  kEngineRefuses,
  // The launcher's keys (check) and a resource folder's locales.
  kLauncherRefusesDictionary,
  kMissingLauncherKey,
  kEmptyLauncherKey,
  // The suggested key comes from LauncherKeySuggestion: one at most three edits away, or equal but
  // for case and separators. Without such a key the message has no hint.
  kUnknownLauncherKey,
  // Exactly twice as long still passes: against a reference text of length 10, a length of 20 is
  // accepted and 21 is reported.
  kLongerThanReference,
  // PO files (import-po).
  kPoCharsetUnsupported,
  kPoCharsetMismatch,
  // Not every one-byte charset fills all 256 values; Windows-1252, for one, has no character for
  // 0x81.
  kPoUndefinedByte,
  kPoMalformedString,
  kPoNotUtf8,
  // In a PO file a bare quoted line extends the string of the keyword before it, so without one
  // there is nothing to extend.
  kPoStrayContinuation,
  kPoUnknownKeyword,
  // Such an entry has msgid_plural and numbered texts like msgstr[0] and msgstr[1], of which one
  // key could hold only one.
  kPoPluralEntry,
  kPoIncompleteEntry,
  kPoMalformedKeyReference,
  kPoConflictingKeys,
  kPoEmptyKey,
  // An error here, while the same character in a dictionary being linted is the warning
  // kWideKeyCharacter.
  kPoWideKeyCharacter,
  kPoKeyNeedsBinary,
  kPoDuplicateKey,
  kPoExtraTextNeedsBinary,

  // Enumerators count from 0, so as the last one this equals the number of rules, which the size
  // assertion compares with the table. It has no row and must not be passed to RuleInfo.
  kRuleCount  // not a rule: new rules go above, and in kLintRules
};

// The severity stands only here: LintFinding copies it from the row, so changing it changes the
// printed word, the counts and the exit status of each finding of that rule.
struct LintRuleInfo {
  LintRule rule;
  const char* id;  // kebab-case, stable
  Severity severity;
  const char* description;  // one line, as the documentation lists it
};

// RuleInfo finds a row by position alone, without comparing the rule member, so a row out of place
// would give a finding another rule's id and severity. Being inline, the table is one object for
// all the sources that include it.
inline constexpr LintRuleInfo kLintRules[] = {
    {LintRule::kUtf16WithoutBom, "utf16-without-bom", Severity::kError,
     "UTF-16 without a byte-order mark, read as ANSI text: the launcher finds none of its texts"},
    {LintRule::kUtf8Bom, "utf8-bom", Severity::kError,
     "a UTF-8 byte-order mark on a text dictionary, which is read in the ANSI code page: "
     "non-ASCII text is garbled"},
    {LintRule::kUtf8ReadAsAnsi, "utf8-read-as-ansi", Severity::kError,
     "UTF-8 text in a file that is read in the ANSI code page: non-ASCII text is garbled"},
    {LintRule::kAnsiHighBytes, "ansi-high-bytes", Severity::kWarning,
     "bytes from 0x80 in a file without byte-order mark, which each machine reads in its own "
     "ANSI code page"},
    {LintRule::kZeroEndsDictionary, "zero-ends-dictionary", Severity::kError,
     "a zero character that ends the dictionary: nothing after it is read"},
    {LintRule::kZeroSplitsLine, "zero-splits-line", Severity::kWarning,
     "a zero character inside a line: the text after it is read as a line of its own"},
    {LintRule::kOddByteCount, "odd-byte-count", Severity::kWarning,
     "a UTF-16 file with an odd number of bytes: the last byte is ignored"},
    {LintRule::kConversionFailed, "conversion-failed", Severity::kError,
     "text the engine cannot convert"},
    {LintRule::kNoQuotationMarks, "no-quotation-marks", Severity::kWarning,
     "a line without quotation marks: the whole line becomes an entry"},
    {LintRule::kTextBeforeQuote, "text-before-quote", Severity::kWarning,
     "text before the opening quotation mark, which is ignored"},
    {LintRule::kUnclosedQuote, "unclosed-quote", Severity::kWarning,
     "no closing quotation mark: the entry runs to the end of the line"},
    {LintRule::kTextAfterQuote, "text-after-quote", Severity::kError,
     "text after the closing quotation mark, which is cut off (an unescaped quotation mark)"},
    {LintRule::kMalformedKeyMarker, "malformed-key-marker", Severity::kError,
     "an entry that begins with $ but not with $$$: the whole dictionary is refused"},
    {LintRule::kKeyTooLong, "key-too-long", Severity::kError,
     "a key over 65535 bytes: the whole dictionary is refused"},
    {LintRule::kTextTooLong, "text-too-long", Severity::kError,
     "a text over 32767 UTF-16 units: the whole dictionary is refused"},
    {LintRule::kMissingEquals, "missing-equals", Severity::kError,
     "an entry with no =: the whole entry becomes a key with an empty text"},
    {LintRule::kWideKeyCharacter, "wide-key-character", Severity::kWarning,
     "a key character beyond U+00FF, which keeps only its low byte"},
    {LintRule::kEmptyKey, "empty-key", Severity::kWarning, "an empty key, which no lookup finds"},
    {LintRule::kDuplicateKey, "duplicate-key", Severity::kError,
     "a key given more than once: the last line wins, the others are dropped"},
    {LintRule::kTrailingEscape, "trailing-escape", Severity::kWarning,
     "a \\ or ^ at the end of a value, copied as it stands"},
    {LintRule::kUnknownEscape, "unknown-escape", Severity::kWarning,
     "an escape the decoding does not know, copied as it stands"},
    {LintRule::kMalformedEntity, "malformed-entity", Severity::kWarning,
     "a #{ that starts no entity, copied as it stands"},
    {LintRule::kTrailingEllipsis, "trailing-ellipsis", Severity::kNote,
     "a final \xE2\x80\xA6, which the launcher shows as three full stops (...)"},
    {LintRule::kUnknownBinaryVersion, "unknown-binary-version", Severity::kError,
     "a binary version the engine loads no entries from"},
    {LintRule::kDamagedBinary, "damaged-binary", Severity::kError,
     "a damaged binary dictionary, which the engine refuses (the message says what broke and at "
     "which byte)"},
    {LintRule::kKeyIndexDisagrees, "key-index-disagrees", Severity::kError,
     "a key index that fits its checksums but answers otherwise than the entries: get would "
     "trust it"},
    {LintRule::kKeyIndexDamaged, "key-index-damaged", Severity::kWarning,
     "a damaged or stale key index, which goes unused"},
    {LintRule::kEngineRefuses, "engine-refuses", Severity::kError,
     "the engine refuses the dictionary for a reason no other finding names"},
    {LintRule::kLauncherRefusesDictionary, "launcher-refuses-dictionary", Severity::kError,
     "the launcher refuses the dictionary as a whole: every message shows the built-in English "
     "text"},
    {LintRule::kMissingLauncherKey, "missing-launcher-key", Severity::kError,
     "a launcher key the dictionary lacks: the user sees <<missing loc key>>"},
    {LintRule::kEmptyLauncherKey, "empty-launcher-key", Severity::kError,
     "a launcher key with an empty text: the user sees <<missing loc key>>"},
    {LintRule::kUnknownLauncherKey, "unknown-launcher-key", Severity::kWarning,
     "a key the launcher never looks up (the message names the key probably meant)"},
    {LintRule::kLongerThanReference, "longer-than-reference", Severity::kWarning,
     "a launcher text more than twice as long as the reference locale's"},
    {LintRule::kPoCharsetUnsupported, "po-charset-unsupported", Severity::kError,
     "a header charset this system cannot convert from"},
    {LintRule::kPoCharsetMismatch, "po-charset-mismatch", Severity::kError,
     "a one-byte header charset over text that reads as UTF-8 (--trust-charset reads it as "
     "declared)"},
    {LintRule::kPoUndefinedByte, "po-undefined-byte", Severity::kError,
     "a byte that the header's charset does not define"},
    {LintRule::kPoMalformedString, "po-malformed-string", Severity::kError,
     "a malformed quoted string"},
    {LintRule::kPoNotUtf8, "po-not-utf8", Severity::kError,
     "a string that is not well-formed UTF-8"},
    {LintRule::kPoStrayContinuation, "po-stray-continuation", Severity::kError,
     "a continuation string without a keyword before it"},
    {LintRule::kPoUnknownKeyword, "po-unknown-keyword", Severity::kError, "an unknown keyword"},
    {LintRule::kPoPluralEntry, "po-plural-entry", Severity::kError,
     "a plural entry: a dictionary holds one text per key"},
    {LintRule::kPoIncompleteEntry, "po-incomplete-entry", Severity::kError,
     "an entry without both msgid and msgstr"},
    {LintRule::kPoMalformedKeyReference, "po-malformed-key-reference", Severity::kError,
     "a vexword-key reference with a malformed % escape"},
    {LintRule::kPoConflictingKeys, "po-conflicting-keys", Severity::kError,
     "an entry whose msgctxt and vexword-key markers name different keys"},
    {LintRule::kPoEmptyKey, "po-empty-key", Severity::kError, "an entry with an empty key"},
    {LintRule::kPoWideKeyCharacter, "po-wide-key-character", Severity::kError,
     "a key character beyond U+00FF: keys are one byte per character"},
    {LintRule::kPoKeyNeedsBinary, "po-key-needs-binary", Severity::kError,
     "a key that a text dictionary cannot hold (--binary can)"},
    {LintRule::kPoDuplicateKey, "po-duplicate-key", Severity::kError,
     "a key given by more than one entry"},
    {LintRule::kPoExtraTextNeedsBinary, "po-extra-text-needs-binary", Severity::kError,
     "an extra text, which only a binary dictionary holds (--binary)"},
};

namespace lint_rules_internal {

// Compares the rule named in row i with the enumerator of value i. Two swapped rows leave the
// count right but fail here.
constexpr bool InRuleOrder() {
  for (std::size_t i = 0; i < std::size(kLintRules); ++i) {
    if (kLintRules[i].rule != static_cast<LintRule>(i)) return false;
  }
  return true;
}

}  // namespace lint_rules_internal

// Needed beside the order check, which walks only the rows that exist: a new last rule without a
// row would pass that one.
static_assert(std::size(kLintRules) == static_cast<std::size_t>(LintRule::kRuleCount),
              "every rule has one row in kLintRules");
static_assert(lint_rules_internal::InRuleOrder(), "kLintRules is in the order of LintRule");

// Indexes without a range check. The two assertions make this right for each real rule, while
// kRuleCount would read one past the end. The reference is to the static table, so it stays valid
// for the whole run.
constexpr const LintRuleInfo& RuleInfo(LintRule rule) {
  return kLintRules[static_cast<std::size_t>(rule)];
}

constexpr const char* RuleId(LintRule rule) { return RuleInfo(rule).id; }

}  // namespace vexword
