/*
 * Checks a dictionary's bytes and returns findings, each with a rule, a line number (0 where no
 * single line is meant) and a message. LintDictionary detects the form, loads the bytes, then runs
 * LintInto and lets AddEngineVerdict add a refusal that no other error explains. LintInto sends a
 * binary file to the binary loader, and a text file through whole-file encoding checks and then
 * line by line through LintLine. LintLine collects keys in the report's key_lines, which
 * LintDuplicates reads after the last line. LintWithoutLoading skips the first load and the
 * verdict.
 */
#include "tools/vexword/dictionary_lint.h"

#include <algorithm>
#include <cstdio>
#include <istream>
#include <iterator>
#include <optional>
#include <utility>

#include "dictionary/binary_loader.h"
#include "dictionary/entry_syntax.h"
#include "dictionary/kt_err_exception.h"
#include "dictionary/value_decoding.h"
#include "dictionary/vexword_value.h"
#include "platform/codepage.h"
#include "tools/vexword/dictionary_file.h"
#include "tools/vexword/dictionary_form.h"
#include "tools/vexword/entry_text.h"
#include "tools/vexword/text_lines.h"
#include "tools/vexword/value_lint.h"
#include "tools/vexword/view_buffer.h"

namespace vexword {
namespace {

using platform::utf16_char;
// A UTF-16 unit takes two bytes, so the byte limit of 65535 rounds down to 32767 units. The
// messages in LintLine spell both numbers out and must change with kMaxStoredBytes.
constexpr std::uint32_t kMaxValueUnits = varnel_private::kMaxStoredBytes / 2;

// Length of a valid multibyte UTF-8 sequence at `at`, or 0.
std::size_t Utf8SequenceAt(const std::string& bytes, std::size_t at) {
  const auto b = static_cast<unsigned char>(bytes[at]);
  std::size_t n = 0;
  std::uint32_t min = 0;
  // C0 and C1 could only begin overlong forms, and bytes above F4 would pass U+10FFFF, so none of
  // them starts a sequence. `min` is the smallest code point that needs n bytes.
  if (b >= 0xC2 && b <= 0xDF) {
    n = 2;
    min = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3;
    min = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4;
    min = 0x10000;
  } else {
    return 0;
  }
  if (at + n > bytes.size()) return 0;
  // The shift leaves the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for n of 2, 3 or 4. E2
  // 80 A6 gives 2, then 0x80, then 0x2026.
  std::uint32_t cp = b & (0x7Fu >> n);
  for (std::size_t k = 1; k < n; ++k) {
    const auto c = static_cast<unsigned char>(bytes[at + k]);
    if ((c & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (c & 0x3Fu);
  }
  // Rejects overlong forms such as E0 80 80 (0, below 0x800), values past the end of Unicode such
  // as F4 90 80 80 (0x110000), and surrogates, which valid UTF-8 never encodes.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

std::string Lines(std::uint32_t n) { return std::to_string(n) + (n == 1 ? " line" : " lines"); }

constexpr const char* kSaveAsUtf16 =
    "save the file as UTF-16 (little-endian, with byte-order mark)";

// Bytes from 0x80 in a file that will be read in the ANSI code page: UTF-8,
// which is garbled everywhere, or ANSI text, which each machine reads in its
// own code page.
void LintHighBytes(const std::string& bytes, const DictionaryForm& form,
                   std::vector<LintFinding>& findings) {
  // The mark settles the matter, so one finding stands for all high bytes and no lines are
  // counted.
  if (form.utf8_mark) {
    findings.push_back({LintRule::kUtf8Bom, 1,
                        "the file starts with a UTF-8 byte-order mark, but text dictionaries are "
                        "read in the system's ANSI code page: non-ASCII text will be garbled; " +
                            std::string(kSaveAsUtf16)});
    return;
  }
  std::uint32_t line = 1;
  std::uint32_t first = 0;
  std::uint32_t affected = 0;
  std::uint32_t last_counted = 0;
  bool utf8 = true;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    // CR LF counts once, at its LF; a lone CR or LF counts as a line end too, also as the last
    // byte.
    if (b == '\n' || (b == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))) ++line;
    if (b < 0x80) continue;
    if (first == 0) first = line;
    if (last_counted != line) {
      ++affected;
      last_counted = line;
    }
    // One invalid sequence rules out UTF-8 for the whole file; from there on the bytes are looked
    // at singly, just to count lines.
    const std::size_t n = utf8 ? Utf8SequenceAt(bytes, i) : 0;
    if (n == 0) {
      utf8 = false;  // not UTF-8: ANSI text; count the lines on
    } else {
      // The loop's own ++i takes the last step. The skipped bytes are continuation bytes from
      // 0x80, so no line end is missed.
      i += n - 1;
    }
  }
  if (first == 0) return;
  if (utf8) {
    findings.push_back({LintRule::kUtf8ReadAsAnsi, first,
                        "this file is UTF-8, but text dictionaries are read in the system's ANSI "
                        "code page: non-ASCII text will be garbled (" +
                            Lines(affected) + "); " + kSaveAsUtf16});
    return;
  }
  findings.push_back(
      {LintRule::kAnsiHighBytes, first,
       "bytes from 0x80 (" + Lines(affected) +
           ") are read in the system's ANSI code page, which differs from machine to machine "
           "(this one reads code page " +
           std::to_string(platform::ansi_code_page()) +
           "): the user sees other characters on another system, and compile writes other "
           "binaries; " +
           kSaveAsUtf16});
}

// UTF-16 without a byte-order mark is read as ANSI text, where the zero half
// of its first character ends the dictionary: one finding says so instead of
// one for each piece of the lines.
std::optional<TextEncoding> UnmarkedUtf16(const std::string& bytes) {
  // Samples at most 2048 pairs and leaves out an odd last byte. Fewer than two pairs are too
  // little to judge by.
  const std::size_t pairs = std::min<std::size_t>(bytes.size(), 4096) / 2;
  if (pairs < 2) return std::nullopt;
  std::size_t high_zero = 0;  // little-endian ASCII: 41 00
  std::size_t low_zero = 0;   // big-endian ASCII: 00 41
  for (std::size_t i = 0; i < pairs; ++i) {
    const bool first_zero = bytes[2 * i] == '\0';
    const bool second_zero = bytes[2 * i + 1] == '\0';
    if (!first_zero && second_zero) ++high_zero;
    if (first_zero && !second_zero) ++low_zero;
  }
  // Text in Latin script has a zero half in nearly every unit; text in other
  // scripts starts with its ASCII key.
  if (high_zero * 4 >= pairs * 3) return TextEncoding::kUtf16LittleEndian;
  // Three quarters of the pairs must agree: 1536 of 2048. The two tests cannot both hold, since a
  // pair raises at most one counter.
  if (low_zero * 4 >= pairs * 3) return TextEncoding::kUtf16BigEndian;
  return std::nullopt;
}

LintFinding UnmarkedUtf16Finding(TextEncoding encoding) {
  const bool little = encoding == TextEncoding::kUtf16LittleEndian;
  // The byte orders fail differently when read as ANSI: "A" is 41 00 in little-endian, with its
  // zero after the letter, and 00 41 in big-endian, with the zero before it.
  return {LintRule::kUtf16WithoutBom, 0,
          std::string("the file is UTF-16 ") + (little ? "little" : "big") +
              "-endian without a byte-order mark, so it is read as ANSI text, where " +
              (little ? "the zero byte of each character ends a line: every character becomes "
                        "an entry of its own"
                      : "the zero byte it starts with ends the dictionary") +
              ", and the launcher finds none of its texts; save the file as UTF-16 with "
              "byte-order mark (" +
              (little ? "FF FE" : "FE FF") + " first)"};
}

// A final U+2026, which the launcher shows as three full stops.
void NoteTrailingEllipsis(const varnel_private::ValueRef& decoded,
                          std::vector<LintFinding>& findings, std::uint32_t line) {
  // Runs the replacement and compares lengths: one unit becomes three, so an unchanged count means
  // there was no final ellipsis.
  varnel_private::VexwordValue shown(decoded);
  shown.ReplaceTrailingEllipsis();
  if (shown.Value().CharCount() == decoded.CharCount()) return;
  findings.push_back({LintRule::kTrailingEllipsis, line,
                      "the final \"\xE2\x80\xA6\" is shown as \"...\" (three full stops) by the "
                      "launcher"});
}

// U+FEFF counts as blank, so that a byte-order mark before a quotation mark is not reported as
// ignored text.
bool IsBlankUnit(char16_t c) { return c == u' ' || c == u'\t' || c == 0xFEFF; }

bool IsBlank(const std::u16string& text) {
  return std::all_of(text.begin(), text.end(), IsBlankUnit);
}

std::u16string Trimmed(std::u16string text) {
  while (!text.empty() && IsBlankUnit(text.back())) text.pop_back();
  // `start` goes no further than the size, so substr yields an empty string for blank text.
  std::size_t start = 0;
  while (start < text.size() && IsBlankUnit(text[start])) ++start;
  return text.substr(start);
}

// Keys are bytes, so each one from 0x20 is shown as the character of that number: 0xE9 becomes
// U+00E9. Control bytes appear as escapes, \x09 for a tab, so that a key cannot break up the
// message.
std::string ShownKey(const std::string& key) {
  std::string shown;
  for (const char c : key) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(b));
      shown += hex;
    } else {
      shown += ToUtf8(std::u16string(1, static_cast<char16_t>(b)));
    }
  }
  return "\"" + shown + "\"";
}

void LintDuplicates(const KeyLines& keys, std::vector<LintFinding>& findings) {
  for (const auto& [key, lines] : keys.Repeated()) {
    std::string list;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      list += (i == 0 ? "" : i + 1 == lines.size() ? " and " : ", ") + std::to_string(lines[i]);
    }
    for (std::size_t i = 1; i < lines.size(); ++i) {
      findings.push_back({LintRule::kDuplicateKey, lines[i],
                          "duplicate key " + ShownKey(key) + " on lines " + list + ": line " +
                              std::to_string(lines.back()) + " wins, the others are dropped"});
    }
  }
}

// Errors that make the engine skip a line return early, so its key never reaches `keys` and cannot
// count as a duplicate. The other rules add their finding and go on. Offsets in `where` count from
// the start of the line, those in `split` from the start of the region.
void LintLine(const TextLine& line, KeyLines& keys, std::vector<LintFinding>& findings) {
  const auto add = [&](LintRule rule, std::string message) {
    findings.push_back({rule, line.number, std::move(message)});
  };
  const utf16_char* text = line.text.c_str();
  const auto length = static_cast<std::uint32_t>(line.text.size());
  const varnel_private::EntryRegion where = varnel_private::FindEntryRegion(text, length);
  const utf16_char* region = text + where.start;
  const std::uint32_t region_length = where.length;
  constexpr std::uint32_t kNone = varnel_private::EntryRegion::kNone;
  if (where.open_quote == kNone) {
    add(LintRule::kNoQuotationMarks,
        "no quotation marks: the whole line becomes an entry (there are no comment lines)");
  } else {
    if (!IsBlank(std::u16string(text, where.open_quote))) {
      add(LintRule::kTextBeforeQuote, "the text before the opening quotation mark is ignored");
    }
    // `after` runs to the terminating zero of the line's text, so it is empty when the closing
    // mark is the last character.
    if (where.close_quote == kNone) {
      add(LintRule::kUnclosedQuote,
          "no closing quotation mark: the entry runs to the end of the line");
    } else if (const std::u16string after(text + where.close_quote + 1); !IsBlank(after)) {
      add(LintRule::kTextAfterQuote,
          "the text after the closing quotation mark is ignored: " + ToUtf8(Trimmed(after)) +
              " (write a quotation mark inside a text as \\\" or ^Q)");
    }
  }

  varnel_private::KeyValueSplit split{};
  if (!varnel_private::SplitKeyValue(region, region_length, split)) {
    add(LintRule::kMalformedKeyMarker,
        "malformed key marker: an entry that begins with \"$\" must begin with \"$$$\"; the line "
        "is skipped and the whole dictionary is refused");
    return;
  }
  if (split.key_length > varnel_private::kMaxStoredBytes) {
    add(LintRule::kKeyTooLong,
        "the key is " + std::to_string(split.key_length) +
            " bytes long, over the limit of 65535; the line is skipped and the "
            "whole dictionary is refused");
    return;
  }
  // LintValue gets the text as written; the length limit and the ellipsis note work on the decoded
  // one.
  const std::u16string value(region + split.value_start, split.value_length);
  const varnel_private::ValueRef decoded =
      varnel_private::DecodeValue(value.data(), static_cast<std::uint32_t>(value.size()));
  if (decoded.CharCount() > kMaxValueUnits) {
    add(LintRule::kTextTooLong,
        "the text is " + std::to_string(decoded.CharCount()) +
            " UTF-16 units long, over the limit of 32767; the line is skipped "
            "and the whole dictionary is refused");
    return;
  }

  // With an "=" the key ends before the region does, even if no text follows: in "A=" the key ends
  // at 1 and the region at 2. The two ends meet only without one.
  if (split.key_start + split.key_length == region_length) {
    add(LintRule::kMissingEquals,
        "the entry has no \"=\": the whole entry is taken as a key with an empty text");
  }
  const std::u16string key_text(region + split.key_start, split.key_length);
  // One finding per line is enough, so the loop stops at the first wide character.
  for (const char16_t c : key_text) {
    if (c > 0xFF) {
      char message[160];
      std::snprintf(message, sizeof message,
                    "the key character U+%04X keeps only its low byte 0x%02X: keys are one byte "
                    "per character",
                    static_cast<unsigned>(c), static_cast<unsigned>(c & 0xFFu));
      add(LintRule::kWideKeyCharacter, message);
      break;
    }
  }
  // Duplicates are judged on the narrowed bytes: U+0141 becomes 0x41, so a key of that one
  // character collides with "A".
  const std::string key = varnel_private::KeyBytesFromText(key_text.data(), key_text.size());
  // Not a reason to return: the empty key is still added to `keys` below.
  if (key.empty()) add(LintRule::kEmptyKey, "the key is empty: no lookup can find this entry");
  for (ValueProblem& problem : LintValue(value)) add(problem.rule, std::move(problem.message));
  NoteTrailingEllipsis(decoded, findings, line.number);

  keys.Add(key, line.number);
}

// A key index after the layout that fits its checksums but would answer
// otherwise than the entries is an error: loads build their own index, but a
// lookup that reads only what it needs (vexword get) answers hits from it.
void LintCarriedIndex(const varnel_private::CarriedIndexReport& index,
                      std::vector<LintFinding>& findings) {
  using Outcome = varnel_private::CarriedIndexReport::Outcome;
  const std::string where = "the key index at byte " + std::to_string(index.offset);
  switch (index.outcome) {
    case Outcome::kDisagrees:
      findings.push_back({LintRule::kKeyIndexDisagrees, 0,
                          where + " does not answer as the entries do (" + index.reason +
                              "); recompile the file"});
      break;
    case Outcome::kDamaged:
      findings.push_back({LintRule::kKeyIndexDamaged, 0,
                          where + " is damaged or stale and goes unused (" + index.reason +
                              "); recompile the file"});
      break;
    // These outcomes call for no finding. As there is no default case, a compiler can warn here
    // when an outcome is added.
    case Outcome::kNone:
    case Outcome::kAgrees:
    case Outcome::kOtherMachine:
      break;
  }
}

void LintBinary(const std::string& bytes, const DictionaryForm& form,
                std::vector<LintFinding>& findings) {
  // Also catches a header cut short; DescribeForm words both cases.
  if (!IsKnownBinaryVersion(form)) {
    findings.push_back({LintRule::kUnknownBinaryVersion, 0,
                        DescribeForm(form) + ": the engine loads no entries from this file"});
    return;
  }
  // The loader says what broke and where.
  varnel_private::DictionaryTable table(true);
  ViewBuffer view(bytes);
  std::istream stream(&view);
  try {
    varnel_private::CarriedIndexReport index;
    // A refusal comes back as a status, and the index is still looked at; a failed conversion
    // throws and skips LintCarriedIndex.
    const varnel_private::LoadStatus status =
        varnel_private::LoadBinaryDictionary(stream, table, &index);
    if (!status.ok()) {
      findings.push_back({LintRule::kDamagedBinary, 0,
                          "the binary dictionary is damaged, the engine refuses it: " +
                              status.reason() + " at byte " + std::to_string(status.offset())});
    }
    LintCarriedIndex(index, findings);
  } catch (const varnel_private::KtErrException& e) {
    findings.push_back(
        {LintRule::kConversionFailed, 0, std::string("text conversion failed (") + e.what() + ")"});
  }
}

// The findings of the bytes without the engine's verdict.
void LintInto(const std::string& bytes, DictionaryReport& report) {
  std::vector<LintFinding>& findings = report.findings;
  const DictionaryForm& form = report.form;
  if (form.binary) {
    LintBinary(bytes, form, findings);
    return;
  }
  if (form.encoding == TextEncoding::kMultibyte && !form.utf8_mark) {
    // Comes before the other text checks, whose findings would only repeat this one cause. No line
    // is read, so key_lines stays empty.
    if (const std::optional<TextEncoding> utf16 = UnmarkedUtf16(bytes)) {
      findings.push_back(UnmarkedUtf16Finding(*utf16));
      report.whole_file_error = true;
      return;
    }
  }
  // Only text read in the code page is affected; in UTF-16, bytes from 0x80 are ordinary halves of
  // units.
  if (form.encoding == TextEncoding::kMultibyte) LintHighBytes(bytes, form, findings);

  // Each line is looked at as it is read; the findings of the lines' ends
  // come before those of the entries, as the lines come before the entries.
  std::vector<LintFinding> line_findings;
  std::vector<LintFinding> entry_findings;
  try {
    line_findings = ForEachTextLine(bytes, form.encoding, [&](const TextLine& line) {
      LintLine(line, report.key_lines, entry_findings);
    });
  } catch (const varnel_private::KtErrException& e) {
    // Drops the keys gathered before the failure, as they cover only part of the file. The line
    // and entry findings are left out too, while what LintHighBytes found stays.
    report.key_lines.Clear();
    findings.push_back({LintRule::kConversionFailed, 0,
                        std::string("the text cannot be converted (") + e.what() + ")"});
    return;
  }
  findings.insert(findings.end(), line_findings.begin(), line_findings.end());
  findings.insert(findings.end(), std::make_move_iterator(entry_findings.begin()),
                  std::make_move_iterator(entry_findings.end()));
  // Needs the keys of all lines, so it runs after the loop; the sort then places its findings
  // among the others.
  LintDuplicates(report.key_lines, findings);
  SortFindings(findings);
}

}  // namespace

// The null pointer becomes an empty std::function, which the other overload tests before calling.
DictionaryReport LintDictionary(const std::string& bytes) { return LintDictionary(bytes, nullptr); }

// `while_loaded` runs before any finding exists, and the dictionary it is given is gone once the
// block below ends, so it must not keep the reference.
DictionaryReport LintDictionary(const std::string& bytes,
                                const std::function<void(LoadedDictionary&)>& while_loaded) {
  DictionaryReport report;
  report.form = DetectForm(bytes);
  {
    // The block ends the dictionary's life before LintInto, which loads a binary file again into a
    // table of its own, so that the two are not held at once.
    LoadedDictionary loaded = LoadDictionary(bytes);
    // Entries read before a conversion failure stay, so the failure has to be tested as well, and
    // `entries` can be above zero while `loaded` is false.
    report.loaded = loaded.dictionary.IsLoaded() && loaded.failure.empty();
    report.entries = loaded.dictionary.Count();
    if (while_loaded) while_loaded(loaded);
  }
  LintInto(bytes, report);
  AddEngineVerdict(report.form, report.loaded, report.findings);
  return report;
}

std::vector<LintFinding> LintFindings(const std::string& bytes) {
  return LintDictionary(bytes).findings;
}

// `form` is taken as given, so it must describe these bytes. The engine's verdict is left out; a
// caller that knows it can add it with AddEngineVerdict. A binary form still goes through the
// binary loader in LintBinary.
std::vector<LintFinding> LintWithoutLoading(const std::string& bytes, const DictionaryForm& form) {
  DictionaryReport report;
  report.form = form;
  LintInto(bytes, report);
  // A member of a local is not moved implicitly, so without std::move the vector would be copied.
  return std::move(report.findings);
}

// An error among the findings already explains a refusal and holds the verdict back; findings that
// are not errors do not.
void AddEngineVerdict(const DictionaryForm& form, bool engine_loads,
                      std::vector<LintFinding>& findings) {
  // A binary file's damage is the loader's own finding already.
  if (form.binary) return;
  // Whatever we missed, the engine has the last word on whether it loads.
  if (!HasErrors(findings) && !engine_loads) {
    findings.push_back({LintRule::kEngineRefuses, 0, "the engine refuses this dictionary"});
    SortFindings(findings);
  }
}

}  // namespace vexword
