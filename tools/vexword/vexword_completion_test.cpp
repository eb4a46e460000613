// The bash completion shipped with vexword names exactly what its command
// line knows, so that a new subcommand or option cannot be left out of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "platform/scratch_folder_test_util.h"
#include "tools/vexword/vexword_cli.h"
#include "tools/vexword/vexword_run_test_util.h"

namespace vexword {
namespace {

std::string Completion() {
  return platform::testing::ScratchFolder::read_file(std::string(QARN_SOURCE_DIR) +
                                                     "/tools/vexword/vexword.bash-completion");
}

std::set<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::set<std::string> words;
  for (std::string w; in >> w;) words.insert(w);
  return words;
}

std::set<std::string> SetOf(const std::vector<std::string>& names) {
  return std::set<std::string>(names.begin(), names.end());
}

// The word list of the case branch for `pattern` (such as "lint|check").
std::string OptionsOfBranch(const std::string& script, const std::string& pattern) {
  const std::regex branch("\n *" + pattern + "\\) options='([^']*)'");
  std::smatch m;
  if (!std::regex_search(script, m, branch)) return "<no branch " + pattern + ">";
  return m[1];
}

TEST(VexwordCompletionTest, NamesEverySubcommandAndOptionOfTheCommandLine) {
  const std::string script = Completion();
  const CommandLineNames names = VexwordCommandLineNames();

  std::smatch m;
  ASSERT_TRUE(std::regex_search(script, m, std::regex("compgen -W '([^']*)'")));
  std::vector<std::string> subcommands;
  for (const auto& s : names.subcommands) subcommands.push_back(s.name);
  EXPECT_EQ(Words(m[1]), SetOf(subcommands));
  EXPECT_EQ(Words(OptionsOfBranch(script, "''")), SetOf(names.options));

  for (const auto& s : names.subcommands) {
    SCOPED_TRACE(s.name);
    // The branch that names this subcommand, alone or with others.
    const std::regex branch("\n *((?:[a-z-]+\\|)*" + s.name + "(?:\\|[a-z-]+)*)\\) options='");
    ASSERT_TRUE(std::regex_search(script, m, branch));
    EXPECT_EQ(
        Words(OptionsOfBranch(script, std::regex_replace(m[1].str(), std::regex("\\|"), "\\|"))),
        SetOf(s.options));
  }
}

// What the completion is checked against is what --help lists.
TEST(VexwordCompletionTest, TheNamesAreThoseTheHelpLists) {
  const CommandLineNames names = VexwordCommandLineNames();
  const std::string help = testing::Vexword({"--help"}).out;
  ASSERT_GE(names.subcommands.size(), 8u);
  for (const auto& s : names.subcommands) {
    EXPECT_NE(help.find("\n  " + s.name + " "), std::string::npos) << s.name;
    const std::string sub_help = testing::Vexword({s.name, "--help"}).out;
    for (const std::string& option : s.options) {
      EXPECT_NE(sub_help.find(option), std::string::npos) << s.name << " " << option;
    }
  }
  for (const std::string& option : names.options) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
  EXPECT_NE(std::find(names.options.begin(), names.options.end(), "-V"), names.options.end());
}

}  // namespace
}  // namespace vexword
