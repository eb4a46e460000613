// vexword check and lint through the command line: each usual mistake gives
// the status and the message the localizer needs.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>

#include "localization/launcher_message_keys.h"
#include "tools/vexword/dictionary_file.h"
#include "tools/vexword/json_format.h"
#include "tools/vexword/test_files_test_util.h"
#include "tools/vexword/vexword_run_test_util.h"

namespace vexword {
namespace {

using platform::testing::ScratchFolder;

using testing::Outcome;
using testing::Vexword;

// Every launcher key with a text, UTF-16 as shipped, then `more` lines.
std::string Complete(const std::string& more = std::string(), const char* skip = "") {
  std::string lines;
  for (const char* key : qarn::kLauncherMessageKeys) {
    if (std::string(key) == skip) continue;
    lines += "\"$$$" + qarn::FullMessageKey(key) + "=Text for " + key + "\"\r\n";
  }
  // Everything is converted in one go, so the file has a single byte-order mark, at its start.
  return testing::Utf16File(lines + more);
}

// A std::string, so that literals can be joined to it with "+".
const std::string kPrefix = qarn::kMessageKeyPrefix;

TEST(CheckCommandTest, EachMistakeGivesItsStatusAndMessage) {
  struct Case {
    const char* what;
    std::string bytes;
    int status;         // of check
    int strict_status;  // of check --strict
    std::string line;   // one line of the report
  };
  const std::string absent = "error: the launcher's key \"" + kPrefix;
  const Case cases[] = {
      {"complete", Complete(), 0, 0, ": 6 entries, 6 of 6 launcher keys; no problems found"},
      {"key typo",
       Complete("", "Subsequent_Launch") +
           testing::Utf16File("\"$$$" + kPrefix + "Subsequent_launch=x\"\r\n").substr(2),
       1, 1,
       ":6: warning: the launcher never looks up the key \"" + kPrefix +
           "Subsequent_launch\" (did you mean \"" + kPrefix +
           "Subsequent_Launch\"?) [unknown-launcher-key]\n"},
      {"key typo, absent", Complete("", "Subsequent_Launch"), 1, 1,
       ": " + absent +
           "Subsequent_Launch\" is absent: the user sees <<missing loc key>> instead "
           "of the message [missing-launcher-key]\n"},
      {"missing Default", Complete("", "Default"), 1, 1, ": " + absent + "Default\" is absent"},
      {"entry without =",
       Complete("", "EULA") + testing::Utf16File("\"$$$" + kPrefix + "EULA\"\r\n").substr(2), 1, 1,
       ":6: error: the entry has no \"=\""},
      {"empty value",
       Complete("", "EULA") + testing::Utf16File("\"$$$" + kPrefix + "EULA=\"\r\n").substr(2), 1, 1,
       ":6: " + absent +
           "EULA\" has an empty text: the user sees <<missing loc key>> "
           "[empty-launcher-key]\n"},
      {"text cut off by a quotation mark", Complete("\"$$$/other=say \"hi\" now\"\r\n"), 1, 1,
       ":7: error: the text after the closing quotation mark is ignored: hi\" now\""},
      {"duplicate key", Complete("\"$$$" + kPrefix + "Default=again\"\r\n"), 1, 1,
       ":7: error: duplicate key \"" + kPrefix + "Default\" on lines 6 and 7: line 7 wins"},
      {"unknown escape", Complete("\"$$$/other=a\\qb\"\r\n"), 0, 1,
       ":7: warning: unknown escape \"\\q\" is copied as it stands"},
      {"unterminated entity", Complete("\"$$$/other=#{nbsp x\"\r\n"), 0, 1,
       ":7: warning: malformed entity \"#{nbsp x\" is copied as it stands"},
      {"unknown entity", Complete("\"$$$/other=#{Eacute2}\"\r\n"), 0, 1,
       ":7: warning: malformed entity \"#{Eacute2}\""},
      {"UTF-8 read as ANSI",
       "\"$$$" + kPrefix +
           "Default=besch\xC3\xA4"
           "digt\"\n",
       1, 1,
       ":1: error: this file is UTF-8, but text dictionaries are read in the system's ANSI code "
       "page"},
      {"damaged binary", "Vexword Binary Format" + std::string("\x02\x07\x00\x00\x05\x00", 6), 1, 1,
       ": error: the binary dictionary is damaged, the engine refuses it: header text length "
       "ends beyond the file at byte 25 [damaged-binary]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Outcome r = Vexword({"check", "-"}, c.bytes);
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    EXPECT_NE(r.out.find("<stdin>" + c.line), std::string::npos) << r.out;
    r = Vexword({"check", "--strict", "-"}, c.bytes);
    EXPECT_EQ(r.status, c.strict_status) << r.out;
  }
}

// When the launcher cannot use the file at all, one error says why and what
// the user sees; no key is reported missing one by one.
TEST(CheckCommandTest, AnUnusableFileGivesOneErrorForTheWholeFile) {
  const struct {
    const char* what;
    std::string bytes;
    std::string error;
  } cases[] = {
      {"refused: malformed key marker", Complete("\"$x=1\"\r\n"),
       "<stdin>: error: the launcher refuses this dictionary as a whole: for every message the "
       "user sees the built-in English text \"Your application install seems to be damaged, "
       "Please reinstall the application.\" [launcher-refuses-dictionary]\n"},
      {"UTF-16 without byte-order mark", Complete().substr(2),
       "<stdin>: error: the file is UTF-16 little-endian without a byte-order mark"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome r = Vexword({"check", "-"}, c.bytes);
    EXPECT_EQ(r.status, kExitFindings);
    EXPECT_NE(r.out.find(c.error), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("<<missing loc key>>"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("never looks up"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(", 0 of 6 launcher keys; "), std::string::npos) << r.out;
  }
  // The UTF-16 file without its mark: that one error and nothing else.
  const Outcome r = Vexword({"check", "-"}, Complete().substr(2));
  EXPECT_NE(r.out.find("; 1 error, 0 warnings\n"), std::string::npos) << r.out;
}

TEST(CheckCommandTest, LintDoesNotAskForTheLauncherKeys) {
  // Leaving out "Default" gives five entries. The same bytes fail check with status 1, so this
  // shows the one difference between the commands.
  const Outcome r = Vexword({"lint", "-"}, Complete("", "Default"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "<stdin>: 5 entries; no problems found\n");
}

TEST(CheckCommandTest, SeveralFilesGiveOneSummaryEachAndATotal) {
  ScratchFolder scratch;
  const std::string good = testing::WriteFile(scratch, "good.vdct", Complete());
  const std::string warned =
      testing::WriteFile(scratch, "warned.vdct", Complete("\"$$$/x=\\q\"\r\n"));
  // Only a path; nothing is written there, so opening it fails.
  const std::string missing = scratch / "missing.vdct";
  Outcome r = Vexword({"check", good, warned});
  // Two warnings in one file leave the status at 0, as --strict is not given.
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find(good + ": 6 entries, 6 of 6 launcher keys; no problems found\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(warned + ": 7 entries, 6 of 6 launcher keys; 0 errors, 2 warnings\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("total: 2 files, 0 errors, 2 warnings\n"), std::string::npos) << r.out;
  // An unreadable file does not stop the others; the status says it.
  r = Vexword({"check", missing, good});
  // The unreadable file comes first, so the good one's summary proves that the run went on.
  EXPECT_EQ(r.status, kExitBadInput);
  EXPECT_NE(r.out.find(good + ": 6 entries"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("cannot open"), std::string::npos) << r.err;
}

TEST(CheckCommandTest, JsonReportsEveryFileAndFinding) {
  ScratchFolder scratch;
  const std::string good = testing::WriteFile(scratch, "good.vdct", Complete());
  const Outcome r = Vexword({"check", "--json", good, "-", scratch / "missing.vdct"},
                            Complete("\"$$$" + kPrefix + "Default=again\"\r\n"));
  EXPECT_EQ(r.status, kExitBadInput);
  const nlohmann::json doc = nlohmann::json::parse(r.out);
  EXPECT_EQ(doc["format_version"], kJsonFormatVersion);
  EXPECT_EQ(doc["command"], "check");
  EXPECT_EQ(doc["errors"], 1);
  EXPECT_EQ(doc["status"], kExitBadInput);
  ASSERT_EQ(doc["files"].size(), 3u);
  EXPECT_EQ(doc["files"][0]["file"], good);
  EXPECT_EQ(doc["files"][0]["launcher_keys"]["present"], 6);
  EXPECT_EQ(doc["files"][0]["findings"].size(), 0u);
  const nlohmann::json& stdin_file = doc["files"][1];
  EXPECT_EQ(stdin_file["file"], "<stdin>");
  EXPECT_EQ(stdin_file["entries"], 6);
  EXPECT_EQ(stdin_file["form"], "text, UTF-16 little-endian");
  ASSERT_EQ(stdin_file["findings"].size(), 1u);
  EXPECT_EQ(stdin_file["findings"][0]["line"], 7);
  EXPECT_EQ(stdin_file["findings"][0]["severity"], "error");
  EXPECT_EQ(stdin_file["findings"][0]["rule"], "duplicate-key");
  EXPECT_EQ(doc["files"][2]["readable"], false);
}

TEST(CheckCommandTest, CompileRefusesFilesWithErrorsUnlessForced) {
  ScratchFolder scratch;
  // The old content shows whether a refused compile left the target alone.
  const std::string target = testing::WriteFile(scratch, "out.bin", "old");
  // The literal is split after \xA4 because a hex escape takes every hex digit that follows, and
  // the "d" of "digt" is one.
  const std::string utf8 = "\"$$$" + kPrefix +
                           "Default=besch\xC3\xA4"
                           "digt\"\n";
  Outcome r = Vexword({"compile", "-", target}, utf8);
  EXPECT_EQ(r.status, kExitFindings);
  EXPECT_NE(r.err.find("has 1 error; nothing written"), std::string::npos) << r.err;
  EXPECT_EQ(ScratchFolder::read_file(target), "old");
  // The same input, now accepted with its error, so the status is 0 and the target is replaced.
  r = Vexword({"compile", "--force", "-", target}, utf8);
  EXPECT_EQ(r.status, 0) << r.err;
  // The garbled text is now in a binary that lints clean: why compile refuses.
  EXPECT_EQ(Vexword({"lint", target}).status, 0);
}

TEST(CheckCommandTest, VersionAndHelp) {
  Outcome r = Vexword({"--version"});
  EXPECT_EQ(r.status, 0);
  // rfind with position 0 looks only at the start, so this tests the prefix and leaves the version
  // itself open.
  EXPECT_EQ(r.out.rfind("vexword ", 0), 0u) << r.out;
  const Outcome short_form = Vexword({"-V"});
  EXPECT_EQ(short_form.status, 0);
  EXPECT_EQ(short_form.out, r.out);
  r = Vexword({"--help"});
  EXPECT_EQ(r.status, 0);
  // The status numbers are looked for with their meanings, so the help has to keep describing exit
  // codes 1, 2 and 3.
  for (const char* part : {"check", "export-po", "import-po", "export-pot", "Exit status:",
                           "1  findings", "2  unreadable", "3  output not written"}) {
    EXPECT_NE(r.out.find(part), std::string::npos) << part;
  }
}

}  // namespace
}  // namespace vexword
