// The subcommands through the command line, on files in a scratch folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "dictionary/binary_fixture_test_util.h"
#include "dictionary/binary_writer.h"
#include "dictionary/key_index_forgery_test_util.h"
#include "tools/vexword/dictionary_file.h"
#include "tools/vexword/dictionary_lint.h"
#include "tools/vexword/test_files_test_util.h"
#include "tools/vexword/vexword_run_test_util.h"

namespace vexword {
namespace {

using platform::testing::ScratchFolder;

using testing::Outcome;
using testing::Vexword;

// The tests run each subcommand the way a user would: Vexword takes the arguments and hands back
// an Outcome with the exit status, standard output and standard error, which are held against
// literal text or against a second run. Inputs are written into a scratch folder that belongs to
// the fixture, so gtest gives each test its own copy of fr.vdct. The early tests fix what dump,
// get, lint and the argument checks say. The later ones build on them: they compile files, damage
// or forge them, and use lint, get and dump to compare the result with its source.
class VexwordCommandsTest : public ::testing::Test {
 protected:
  // Must stay the first member: members are initialised in declaration order, and the initialisers
  // of text_ and missing_ both use it.
  ScratchFolder scratch_;
  // Three entries: a value ending in an ellipsis, one with an escaped line break (a backslash and
  // an n in the file) and an empty one. Tests below depend on these contents, on the count of 3
  // and on the file having no lint errors or warnings, so a change here reaches well beyond one
  // test.
  const std::string text_ = testing::WriteFile(
      scratch_, "fr.vdct",
      testing::Utf16File("\"$$$/a=Chargement\u2026\"\r\n\"$$$/b=x\\ny\"\r\n\"$$$/e=\"\r\n"));
  // No test creates this file; the tests count on opening it to fail.
  const std::string missing_ = scratch_ / "missing.vdct";
};

TEST_F(VexwordCommandsTest, DumpShowsFormFlagCountAndEntries) {
  const Outcome r = Vexword({"dump", text_});
  EXPECT_EQ(r.status, 0) << r.err;
  // The whole output is compared, so order and spacing count too. Dump shows texts as stored: the
  // ellipsis stays one character (E2 80 A6 in UTF-8) and the line break stays a backslash and an
  // n, where get turns both into what the user sees.
  EXPECT_EQ(r.out, "file:    " + text_ +
                       "\n"
                       "form:    text, UTF-16 little-endian\n"
                       "loaded:  yes\n"
                       "entries: 3\n"
                       "\"$$$/a=Chargement\xE2\x80\xA6\"\n"
                       "\"$$$/b=x\\ny\"\n"
                       "\"$$$/e=\"\n");
}

TEST_F(VexwordCommandsTest, GetRewritesTheEllipsisAndTellsAbsentKeys) {
  struct Case {
    std::string key;
    int status;
    std::string out;
  };
  // In a key argument, what follows "=" is the default. An absent key with a default prints that
  // default, its ellipsis rewritten like a stored value, yet still exits with 1, so a script can
  // tell "/nope=Repli" from a hit.
  const Case cases[] = {
      {"/a", 0, "Chargement...\n"},
      {"$$$/a", 0, "Chargement...\n"},
      {"/b", 0, "x\ny\n"},
      {"/e", 0, "\n"},           // present and empty
      {"/e=fallback", 0, "\n"},  // present: the default is not used
      {"/nope", 1, ""},
      {"/nope=Repli\xE2\x80\xA6", 1, "Repli...\n"},
      {"$x", 1, ""},  // not a lookup key
      {"", 1, ""},
  };
  for (const Case& c : cases) {
    const Outcome r = Vexword({"get", text_, c.key});
    EXPECT_EQ(r.status, c.status) << c.key << r.err;
    EXPECT_EQ(r.out, c.out) << c.key;
    // Ties the two together: a hit leaves standard error empty, and each miss writes something
    // there, even when a default went to standard output.
    EXPECT_EQ(r.err.empty(), c.status == 0) << c.key << r.err;
  }
}

TEST_F(VexwordCommandsTest, LintStatusFollowsErrorsNotWarnings) {
  // An odd escape on the first line and a malformed entity on the second: two warnings and no
  // error, so lint must still exit with 0.
  const std::string warned =
      testing::WriteFile(scratch_, "w.vdct", "\"$$$/a=\\q\"\n\"$$$/b=#{x}\"\n");
  const std::string broken = testing::WriteFile(scratch_, "e.vdct", "\"$$$/a=1\"\n\"$a=2\"\n");
  Outcome r = Vexword({"lint", text_});
  EXPECT_EQ(r.status, 0);
  // A note fails nothing, even with --strict.
  EXPECT_EQ(r.out, text_ +
                       ":1: note: the final \"\xE2\x80\xA6\" is shown as \"...\" (three full "
                       "stops) by the launcher [trailing-ellipsis]\n" +
                       text_ + ": 3 entries; no problems found, 1 note\n");
  // The same file again, whose only finding is the note on its ellipsis.
  EXPECT_EQ(Vexword({"lint", "--strict", text_}).status, 0);
  r = Vexword({"lint", warned});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find(warned + ":2: warning: malformed entity"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(warned + ": 2 entries; 0 errors, 2 warnings\n"), std::string::npos) << r.out;
  r = Vexword({"lint", broken});
  EXPECT_EQ(r.status, kExitFindings);
  EXPECT_NE(r.out.find(broken + ":2: error: malformed key marker"), std::string::npos) << r.out;
  // Also checks the wording of the counts: "1 error" in the singular, "0 warnings" in the plural.
  EXPECT_NE(r.out.find("; 1 error, 0 warnings\n"), std::string::npos) << r.out;
}

TEST_F(VexwordCommandsTest, AnUnopenableFileSaysWhy) {
  // Each reason is looked for as a part of standard error. Two rows give only the tail of the
  // path, so the spelling of the folder part does not matter there. The last row uses a regular
  // file as if it were a folder, which is reported as a missing file.
  const struct {
    std::vector<std::string> args;
    std::string reason;
  } cases[] = {
      {{"dump", missing_}, missing_ + ": cannot open the file: no such file\n"},
      {{"lint", scratch_ / "no/x.vdct"}, "x.vdct: cannot open the file: no such file\n"},
      {{"get", scratch_.path(), "/a"},
       scratch_.path() + ": cannot open the file: it is a folder\n"},
      {{"lint", text_ + "/x"}, "x: cannot open the file: no such file\n"},
  };
  for (const auto& c : cases) {
    const Outcome r = Vexword(c.args);
    // args[1] is the path in each row, so a new row needs at least two arguments.
    EXPECT_EQ(r.status, kExitBadInput) << c.args[1];
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
  }
}

TEST_F(VexwordCommandsTest, UnreadableFilesAndBadUsage) {
  // Input that cannot be read and a wrong command line share one exit status. The usage rows are
  // no command at all, an unknown one, a get without its key and a dump with one argument too
  // many.
  const std::vector<std::vector<std::string>> cases = {
      {"dump", missing_},
      {"get", missing_, "/a"},
      {"lint", missing_},
      {"compile", missing_, scratch_ / "out.bin"},
      {"dump", scratch_.path()},  // a folder
      {},
      {"frobnicate"},
      {"get", text_},
      {"dump", text_, "extra"},
  };
  for (const auto& args : cases) {
    const Outcome r = Vexword(args);
    // The row without arguments has no args[0] to name in the failure message.
    EXPECT_EQ(r.status, kExitBadInput) << (args.empty() ? "(none)" : args[0]) << r.out;
    EXPECT_FALSE(r.err.empty());
  }
  // RunCompile reads and lints the input before it opens the output, so a missing input must not
  // leave even an empty out.bin behind.
  EXPECT_FALSE(platform::path_exists((scratch_ / "out.bin").c_str()));
}

TEST_F(VexwordCommandsTest, HelpListsTheSubcommands) {
  const Outcome r = Vexword({"--help"});
  EXPECT_EQ(r.status, 0);
  // Only the names are looked for, so the help's wording and layout are free to change.
  for (const char* name : {"dump", "get", "lint", "compile"}) {
    EXPECT_NE(r.out.find(name), std::string::npos) << name;
  }
}

TEST_F(VexwordCommandsTest, CompileRefusesWhatDoesNotLoadAndKeepsTheOldOutput) {
  const std::string broken = testing::WriteFile(scratch_, "e.vdct", "\"$a=2\"\n");
  // The output exists beforehand with known contents, so a compile that truncated or replaced it
  // before refusing would show.
  const std::string target = testing::WriteFile(scratch_, "out.bin", "old");
  const Outcome r = Vexword({"compile", broken, target});
  EXPECT_EQ(r.status, kExitFindings);
  // Without --force, Compilable stops at the error count, before it asks whether the engine loaded
  // the dictionary.
  EXPECT_NE(r.err.find("has 1 error; nothing written"), std::string::npos) << r.err;
  EXPECT_EQ(ScratchFolder::read_file(target), "old");
  // Forcing writes past lint errors, never a dictionary the engine refuses.
  const Outcome forced = Vexword({"compile", broken, target, "--force"});
  // With --force the error count no longer stops it, and the later test for a loaded dictionary
  // does, hence the different message.
  EXPECT_EQ(forced.status, kExitFindings);
  EXPECT_NE(forced.err.find("the engine refuses"), std::string::npos) << forced.err;
  EXPECT_EQ(ScratchFolder::read_file(target), "old");
  // The input here compiles without errors, so the status can only come from the output, whose
  // folder does not exist.
  const Outcome w = Vexword(
      {"compile", text_,
       scratch_ / ("no-such-folder" + std::string(1, platform::kPathSeparator) + "out.bin")});
  EXPECT_EQ(w.status, kExitCannotWrite) << w.err;
}

// Extra texts whose owners do not ascend: the engine cannot reach them all,
// so lint names the broken layout and no command passes the file on.
TEST_F(VexwordCommandsTest, ExtraOwnersOutOfOrderAreNamedNotDropped) {
  auto fields = varnel_private::fixture::Version2Fields(
      {{"/a", u"A", u"first extra"}, {"/b", u"B", u"second extra"}});
  // Both entries have an extra text, so ascending owners would be 0, 1. Swapped, the second owner,
  // 0, follows 1, and that is the pair the message must name.
  fields.extra_owners = {1, 0};
  const std::string bytes = varnel_private::fixture::Serialise(fields);
  const std::string file = testing::WriteFile(scratch_, "owners.bin", bytes);
  // The expected position is counted back from the end of the file. It follows the length of the
  // extra texts through extra_pool_size, but the other terms are fixed, so a different number of
  // extra texts means working this line out again.
  const std::string owners_at = std::to_string(bytes.size() - fields.extra_pool_size - 10 * 2 + 4);

  const Outcome lint = Vexword({"lint", file});
  EXPECT_EQ(lint.status, kExitFindings) << lint.out;
  EXPECT_NE(lint.out.find("error: the binary dictionary is damaged, the engine refuses it: extra "
                          "owner 0 does not ascend from 1 at byte " +
                          owners_at),
            std::string::npos)
      << lint.out;
  EXPECT_EQ(lint.out.find("no problems found"), std::string::npos) << lint.out;

  const std::string target = testing::WriteFile(scratch_, "out.bin", "old");
  // Each refusal in Compilable says "nothing written", so the check holds whichever of them
  // applies, with --force or without.
  for (const bool force : {false, true}) {
    std::vector<std::string> args = {"compile", file, target};
    if (force) args.push_back("--force");
    const Outcome compile = Vexword(args);
    EXPECT_EQ(compile.status, kExitFindings) << compile.err;
    EXPECT_NE(compile.err.find("nothing written"), std::string::npos) << compile.err;
    EXPECT_EQ(ScratchFolder::read_file(target), "old");
  }

  const Outcome po = Vexword({"export-po", file, scratch_ / "owners.po"});
  // Only the message is checked here, not the exit status.
  EXPECT_NE(po.err.find("does not load cleanly"), std::string::npos) << po.err;
}

// get answers the same from a compiled file with its key index (which it
// reads only in part) as from the same file without it: hits, a present
// empty value, defaults, absent keys, in either byte order.
TEST_F(VexwordCommandsTest, GetAnswersAlikeWithAndWithoutTheKeyIndex) {
  // No expected answers are listed, since the two files are only compared with each other; the
  // table in the earlier get test is what fixes the answers themselves. "/A" differs from a stored
  // key only in case.
  const char* const keys[] = {"/a",  "$$$/a", "/b",      "/e", "/e=fallback",
                              "/no", "/no=R", "/a=gone", "$x", "/A"};
  for (const bool big : {false, true}) {
    std::vector<std::string> files;
    // The plain file is compiled first, so files[0] has no index and files[1] has one. The names
    // do not include the byte order: the big-endian round overwrites the little-endian files,
    // which are no longer needed by then.
    for (const bool index : {false, true}) {
      const std::string out = scratch_ / (std::string(index ? "indexed" : "plain") + ".bin");
      std::vector<std::string> args = {"compile", text_, out};
      if (big) args.push_back("--big-endian");
      if (index) args.push_back("--index");
      ASSERT_EQ(Vexword(args).status, 0);
      files.push_back(out);
    }
    for (const char* key : keys) {
      const Outcome plain = Vexword({"get", files[0], key});
      const Outcome indexed = Vexword({"get", files[1], key});
      EXPECT_EQ(indexed.status, plain.status) << key << (big ? " big" : "");
      EXPECT_EQ(indexed.out, plain.out) << key << (big ? " big" : "");
    }
  }
}

// A key index damaged after it was written (its checksum no longer fits) is
// a warning: loads never read it, and get finds no key through it that the
// file does not hold.
TEST_F(VexwordCommandsTest, DamagedKeyIndexIsAWarning) {
  const std::string compiled = scratch_ / "indexed.bin";
  ASSERT_EQ(Vexword({"compile", text_, compiled, "--index"}).status, 0);
  std::string bytes = ScratchFolder::read_file(compiled);
  // Exclusive-or flips one bit, so the byte changes whatever value it had.
  bytes[bytes.size() - 20] = static_cast<char>(bytes[bytes.size() - 20] ^ 0x40);  // a slot
  const std::string damaged = testing::WriteFile(scratch_, "damaged.bin", bytes);
  const Outcome lint = Vexword({"lint", damaged});
  EXPECT_EQ(lint.status, 0) << lint.out;
  EXPECT_NE(lint.out.find("warning: the key index at byte "), std::string::npos) << lint.out;
  EXPECT_NE(lint.out.find("its checksum does not match"), std::string::npos) << lint.out;
  EXPECT_NE(lint.out.find("recompile the file [key-index-damaged]\n"), std::string::npos)
      << lint.out;
  EXPECT_EQ(Vexword({"get", damaged, "/b"}).out, "x\ny\n");
  // The undamaged file as a control: lint says nothing of its index, so the warning above comes
  // from the changed byte.
  EXPECT_EQ(Vexword({"lint", compiled}).out.find("key index"), std::string::npos);
}

// A key index that passes every checksum but names another entry of a key
// than the layout does (the second of two, or one that no index record
// lists): get and dump answer as the layout alone, lint and check name the
// index as an error.
TEST_F(VexwordCommandsTest, ForgedKeyIndexChangesNoAnswerAndIsAnError) {
  using varnel_private::fixture::Forgery;
  for (const Forgery how : {Forgery::kSecondOfTwo, Forgery::kUnlisted}) {
    const std::string label = how == Forgery::kSecondOfTwo ? "second of two" : "unlisted";
    // Both rounds write to the same name, so the second forgery replaces the first.
    const std::string file = testing::WriteFile(
        scratch_, "forged.vdct",
        varnel_private::fixture::ForgedIndexFile("/qarn/k", u"Genuine text", u"Forged text", how,
                                                 {{"/qarn/other", u"o", std::nullopt}}));
    const Outcome get = Vexword({"get", file, "/qarn/k"});
    EXPECT_EQ(get.status, 0) << label << get.err;
    EXPECT_EQ(get.out, "Genuine text\n") << label;
    EXPECT_EQ(Vexword({"get", file, "/qarn/other"}).out, "o\n") << label;
    // The index must not make up keys either: one that is in no entry stays absent.
    EXPECT_EQ(Vexword({"get", file, "/qarn/none"}).status, kExitFindings) << label;

    const Outcome dump = Vexword({"dump", file});
    EXPECT_NE(dump.out.find("\"$$$/qarn/k=Genuine text\""), std::string::npos) << label << dump.out;
    EXPECT_EQ(dump.out.find("Forged text"), std::string::npos) << label << dump.out;

    for (const char* command : {"lint", "check"}) {
      const Outcome r = Vexword({command, file});
      EXPECT_EQ(r.status, kExitFindings) << label << " " << command << r.out;
      EXPECT_NE(r.out.find("error: the key index at byte "), std::string::npos)
          << label << " " << command << r.out;
      EXPECT_NE(r.out.find("does not answer as the entries do"), std::string::npos)
          << label << " " << command << r.out;
      EXPECT_NE(r.out.find("recompile the file [key-index-disagrees]\n"), std::string::npos)
          << label << " " << command << r.out;
    }
  }
}

// Compile writes from the loaded store's texts; the entry writer from
// copies of them. Both must give the same bytes, whatever the store holds.
TEST_F(VexwordCommandsTest, CompileWritesWhatTheEntryWriterWrites) {
  // The four entries cover an extra text, an empty one, none at all and one outside ASCII. Empty
  // and absent must stay apart, as the digests in the compile check also keep them.
  std::ostringstream with_extras;
  varnel_private::BinaryWriteOptions header;
  header.header_text = "made for the test";
  ASSERT_TRUE(
      varnel_private::WriteBinaryDictionary(with_extras,
                                            {{"/a", u"Alpha", std::u16string(u"first extra")},
                                             {"/b", u"", std::u16string()},
                                             {"/c", u"Gamma\u2026", std::nullopt},
                                             {"/d", u"Delta", std::u16string(u"\u00e9")}},
                                            header));
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"duplicates, a keyless entry and an empty key",
       "\"$$$/k=1\"\r\n\"$$$/j=\xE9\"\r\n\"/k=2\"\r\n\"$$$=empty\"\r\n\"$$$/k=3\"\r\n"},
      {"UTF-16 with escapes", testing::Utf16File("\"$$$/a=x\\ny #{amp}\"\r\n\"$$$/b=\"\r\n")},
      {"binary with extra texts and a header", with_extras.str()},
  };
  for (const Case& c : cases) {
    const std::string input = testing::WriteFile(scratch_, "in.vdct", c.bytes);
    LoadedDictionary loaded = LoadDictionary(c.bytes);
    // An ASSERT, because Table() is dereferenced below and a failed load must end the test first.
    ASSERT_TRUE(loaded.dictionary.IsLoaded()) << c.what;
    // The two low bits choose the form: bit 0 is big-endian and bit 1 adds the key index. Form 2,
    // for instance, is little-endian with an index, and 0 to 3 cover the four combinations.
    for (const int form : {0, 1, 2, 3}) {
      const bool big = (form & 1) != 0;
      const bool index = (form & 2) != 0;
      varnel_private::BinaryWriteOptions options;
      options.order =
          big ? varnel_private::ByteOrder::kBigEndian : varnel_private::ByteOrder::kLittleEndian;
      options.key_index = index;
      // Compile carries the input's header text over, so the expected bytes need it too, or the
      // binary case would differ.
      if (const char* text = loaded.dictionary.Table()->HeaderText()) options.header_text = text;
      std::ostringstream expected;
      ASSERT_TRUE(varnel_private::WriteBinaryDictionary(
          expected, varnel_private::CollectEntries(*loaded.dictionary.Table()), options));
      const std::string output = scratch_ / "out.bin";
      // --force is passed in each case, so lint errors in an input do not stop the comparison; it
      // changes nothing in the bytes written.
      std::vector<std::string> args = {"compile", "--force", input, output};
      if (big) args.push_back("--big-endian");
      if (index) args.push_back("--index");
      const Outcome r = Vexword(args);
      ASSERT_EQ(r.status, 0) << c.what << ": " << r.err;
      EXPECT_EQ(ScratchFolder::read_file(output), expected.str())
          << c.what << (big ? " (big)" : "") << (index ? " (index)" : "");
      // The size compile reports is worked out by the writer, not measured on the file, so it is
      // checked against the real length.
      EXPECT_NE(r.out.find(", " + std::to_string(expected.str().size()) + " bytes\n"),
                std::string::npos)
          << r.out;
      // The file is written under a temporary name and put in place once it has loaded back; after
      // a success nothing may remain under that name.
      EXPECT_FALSE(platform::path_exists((output + ".tmp").c_str())) << c.what;
    }
  }
}

// Every entry, value and extra text of `path` as the engine loads it.
std::string DumpEntries(const std::string& path) {
  const Outcome r = Vexword({"dump", path});
  // An EXPECT, since gtest's ASSERT macros return without a value and cannot be used in a function
  // that returns a string.
  EXPECT_EQ(r.status, 0) << r.err;
  // From the entries line on: the form differs, the rest must not.
  const std::size_t at = r.out.find("entries: ");
  std::string rest = r.out.substr(at);
  const std::size_t header = rest.find("header:  ");
  // Takes the line out with its line break. With the header at 11 and the break at 30, the length
  // is 30 + 1 - 11 = 20, which covers 11 to 30.
  if (header != std::string::npos) rest.erase(header, rest.find('\n', header) + 1 - header);
  return rest;
}

TEST_F(VexwordCommandsTest, CompileRoundTripsShippedDictionariesAndFuzzSeeds) {
  namespace fs = std::filesystem;
  const std::string source = QARN_SOURCE_DIR;
  std::vector<std::string> inputs;
  for (const char* folder : {"/resources/QLRes", "/fuzz/corpus"}) {
    const fs::path root = fs::u8path(source + folder);
    // A missing folder is passed over; the minimum number of inputs below keeps the test from
    // succeeding with nothing to do.
    if (!fs::exists(root)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      if (entry.is_regular_file()) inputs.push_back(entry.path().u8string());
    }
  }
  ASSERT_GE(inputs.size(), 8u);
  std::size_t compiled = 0;
  for (const std::string& input : inputs) {
    const std::optional<std::string> bytes = ReadFileBytes(input, std::cerr);
    ASSERT_TRUE(bytes) << input;
    LoadedDictionary loaded = LoadDictionary(*bytes);
    for (const bool big : {false, true}) {
      const std::string output = scratch_ / (big ? "big.bin" : "little.bin");
      std::error_code ec;
      // The two output names are used again for each input. Without the removal, the check that a
      // refused input leaves no file would find the one from an earlier input. The error code
      // overload does not throw when there is nothing to remove.
      fs::remove(fs::u8path(output), ec);
      std::vector<std::string> args = {"compile", input, output};
      if (big) args.push_back("--big-endian");
      // Loadable files with lint errors (a UTF-8 seed, say) are compiled on
      // demand; the entries must still come back.
      const bool loadable = loaded.dictionary.IsLoaded() && loaded.failure.empty();
      // Passed only where lint finds errors, so the other files also prove that they compile
      // without it.
      if (loadable && HasErrors(LintFindings(*bytes))) args.push_back("--force");
      const Outcome r = Vexword(args);
      // A file the engine refuses, or loads with a failure, must be refused by compile as well and
      // leave no output; there are then no entries to compare.
      if (!loadable) {
        EXPECT_EQ(r.status, kExitFindings) << input;
        EXPECT_FALSE(platform::path_exists(output.c_str())) << input;
        continue;
      }
      ASSERT_EQ(r.status, 0) << input << ": " << r.err;
      EXPECT_NE(r.out.find(big ? "version 2.7, big-endian" : "version 2.7, little-endian"),
                std::string::npos)
          << r.out;
      std::string expected = DumpEntries(input);
      // Compile's own warning tells that entries were dropped, so the expected dump is adjusted
      // only then. If the input's dump says "entries: 5" and CollectEntries gives 3, the line
      // becomes "entries: 3" and the text from its line break on is kept.
      if (r.err.find("that no key reaches are left out") != std::string::npos) {
        // Not stored in the binary form; the count drops by the entries left out.
        expected =
            "entries: " +
            std::to_string(varnel_private::CollectEntries(*loaded.dictionary.Table()).size()) +
            expected.substr(expected.find('\n'));
        // Cuts from the first line that starts with "(" to the end; the + 1 keeps the line break
        // before it.
        expected.erase(expected.find("\n(") + 1);
      }
      EXPECT_EQ(DumpEntries(output), expected) << input;
      ++compiled;
    }
  }
  // Sixteen is what eight loadable files give in two byte orders. Refused inputs do not count, so
  // the test cannot pass by skipping nearly everything.
  EXPECT_GE(compiled, 16u);
}

}  // namespace
}  // namespace vexword
