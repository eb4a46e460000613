/*
 * Runs the dictionary linter over small files held as byte strings and compares its findings with
 * a table, then runs it over the dictionaries kept in the source tree. Line, severity and rule
 * must match in full, the message by a fragment. Both tests go through LintFindings and share one
 * text dump of findings, so that a failure prints what the linter reported.
 */
#include "tools/vexword/dictionary_lint.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tools/vexword/test_files_test_util.h"

namespace vexword {
namespace {

struct Expected {
  std::uint32_t line;
  Severity severity;
  LintRule rule;
  std::string part;  // of the message
};

// One line per finding: line number, severity letter, message, rule id in brackets. An empty list
// gives an empty string, which the test of the shipped files relies on.
std::string Show(const std::vector<LintFinding>& findings) {
  std::string s;
  for (const LintFinding& f : findings) {
    const char* severity = f.severity == Severity::kError     ? " E "
                           : f.severity == Severity::kWarning ? " W "
                                                              : " N ";
    s += std::to_string(f.line) + severity + f.message + " [" + RuleId(f.rule) + "]\n";
  }
  return s;
}

const Severity E = Severity::kError;
const Severity W = Severity::kWarning;
const Severity N = Severity::kNote;
using R = LintRule;

// Three entries with text in Latin script (and an ellipsis inside one),
// UTF-16 without its byte-order mark.
std::string Unmarked(bool big_endian) {
  // The mark is one UTF-16 unit, two bytes in either byte order, so the same cut serves both.
  return testing::Utf16File(
             "\"$$$/qarn/provisioning/Default=Ihre Installation ist besch\u00E4digt\"\r\n"
             "\"$$$/qarn/provisioning/EULA=Lizenz\u2026 bitte\"\r\n\"$$$/x=y\"\r\n",
             big_endian)
      .substr(2);
}

// A missing, extra or misplaced finding fails a row. Rows with an empty list therefore pin what
// must not be reported, such as a value of exactly 32767 units, where 32768 is an error.
TEST(LintDictionaryTest, FindingsOfSmallFiles) {
  struct Case {
    const char* what;
    // Rows with a zero character pass an explicit length, because a plain literal would be cut at
    // the zero. In the longer one, two lines of 10 bytes, 9 bytes, the zero and 10 more make 40.
    std::string bytes;
    std::vector<Expected> expected;
  };
  const Case cases[] = {
      {"clean UTF-16",
       testing::Utf16File("\"$$$/a=Caf\u00E9 #{amp} ^[x^] \\\"q\\\"\"\r\n\"$$$/b=\"\r\n"),
       {}},
      {"clean ASCII", "\"$$$/a=Cafe\"\n", {}},
      {"ANSI text from 0x80",
       "\"$$$/a=x\"\n\"$$$/b=caf\xE9 \x83\x65\x83\x58\x83\x67\"\n\"$$$/c=\xE9\"\n",
       {{2, W, R::kAnsiHighBytes,
         "bytes from 0x80 (2 lines) are read in the system's ANSI code page, which differs from "
         "machine to machine (this one reads code page 1252)"}}},
      {"final ellipsis, shown as three full stops",
       testing::Utf16File(
           "\"$$$/a=Loading\u2026\"\r\n\"$$$/b=a\u2026b\"\r\n\"$$$/c=#{U+2026}\"\r\n"),
       {{1, N, R::kTrailingEllipsis,
         "the final \"\xE2\x80\xA6\" is shown as \"...\" (three full stops)"},
        {3, N, R::kTrailingEllipsis, "the final"}}},
      {"final ellipsis in the ANSI code page",
       "\"$$$/a=Loading\x85\"\n",
       {{1, W, R::kAnsiHighBytes, "bytes from 0x80"}, {1, N, R::kTrailingEllipsis, "the final"}}},
      {"UTF-16 little-endian without mark",
       Unmarked(false),
       {{0, E, R::kUtf16WithoutBom, "the file is UTF-16 little-endian without a byte-order mark"}}},
      {"UTF-16 big-endian without mark",
       Unmarked(true),
       {{0, E, R::kUtf16WithoutBom, "the file is UTF-16 big-endian without a byte-order mark"}}},
      {"malformed key markers",
       "\"$$$/a=1\"\n\"$x=1\"\n\"$$y=2\"\n\"$$$$z=3\"\n",
       {{2, E, R::kMalformedKeyMarker, "malformed key marker"},
        {3, E, R::kMalformedKeyMarker, "malformed key marker"}}},
      {"duplicate keys and the winner",
       "\"$$$/k=1\"\r\n\"$$$/j=1\"\r\n\"/k=2\"\r\n\"$$$/k=3\"\r\n",
       {{3, E, R::kDuplicateKey, "duplicate key \"/k\" on lines 1, 3 and 4: line 4 wins"},
        {4, E, R::kDuplicateKey, "duplicate key \"/k\" on lines 1, 3 and 4: line 4 wins"}}},
      {"unknown escapes",
       "\"$$$/k=a\\qb ^x ^q ok: \\\\ ^^ \\n ^n ^S\"\n",
       {{1, W, R::kUnknownEscape, "unknown escape \"\\q\""},
        {1, W, R::kUnknownEscape, "unknown escape \"^x\""},
        {1, W, R::kUnknownEscape, "unknown escape \"^q\""}}},
      {"trailing escape character",
       "\"$$$/k=a^\"\n",
       {{1, W, R::kTrailingEscape, "a ^ at the end"}}},
      {"malformed entities",
       "\"$$$/k=#{Amp} #{U+1F600} #{nbsp #{}x #{u} ok: #{U+20AC} #{e9} #{U+23}{amp}\"\n",
       {{1, W, R::kMalformedEntity, "malformed entity \"#{Amp}\""},
        {1, W, R::kMalformedEntity,
         "malformed entity \"#{U+1F600}\" is copied as it stands (at most four hex"},
        {1, W, R::kMalformedEntity, "malformed entity \"#{nbsp #{}\""},
        {1, W, R::kMalformedEntity, "malformed entity \"#{}\""},
        {1, W, R::kMalformedEntity, "malformed entity \"#{u}\""}}},
      {"short entity at the end",
       "\"$$$/k=x#{a\"\n",
       {{1, W, R::kMalformedEntity, "\"#{a\" is too short"}}},
      {"key over the limit",
       "\"$$$" + std::string(65536, 'k') + "=v\"\n",
       {{1, E, R::kKeyTooLong, "65536 bytes long, over the limit of 65535"}}},
      {"value over the limit",
       "\"$$$/k=" + std::string(32768, 'v') + "\"\n",
       {{1, E, R::kTextTooLong, "32768 UTF-16 units long, over the limit of 32767"}}},
      {"value at the limit", "\"$$$/k=" + std::string(32767, 'v') + "\"\n", {}},
      {"UTF-8 without mark",
       "\"$$$/a=x\"\n\"$$$/b=Caf\xC3\xA9\"\n\"$$$/c=\xE2\x80\xA6\"\n",
       {{2, E, R::kUtf8ReadAsAnsi,
         "this file is UTF-8, but text dictionaries are read in the system's ANSI code page"}}},
      {"UTF-8 with mark",
       "\xEF\xBB\xBF\"$$$/a=x\"\n",
       {{1, E, R::kUtf8Bom, "UTF-8 byte-order mark"},
        {1, W, R::kTextBeforeQuote, "text before the opening quotation mark"}}},
      {"quotes",
       "# remark\n\"$$$/a=x\" tail\n\"$$$/b=open\n  \"$$$/c=x\"  \n",
       {{1, W, R::kNoQuotationMarks, "no quotation marks"},
        {1, E, R::kMissingEquals, "has no \"=\""},
        {2, E, R::kTextAfterQuote, "after the closing quotation mark is ignored: tail"},
        {3, W, R::kUnclosedQuote, "no closing quotation mark"}}},
      {"empty key and wide key characters",
       testing::Utf16File("\"=x\"\r\n\"$$$/\u0141=y\"\r\n"),
       {{1, W, R::kEmptyKey, "the key is empty"},
        {2, W, R::kWideKeyCharacter, "U+0141 keeps only its low byte 0x41"}}},
      {"duplicates on a line that a zero splits, in key order",
       std::string("\"$$$/b=1\"\n\"$$$/a=1\"\n\"$$$/b=2\"\0\"$$$/a=2\"\n", 40),
       {{3, W, R::kZeroSplitsLine, "a zero character splits this line"},
        {3, E, R::kDuplicateKey, "duplicate key \"/a\" on lines 2 and 3"},
        {3, E, R::kDuplicateKey, "duplicate key \"/b\" on lines 1 and 3"}}},
      {"zero ends the input",
       std::string("\"$$$/a=1\"\n\0\"$$$/b=2\"\n", 21),
       {{2, E, R::kZeroEndsDictionary, "ends the dictionary"}}},
      {"unknown binary version",
       "Vexword Binary Format" + std::string("\x03\x00\x00", 3),
       {{0, E, R::kUnknownBinaryVersion, "unknown version 3.0"}}},
      {"damaged binary",
       "Vexword Binary Format" + std::string("\x02\x07\x00\x00\xFF\xFF", 6),
       {{0, E, R::kDamagedBinary, "damaged"}}},
  };
  for (const Case& c : cases) {
    const std::vector<LintFinding> findings = LintFindings(c.bytes);
    // This has to be an ASSERT: the loop below indexes c.expected by the number of findings, so a
    // longer list would read past its end. A mismatch leaves the test, and the rows after it do
    // not run.
    ASSERT_EQ(findings.size(), c.expected.size()) << c.what << "\n" << Show(findings);
    for (std::size_t i = 0; i < findings.size(); ++i) {
      EXPECT_EQ(findings[i].line, c.expected[i].line) << c.what << "\n" << Show(findings);
      EXPECT_EQ(findings[i].severity, c.expected[i].severity) << c.what << "\n" << Show(findings);
      EXPECT_EQ(findings[i].rule, c.expected[i].rule) << c.what << "\n" << Show(findings);
      EXPECT_NE(findings[i].message.find(c.expected[i].part), std::string::npos) << c.what << "\n"
                                                                                 << Show(findings);
    }
  }
}

// Findings of every severity count here, so even a note on one of these files fails the test.
TEST(LintDictionaryTest, ShippedDictionariesHaveNoFindings) {
  namespace fs = std::filesystem;
  std::size_t checked = 0;
  for (const auto& entry : fs::recursive_directory_iterator(
           fs::u8path(std::string(QARN_SOURCE_DIR) + "/resources/QLRes"))) {
    if (entry.path().extension() != ".vdct") continue;
    const std::string bytes = platform::testing::ScratchFolder::read_file(entry.path().u8string());
    // Comparing the dump with an empty string, instead of testing for an empty list, puts the
    // findings themselves into the failure message.
    EXPECT_EQ(Show(LintFindings(bytes)), "") << entry.path().u8string();
    ++checked;
  }
  // Without this floor the test would pass when the walk meets no dictionary at all. It has to be
  // lowered if fewer than eight files remain.
  EXPECT_GE(checked, 8u);
}

}  // namespace
}  // namespace vexword
