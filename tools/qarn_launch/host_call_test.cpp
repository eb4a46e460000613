// Through the built library, as the host loads it.
#include "tools/qarn_launch/host_call.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/library.h"
#include "platform/paths.h"
#include "platform/scratch_folder_test_util.h"
#include "tools/qarn_launch/result_meaning.h"

namespace qarn_launch {
namespace {

using platform::testing::ScopedEnvironment;
using platform::testing::ScratchFolder;

// Both failures return the same status, so the message is what tells a library that does not load
// from one that lacks the export.
TEST(RunLaunchTest, ALibraryThatCannotServeIsReported) {
  struct Case {
    std::string library;
    std::string message;
  };
  const Case cases[] = {
      {"/no/such/Morvent_QARN_Launcher.dll", "cannot load the launcher library"},
      // A system library, loadable but without the export.
      {platform::kPathSeparator == '\\' ? "kernel32.dll" : "libm.so.6",
       "does not export morvent_qarn_launcher"},
  };
  for (const Case& c : cases) {
    LaunchCommand command;
    command.library = c.library;
    // Neither case gets as far as using the workflow.
    command.workflow = "Updater";
    std::ostringstream out, err;
    EXPECT_EQ(RunLaunch(command, out, err), kExitNoLibrary) << c.library;
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
  }
}

// A refused load says why: the system's words, and a library of the other
// address width named as such.
TEST(RunLaunchTest, ALibraryThatDoesNotLoadSaysWhy) {
  ScratchFolder scratch;
  const std::string missing = scratch / ("Missing" + std::string(platform::kSharedLibrarySuffix));
  LaunchCommand command;
  command.library = missing;
  command.workflow = "Updater";
  std::ostringstream out, err;
  ASSERT_EQ(RunLaunch(command, out, err), kExitNoLibrary);
  const std::string prefix = "cannot load the launcher library " + missing + ": ";
  const std::size_t at = err.str().find(prefix);
  ASSERT_NE(at, std::string::npos) << err.str();
  EXPECT_GT(err.str().size(), at + prefix.size() + 1) << "no reason given: " << err.str();

  // A header of the other width: a PE or ELF image the loader refuses.
  const bool wide = platform::kProgramWidth == 64;
  std::string header;
  if (platform::kPathSeparator == '\\') {
    header.assign(0x200, '\0');
    header[0] = 'M';
    header[1] = 'Z';
    header[0x3C] = 0x40;
    header.replace(0x40, 4, std::string("PE\0\0", 4));
    header[0x44] = wide ? '\x4C' : '\x64';
    header[0x45] = wide ? '\x01' : '\x86';
  } else {
    header.assign(0x200, '\0');
    header.replace(0, 4,
                   "\x7F"
                   "ELF");
    header[4] = wide ? 1 : 2;
  }
  const std::string other = scratch / ("Other" + std::string(platform::kSharedLibrarySuffix));
  {
    std::ofstream file(std::filesystem::u8path(other), std::ios::binary);
    file << header;
  }
  command.library = other;
  std::ostringstream out2, err2;
  ASSERT_EQ(RunLaunch(command, out2, err2), kExitNoLibrary);
  const std::string named = "it is a " + std::string(wide ? "32" : "64") +
                            "-bit library and qarn-launch is a " + (wide ? "64" : "32") +
                            "-bit program (";
  EXPECT_NE(err2.str().find(named), std::string::npos) << err2.str();
}

// Runs the real call from end to end. No library is named in the command, so this also relies on
// DefaultLibraryPath finding the built one from the test program's folder.
TEST(RunLaunchTest, MissingCompanionPrintsTheMessageBoxAndTheResult) {
  ScratchFolder scratch;
  ScopedEnvironment temp{platform::kTempFolderVariable, (scratch / "temp").c_str()};
  // Joining a name to the scratch folder only makes a path, so the folder has to be created here.
  // The common folder below is left uncreated, which is what makes the companion missing.
  std::filesystem::create_directories(std::filesystem::u8path(scratch / "temp"));
  // The POSIX stand-in's common folders; Windows uses the real one, where no
  // companion is installed.
  ScopedEnvironment common{"QARN_COMMON_FILES", (scratch / "common").c_str()};
  // Both variables name the same absent folder, so neither lookup can find a companion.
  ScopedEnvironment x86{"QARN_COMMON_FILES_X86", (scratch / "common").c_str()};

  LaunchCommand command;
  command.workflow = "First_Launch";
  command.parameters = {{"AppName", "Lumetra Studio"}, {"AppRunningLocale", "xx_XX"}};
  // Zero is still a set value: the watch is made and the box is printed, then closed without a
  // wait, so that the test needs nobody to press OK.
  command.hold_message_box = std::chrono::milliseconds(0);
  std::ostringstream out, err;
  // An assertion, because with another result the text checked below would not be there.
  ASSERT_EQ(RunLaunch(command, out, err), 1) << out.str() << err.str();
  const std::string text = out.str();
  EXPECT_NE(text.find("workflow: \"First_Launch\""), std::string::npos) << text;
  EXPECT_NE(text.find("  AppName = Lumetra Studio\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  caption: Lumetra Studio\n"), std::string::npos) << text;
  // No dictionary for xx_XX: the built-in text.
  EXPECT_NE(text.find("  text:    Your application install seems to be damaged"), std::string::npos)
      << text;
  EXPECT_NE(text.find(std::string("result:   1 (") + ResultMeaning(1) + ")"), std::string::npos)
      << text;
}

// Looks for a telling phrase in each text, so the rest of the wording may change; 7 stands for the
// codes outside 0 to 2.
TEST(ResultMeaningTest, EveryResultHasItsOwnMeaning) {
  EXPECT_NE(std::string(ResultMeaning(0)).find("created"), std::string::npos);
  EXPECT_NE(std::string(ResultMeaning(1)).find("not installed"), std::string::npos);
  EXPECT_NE(std::string(ResultMeaning(2)).find("could not be created"), std::string::npos);
  EXPECT_NE(std::string(ResultMeaning(7)).find("not a result"), std::string::npos);
}

}  // namespace
}  // namespace qarn_launch
