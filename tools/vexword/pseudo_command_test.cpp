// vexword pseudo through the command line, on files in a scratch folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "dictionary/binary_writer.h"
#include "dictionary/dictionary_table.h"
#include "localization/launcher_message_keys.h"
#include "tools/vexword/dictionary_file.h"
#include "tools/vexword/dictionary_form.h"
#include "tools/vexword/pseudo_text.h"
#include "tools/vexword/test_files_test_util.h"
#include "tools/vexword/vexword_run_test_util.h"

namespace vexword {
namespace {

using platform::testing::ScratchFolder;
using testing::Outcome;
using testing::Vexword;
using varnel_private::BinaryEntry;

// Loads the bytes through the same loader the tool uses, so the tests compare decoded entries and
// not the way they are written. A load failure is recorded with EXPECT because ASSERT cannot be
// used in a function that returns a value.
std::vector<BinaryEntry> EntriesOf(const std::string& bytes) {
  LoadedDictionary loaded = LoadDictionary(bytes);
  EXPECT_TRUE(loaded.dictionary.IsLoaded());
  EXPECT_EQ(loaded.failure, "");
  return varnel_private::CollectEntries(*loaded.dictionary.Table());
}

// Each test gets a new scratch folder holding one small valid dictionary. scratch_ has to stay
// declared before text_, whose initializer writes into it. The three entries cover a character
// outside ASCII, an escape next to an entity, and an empty value.
class VexwordPseudoTest : public ::testing::Test {
 protected:
  ScratchFolder scratch_;
  const std::string text_ = testing::WriteFile(
      scratch_, "en.vdct",
      testing::Utf16File("\"$$$/a=Loading\u2026\"\r\n\"$$$/b=x\\ny #{amp}\"\r\n\"$$$/e=\"\r\n"));
};

TEST_F(VexwordPseudoTest, WritesEveryTextPseudoLocalizedInTheShippedForm) {
  const std::string binary = scratch_ / "en.bin";
  ASSERT_EQ(Vexword({"compile", text_, binary}).status, 0);
  // The text and binary forms of the same entries must give the same result, so both are compared
  // with the entries of the text file.
  for (const std::string& in : {text_, binary}) {
    const std::string out = scratch_ / "qps.vdct";
    const Outcome r = Vexword({"pseudo", in, out});
    ASSERT_EQ(r.status, 0) << in << ": " << r.err;
    const std::string bytes = ScratchFolder::read_file(out);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE") << in;  // UTF-16 LE with its mark
    EXPECT_EQ(DescribeForm(DetectForm(bytes)), "text, UTF-16 little-endian") << in;
    const std::vector<BinaryEntry> written = EntriesOf(bytes);
    const std::vector<BinaryEntry> source = EntriesOf(ScratchFolder::read_file(text_));
    // Stops the test on a mismatch, since the loop below indexes both lists with one counter and
    // so also requires the same order.
    ASSERT_EQ(written.size(), source.size()) << in;
    for (std::size_t i = 0; i < source.size(); ++i) {
      EXPECT_EQ(written[i].key, source[i].key);
      // "Loading…" has 8 units, so the minimum of 6 added characters applies: two brackets and
      // four of padding, giving "[Ĺöåðîñĝ… !!!]". The empty value of /e stays empty, without
      // brackets.
      EXPECT_EQ(written[i].value, PseudoLocalize(source[i].value)) << source[i].key;
    }
  }
  // Standard output for "-", the same bytes.
  const Outcome piped = Vexword({"pseudo", text_, "-"});
  EXPECT_EQ(piped.status, 0) << piped.err;
  // The file left on disk comes from the last pass, whose input was the binary, while this run
  // reads the text; equal bytes therefore also show that the input's form leaves no trace in the
  // output.
  EXPECT_EQ(piped.out, ScratchFolder::read_file(scratch_ / "qps.vdct"));
}

TEST_F(VexwordPseudoTest, RefusesWhatDoesNotLoadAndKeepsTheOldOutput) {
  const std::string broken = testing::WriteFile(scratch_, "bad.vdct", "\"$$$/a=1\"\n\"$a=2\"\n");
  // The content "old" is a marker: finding it afterwards shows that the failed run did not replace
  // the target.
  const std::string target = testing::WriteFile(scratch_, "out.vdct", "old");
  const Outcome r = Vexword({"pseudo", broken, target});
  EXPECT_EQ(r.status, kExitFindings);
  // This message comes from the load check made before any entry is written, which --force does
  // not bypass.
  EXPECT_NE(r.err.find("does not load cleanly"), std::string::npos) << r.err;
  EXPECT_EQ(ScratchFolder::read_file(target), "old");

  EXPECT_EQ(Vexword({"pseudo", scratch_ / "missing.vdct", target}).status, kExitBadInput);
  EXPECT_EQ(ScratchFolder::read_file(target), "old");
  EXPECT_EQ(Vexword({"pseudo", text_}).status, kExitBadInput);  // OUT is required
  // The input is good here, so the run gets past loading and lint, and the missing folder has to
  // show up as a write failure, not as bad input.
  const Outcome w = Vexword(
      {"pseudo", text_,
       scratch_ / ("no-such-folder" + std::string(1, platform::kPathSeparator) + "out.vdct")});
  EXPECT_EQ(w.status, kExitCannotWrite) << w.err;
}

// What lint refuses gives no pseudo-locale unless forced: the preview would
// show a text the launcher does not (here the first of two /a lines is
// dropped).
TEST_F(VexwordPseudoTest, RefusesWhatLintRefusesUnlessForced) {
  const std::string twice = testing::WriteFile(
      scratch_, "twice.vdct", testing::Utf16File("\"$$$/a=1\"\r\n\"$$$/a=2\"\r\n"));
  const std::string target = testing::WriteFile(scratch_, "out.vdct", "old");
  // Confirms the premise first: the file has to fail lint by itself, or the refusal below would
  // prove nothing.
  ASSERT_EQ(Vexword({"lint", twice}).status, kExitFindings);
  const Outcome r = Vexword({"pseudo", twice, target});
  EXPECT_EQ(r.status, kExitFindings);
  EXPECT_NE(r.err.find("twice.vdct:2: error: duplicate key"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("others are dropped [duplicate-key]\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--force"), std::string::npos) << r.err;
  EXPECT_EQ(ScratchFolder::read_file(target), "old");
  // With --force the same finding is still printed, but as a warning, and the status becomes 0.
  const Outcome forced = Vexword({"pseudo", twice, target, "--force"});
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_NE(forced.err.find("twice.vdct:2: warning: duplicate key"), std::string::npos)
      << forced.err;
  const std::vector<BinaryEntry> entries = EntriesOf(ScratchFolder::read_file(target));
  ASSERT_EQ(entries.size(), 1u);
  // One unit still gets the minimum of six added characters, and a digit has no look-alike, so the
  // text is "[2 !!!]".
  EXPECT_EQ(entries[0].value, PseudoLocalize(u"2"));
}

// The preview's pseudo-locale: the shipped English dictionary, every
// launcher key bracketed, and the result passes vexword check.
TEST_F(VexwordPseudoTest, ShippedEnglishGivesACheckedPseudoLocale) {
  const std::string in = std::string(QARN_SOURCE_DIR) + "/resources/QLRes/en_US/qarn_launcher.vdct";
  const std::string out = scratch_ / "qarn_launcher.vdct";
  const Outcome r = Vexword({"pseudo", in, out});
  ASSERT_EQ(r.status, 0) << r.err;
  // Warnings go to this stream even when the status is 0, so an empty one also shows that no
  // unreachable entry or extra text was left out.
  EXPECT_EQ(r.err, "");
  const std::vector<BinaryEntry> entries = EntriesOf(ScratchFolder::read_file(out));
  // Ties the shipped file to the launcher's key list: an entry added to or removed from just one
  // of them fails here.
  EXPECT_EQ(entries.size(), qarn::kLauncherMessageKeyCount);
  for (const BinaryEntry& e : entries) {
    // front() and back() need a value that is not empty, and PseudoLocalize puts no brackets
    // around an empty one, so this relies on every shipped text having content.
    EXPECT_EQ(e.value.front(), u'[') << e.key;
    EXPECT_EQ(e.value.back(), u']') << e.key;
  }
  const Outcome check = Vexword({"check", out});
  EXPECT_EQ(check.status, 0) << check.out << check.err;
}

}  // namespace
}  // namespace vexword
