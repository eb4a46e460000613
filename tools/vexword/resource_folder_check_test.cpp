// vexword check on a resource folder: one table of the locales by the
// launcher's keys, the totals, and the same as JSON.
#include "tools/vexword/resource_folder_check.h"
#include "tools/vexword/json_format.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include <nlohmann/json.hpp>

#include "localization/launcher_message_keys.h"
#include "tools/vexword/dictionary_file.h"
#include "tools/vexword/test_files_test_util.h"
#include "tools/vexword/vexword_run_test_util.h"

namespace vexword {
namespace {

using platform::testing::ScratchFolder;
using testing::Outcome;
using testing::Vexword;

// Tests write a launcher key in full as "$$$", this prefix and the short name from
// kLauncherMessageKeys; the table's header shows the short name alone.
const std::string kPrefix = qarn::kMessageKeyPrefix;

// Every launcher key with a text of `length` characters, except those in
// `skip`; `extra` lines after them.
std::string Dictionary(std::size_t length, const std::set<std::string>& skip = {},
                       const std::string& extra = "") {
  std::string lines;
  for (const char* key : qarn::kLauncherMessageKeys) {
    // A key that `extra` gives its own text must be in `skip` too, or the file would hold it
    // twice. Skipped without a replacement, it is a missing key.
    if (skip.count(key) != 0) continue;
    lines += "\"$$$" + kPrefix + key + "=" + std::string(length, 'x') + "\"\r\n";
  }
  return testing::Utf16File(lines + extra);
}

// Five locale folders that between them give every state of a cell: a text with a length, empty,
// missing, refused, and no dictionary at all. A test may add or remove folders before it runs the
// tool, but doing so shifts the rows and the totals.
class ResourceFolderCheckTest : public ::testing::Test {
 protected:
  void Locale(const std::string& locale, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::u8path(scratch_ / locale));
    testing::WriteFile(scratch_, locale + "/qarn_launcher.vdct", bytes);
  }
  void SetUp() override {
    // The reference: with 10 units here, a text elsewhere draws the length warning from 21 units
    // on, so the 12 of de_DE passes and its 25 does not.
    Locale("en_US", Dictionary(10));
    // Default twice and a half as long; EULA empty.
    Locale("de_DE", Dictionary(12, {"Default", "EULA"},
                               "\"$$$" + kPrefix + "Default=" + std::string(25, 'y') +
                                   "\"\r\n\"$$$" + kPrefix + "EULA=\"\r\n"));
    Locale("fr_FR", Dictionary(10, {"Updater"}));
    Locale("xx_XX", Dictionary(10, {}, "\"$bad=1\"\r\n"));  // refused as a whole
    // A folder without a file still counts as a locale but adds no launcher texts.
    std::filesystem::create_directories(std::filesystem::u8path(scratch_ / "ko_KR"));
  }
  ScratchFolder scratch_;
};

// The totals follow from the fixture: four dictionaries of six keys make 24 texts. Present are 6
// in en_US, 5 in de_DE and 5 in fr_FR, together 16; the other 8 are one empty, one missing and the
// six of xx_XX.
TEST_F(ResourceFolderCheckTest, TableOfLocalesByLauncherKeys) {
  const Outcome r = Vexword({"check", scratch_.path()});
  // The refused xx_XX could be read as a file, so it counts as findings and not as bad input.
  EXPECT_EQ(r.status, kExitFindings) << r.out << r.err;
  // Compared as one piece, which also fixes the sorted rows, the column widths (widest cell plus
  // two spaces) and the totals right below. The ko_KR remark spans the key columns without
  // widening First_Launch.
  const std::string table =
      "locale  First_Launch  Updater  MorventID  EULA     Subsequent_Launch  Default\n"
      "de_DE   12 1.2x       12 1.2x  12 1.2x    empty    12 1.2x            25 2.5x!\n"
      "en_US   10            10       10         10       10                 10\n"
      "fr_FR   10 1.0x       missing  10 1.0x    10 1.0x  10 1.0x            10 1.0x\n"
      "ko_KR   no qarn_launcher.vdct (the built-in text)\n"
      "xx_XX   refused       refused  refused    refused  refused            refused\n"
      "total: 5 locales (1 without a dictionary); 16 of 24 launcher texts present, 1 empty, 1 "
      "missing, 6 refused; 1 over 2x en_US; 4 errors, 1 warning\n";
  // Searched for, not compared with the whole output, because the reports of the files come before
  // the table.
  EXPECT_NE(r.out.find(table), std::string::npos) << r.out;
  // Joined as a path, as the check itself does, so that the separator before the file name is the
  // platform's own.
  const std::string de =
      (std::filesystem::u8path(scratch_ / "de_DE") / "qarn_launcher.vdct").u8string();
  EXPECT_NE(r.out.find(de + ":5: warning: the text of \"" + kPrefix +
                       "Default\" is 2.5 times as long as en_US's (25 against 10 UTF-16 "
                       "units): is it the right text? [longer-than-reference]\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(":6: error: the launcher's key \"" + kPrefix + "EULA\" has an empty text"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("the launcher refuses this dictionary as a whole"), std::string::npos);
}

TEST_F(ResourceFolderCheckTest, JsonHasTheSameWithAFormatVersion) {
  const Outcome r = Vexword({"check", "--json", scratch_.path()});
  EXPECT_EQ(r.status, kExitFindings);
  const nlohmann::json doc = nlohmann::json::parse(r.out);
  EXPECT_EQ(doc["format_version"], kJsonFormatVersion);
  EXPECT_EQ(doc["reference_locale"], "en_US");
  EXPECT_EQ(doc["keys"].size(), qarn::kLauncherMessageKeyCount);
  // Fatal on a mismatch, since the indexes below reach up to 4 and reading past the end of a const
  // JSON array is undefined.
  ASSERT_EQ(doc["locales"].size(), 5u);
  const nlohmann::json& de = doc["locales"][0];
  EXPECT_EQ(de["locale"], "de_DE");
  // Keys keep the order of the table's columns: 1 is Updater, 3 is EULA, 5 is Default. Locales are
  // sorted by name, from de_DE at 0 to xx_XX at 4.
  EXPECT_EQ(de["keys"][5]["state"], "present");
  EXPECT_EQ(de["keys"][5]["length"], 25);
  EXPECT_DOUBLE_EQ(de["keys"][5]["ratio"].get<double>(), 2.5);
  EXPECT_EQ(de["keys"][3]["state"], "empty");
  EXPECT_EQ(doc["locales"][2]["keys"][1]["state"], "missing");
  EXPECT_EQ(doc["locales"][3]["dictionary"], false);
  EXPECT_EQ(doc["locales"][4]["keys"][0]["state"], "refused");
  EXPECT_EQ(doc["totals"]["present"], 16);
  EXPECT_EQ(doc["totals"]["over_twice_the_reference"], 1);
  EXPECT_EQ(doc["status"], kExitFindings);
}

TEST_F(ResourceFolderCheckTest, AnUnreadableDictionaryGivesItsReason) {
  // A folder where the dictionary belongs cannot be opened as a file.
  std::filesystem::create_directories(
      std::filesystem::u8path(scratch_ / "it_IT" + "/qarn_launcher.vdct"));
  Outcome r = Vexword({"check", scratch_.path()});
  // An unreadable dictionary outranks findings: the errors of the other locales alone would give
  // kExitFindings.
  EXPECT_EQ(r.status, kExitBadInput);
  // The leading line break ties the match to the start of a table row, where the reason stands
  // without the tool name and path.
  EXPECT_NE(r.out.find("\nit_IT   unreadable: cannot open the file: it is a folder\n"),
            std::string::npos)
      << r.out;
  r = Vexword({"check", "--json", scratch_.path()});
  const nlohmann::json doc = nlohmann::json::parse(r.out);
  // it_IT sorts between fr_FR and ko_KR, so it takes index 3 here.
  const nlohmann::json& it = doc["locales"][3];
  EXPECT_EQ(it["locale"], "it_IT");
  EXPECT_EQ(it["readable"], false);
  EXPECT_EQ(it["reason"], "cannot open the file: it is a folder");
  EXPECT_EQ(doc["status"], kExitBadInput);
}

TEST_F(ResourceFolderCheckTest, AFolderIsCheckedAlone) {
  const Outcome r = Vexword({"check", scratch_.path(), scratch_ / "en_US/qarn_launcher.vdct"});
  EXPECT_EQ(r.status, kExitBadInput);
  EXPECT_NE(r.err.find("resource folder alone"), std::string::npos) << r.err;
  // Without en_US there is nothing to compare lengths with.
  std::filesystem::remove_all(std::filesystem::u8path(scratch_ / "en_US"));
  const Outcome without = Vexword({"check", scratch_.path()});
  // Bare lengths without a factor; 12 spaces fill the column to the 12 characters of First_Launch
  // plus two.
  EXPECT_NE(without.out.find("de_DE   12            12"), std::string::npos) << without.out;
  EXPECT_NE(without.out.find("no en_US dictionary to compare lengths with"), std::string::npos);
}

}  // namespace
}  // namespace vexword
