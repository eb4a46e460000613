// Where the subcommands' outputs go: replaced in one step, never through a
// name that exists, nothing left behind on failure; and running out of
// memory ends a subcommand with its documented status.
#include "tools/vexword/tool_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "dictionary/binary_writer.h"
#include "tools/vexword/dictionary_file.h"
#include "tools/vexword/test_files_test_util.h"
#include "tools/vexword/vexword_run_test_util.h"

namespace vexword {
namespace {

using platform::testing::ScratchFolder;
using testing::Outcome;
using testing::Vexword;

// The text dictionary and the PO file both hold the one entry /a with the text Alpha, so that each
// writer below has an input it can finish with. scratch_ has to stay the first member: members are
// initialised in the order they are declared, and the two files are written into that folder.
class VexwordOutputTest : public ::testing::Test {
 protected:
  ScratchFolder scratch_;
  const std::string dictionary_ =
      testing::WriteFile(scratch_, "in.vdct", testing::Utf16File("\"$$$/a=Alpha\"\r\n"));
  const std::string po_ = testing::WriteFile(scratch_, "in.po",
                                             "msgid \"\"\nmsgstr \"\"\n"
                                             "\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                                             "msgctxt \"/a\"\nmsgid \"/a\"\nmsgstr \"Alpha\"\n");
  const std::string out_ = scratch_ / "out";

  // Each subcommand that writes `out`.
  std::vector<std::vector<std::string>> Writers() const {
    // The PO file gives text to a single key, and import-po refuses when a launcher key gets none,
    // hence --allow-missing in both of its rows. export-pot reads no input here, so OUT is its
    // only argument.
    return {{"compile", dictionary_, out_},
            {"import-po", po_, out_, "--allow-missing"},
            {"import-po", po_, out_, "--binary", "--allow-missing"},
            {"export-po", dictionary_, out_},
            {"export-pot", out_},
            {"pseudo", dictionary_, out_}};
  }
};

TEST_F(VexwordOutputTest, WritesNeverGoThroughAPlantedName) {
  for (const std::vector<std::string>& args : Writers()) {
    // OUT with .tmp added is an obvious choice of temporary name, so it is taken beforehand. A
    // writer that opened it would overwrite the word checked below.
    const std::string planted = testing::WriteFile(scratch_, "out.tmp", "planted");
    const Outcome r = Vexword(args);
    EXPECT_EQ(r.status, 0) << args[0] << ": " << r.err;
    EXPECT_EQ(ScratchFolder::read_file(planted), "planted") << args[0];
    EXPECT_NE(ScratchFolder::read_file(out_), "planted") << args[0];
    // The full list of names is compared, so a temporary file left behind under some other name
    // fails the test as well.
    EXPECT_EQ(scratch_.names(), (std::vector<std::string>{"in.po", "in.vdct", "out", "out.tmp"}))
        << args[0];
    // Both go before the next round: with the old OUT still there, a writer that wrote nothing
    // would pass the check that OUT is not "planted".
    std::filesystem::remove(std::filesystem::u8path(planted));
    std::filesystem::remove(std::filesystem::u8path(out_));
  }
}

TEST_F(VexwordOutputTest, FailedWritesLeaveTheOldFileAndNoTemporaryFile) {
  // A folder in OUT's place: the file is written, then cannot replace it.
  std::filesystem::create_directory(std::filesystem::u8path(out_));
  // The folder stays in place for the whole loop, so each writer meets the same obstacle at the
  // last step, after its input was read and its output made.
  for (const std::vector<std::string>& args : Writers()) {
    const Outcome r = Vexword(args);
    EXPECT_EQ(r.status, kExitCannotWrite) << args[0] << ": " << r.err;
    EXPECT_NE(r.err.find("cannot write the file"), std::string::npos) << r.err;
    EXPECT_EQ(scratch_.names(), (std::vector<std::string>{"in.po", "in.vdct", "out"})) << args[0];
  }
}

TEST(VexwordMemoryTest, RunningOutOfMemoryGivesTheStatusOfTheStep) {
  struct Case {
    const char* what;
    std::function<int()> run;
    int status;
    const char* message;
  };
  // The first two cases throw the same std::bad_alloc. Only the one inside ProducingOutput is
  // turned into OutputOutOfMemory, and that type is what makes the status kExitCannotWrite instead
  // of kExitBadInput. The third shows that a normal status passes through with nothing printed.
  const Case cases[] = {
      {"reading", []() -> int { throw std::bad_alloc(); }, kExitBadInput,
       "vexword: out of memory while reading the input\n"},
      {"writing", [] { return ProducingOutput([]() -> int { throw std::bad_alloc(); }); },
       kExitCannotWrite, "vexword: out of memory while writing the output; nothing written\n"},
      {"finished", [] { return 0; }, 0, ""},
  };
  for (const Case& c : cases) {
    std::ostringstream err;
    EXPECT_EQ(RunWithinMemory(c.run, err), c.status) << c.what;
    EXPECT_EQ(err.str(), c.message) << c.what;
  }
  // Through the command line: standard input that cannot be held.
  std::ostringstream out, err;
  // The reader throws instead of returning nullopt, which ReadInput would report as standard input
  // that cannot be read.
  const int status = RunVexword({"vexword", "lint", "-"},
                                ToolIo{out, err, [](const ReadOn&) -> std::optional<std::string> {
                                         throw std::bad_alloc();
                                       }});
  EXPECT_EQ(status, kExitBadInput);
  EXPECT_EQ(err.str(), "vexword: out of memory while reading the input\n");
}

TEST(VexwordMemoryTest, InputsPastTheLargestDictionaryAreRefused) {
  ScratchFolder scratch;
  const std::string path = testing::WriteFile(scratch, "big.vdct", std::string(100, 'x'));
  std::ostringstream err;
  // The limit is inclusive: a file of 100 bytes is read under a limit of 100 and refused under 99.
  EXPECT_TRUE(ReadFileBytes(path, err, 100).has_value()) << err.str();
  EXPECT_FALSE(ReadFileBytes(path, err, 99).has_value());
  EXPECT_NE(err.str().find("goes on past 99 bytes, more than the largest dictionary"),
            std::string::npos)
      << err.str();
  // The engine's limit, within what the program can hold: the three pools
  // of a binary file alone may take 4 GiB each.
  EXPECT_GT(varnel_private::LargestBinaryDictionaryBytes(), 3 * std::uint64_t{0xFFFFFFFFu});
  // The smaller of the two counts, since where std::string cannot reach the engine's limit its own
  // max_size() is the bound.
  EXPECT_EQ(LargestInputBytes(),
            std::min<std::uint64_t>(varnel_private::LargestBinaryDictionaryBytes(),
                                    std::string().max_size()));
}

}  // namespace
}  // namespace vexword
