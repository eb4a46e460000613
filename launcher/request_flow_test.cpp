// The request flow in-process, with the process start replaced through the
// platform's seam: what happens to the parameters file on each way out.
#include "launcher/request_flow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "launcher/companion.h"
#include "launcher/companion_scene_test_util.h"
#include "platform/limited_room_folder_test_util.h"
#include "platform/process.h"
#include "platform/scratch_folder_test_util.h"

namespace qarn {
namespace {

namespace fs = std::filesystem;
using platform::testing::ScratchFolder;

std::u16string g_started;

bool record_start(platform::utf16_char* command_line) {
  g_started = command_line;
  return true;
}
bool refuse_start(platform::utf16_char*) { return false; }
bool throw_on_start(platform::utf16_char*) { throw std::bad_alloc(); }

class RequestFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scene_.ready());
    fs::create_directories(fs::u8path(scene_.core_folder()));
    // Only its existence matters: the start is replaced.
    ScratchFolder::write_file(scene_.companion_path(), "");
    g_started.clear();
  }
  void TearDown() override { platform::set_process_starter(nullptr); }

  std::vector<std::string> parameter_files() const { return scene_.parameter_files(); }

  testing::CompanionScene scene_;
};

const NameValuePair kParameters[] = {{"MorventCode", "42"}, {nullptr, nullptr}};

TEST_F(RequestFlowTest, ProductAppletKeepsTheFileItWasHanded) {
  platform::set_process_starter(record_start);
  EXPECT_EQ(run_launch_request(kParameters, nullptr, "First_Launch"), 0);
  const std::vector<std::string> files = parameter_files();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_NE(g_started.find(u"--workflow=Provisioning_42 "), std::u16string::npos);
}

TEST_F(RequestFlowTest, FailedStartsKeepTheFileLikeTheCompanionWould) {
  platform::set_process_starter(refuse_start);
  EXPECT_EQ(run_launch_request(kParameters, nullptr, "First_Launch"), 2);
  EXPECT_EQ(parameter_files().size(), 1u);
}

// A parameters file that does not fit (a full temp folder, or room for only
// part of it) is not handed to the product applet: its command line ends
// with an empty --ketlibXMLFile= as when no file can be created, nothing is
// left behind, and the request succeeds.
TEST_F(RequestFlowTest, AFileThatDoesNotFitIsNotHandedToTheCompanion) {
  platform::set_process_starter(record_start);
  const std::string big(30 * 1024, 'v');
  const NameValuePair parameters[] = {
      {"MorventCode", "42"}, {"Big", big.c_str()}, {nullptr, nullptr}};
  const std::u16string last = u" --ketlibXMLFile=";
  for (const std::uint64_t room : {0u, 8192u}) {
    platform::testing::LimitedRoomFolder folder(room);
    if (!folder.unavailable().empty()) GTEST_SKIP() << folder.unavailable();
    SCOPED_TRACE(folder.how() + ", room " + std::to_string(room));
    platform::testing::ScopedEnvironment temp(platform::kTempFolderVariable, folder.path().c_str());
    g_started.clear();
    EXPECT_EQ(run_launch_request(parameters, nullptr, "First_Launch"), 0);
    ASSERT_GE(g_started.size(), last.size());
    EXPECT_EQ(g_started.substr(g_started.size() - last.size()), last);
    EXPECT_TRUE(folder.files().empty());
  }
}

// Out of memory in the middle of a request: whatever was written goes again.
TEST_F(RequestFlowTest, AnExceptionRemovesTheParametersFile) {
  platform::set_process_starter(throw_on_start);
  for (const char* workflow : {"First_Launch", "Updater"}) {
    EXPECT_THROW(run_launch_request(kParameters, nullptr, workflow), std::bad_alloc) << workflow;
    EXPECT_TRUE(parameter_files().empty()) << workflow;
  }
}

// Without either common program-files folder the companion has no place: a
// path from the drive's root (where anyone may create folders) is never
// started, and the request ends as "not installed".
TEST_F(RequestFlowTest, NoCommonFolderMeansNotInstalled) {
  platform::testing::ScopedEnvironment common("QARN_COMMON_FILES", "");
  platform::testing::ScopedEnvironment x86("QARN_COMMON_FILES_X86", "");
  platform::PathBuffer folder{};
  if (platform::special_folder(folder, platform::kProgramFilesCommonX86) != nullptr) {
    GTEST_SKIP() << "the folder lookup cannot be made to fail on this target";
  }
  ScratchFolder scratch;
  platform::testing::ScopedEnvironment log("QARN_MESSAGE_LOG", (scratch / "log").c_str());
  EXPECT_EQ(locate_companion(), "");
  platform::set_process_starter(record_start);
  for (const char* workflow : {"First_Launch", "Updater"}) {
    EXPECT_EQ(run_launch_request(kParameters, nullptr, workflow), MORVENT_QARN_NOT_INSTALLED)
        << workflow;
    EXPECT_EQ(g_started, u"") << workflow;
    EXPECT_TRUE(parameter_files().empty()) << workflow;
  }
}

}  // namespace
}  // namespace qarn
