// The bash completion shipped with qarn-launch names exactly the options its
// command line knows, so that a new option cannot be left out of it.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "platform/scratch_folder_test_util.h"
#include "tools/qarn_launch/launch_command.h"

namespace qarn_launch {
namespace {

TEST(QarnLaunchCompletionTest, NamesEveryOptionOfTheCommandLine) {
  const std::string script = platform::testing::ScratchFolder::read_file(
      std::string(QARN_SOURCE_DIR) + "/tools/qarn_launch/qarn-launch.bash-completion");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(script, m, std::regex("compgen -W '(-[^']*)'"))) << script;
  std::istringstream words(m[1].str());
  std::set<std::string> completed;
  for (std::string w; words >> w;) completed.insert(w);
  const std::vector<std::string> names = LaunchOptionNames();
  EXPECT_EQ(completed, std::set<std::string>(names.begin(), names.end()));
}

}  // namespace
}  // namespace qarn_launch
