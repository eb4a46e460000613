/*
 * Checks how arguments become a command, first for the splitting of one parameter and then for
 * whole command lines. The latter go through a helper that captures the status, the command and
 * both output texts. A status without a value means "go on and launch", which is different from
 * status 0, "done, exit with success".
 */
#include "tools/qarn_launch/launch_command.h"

#include <gtest/gtest.h>

#include <sstream>

#include "morvent_qarn_launcher.h"

namespace qarn_launch {
namespace {

using Parameters = std::vector<std::pair<std::string, std::string>>;

TEST(SplitParameterTest, SplitsAtTheFirstEqualsSignAndKeepsItInOptionNames) {
  struct Case {
    std::string argument;
    bool ok;
    std::string name;
    std::string value;
  };
  // The pairs to compare are "AppName=a=b", where the "=" leaves the name, and "--appLEID==x",
  // where the first one stays in it and the second begins the value. A single "-" does not make an
  // option name.
  const Case cases[] = {
      {"MorventCode=1234", true, "MorventCode", "1234"},
      {"AppName=a=b", true, "AppName", "a=b"},
      {"AppName=", true, "AppName", ""},
      {"=x", true, "", "x"},
      {"--appLocale=de_DE", true, "--appLocale=", "de_DE"},
      {"--appLEID==x", true, "--appLEID=", "=x"},
      {"--appLocale=", true, "--appLocale=", ""},
      {"-x=1", true, "-x", "1"},
      {"MorventCode", false, "", ""},
  };
  for (const Case& c : cases) {
    std::string name, value;
    EXPECT_EQ(SplitParameter(c.argument, name, value), c.ok) << c.argument;
    // After a failed split the name and value carry no meaning, so they are not compared.
    if (c.ok) {
      EXPECT_EQ(name, c.name) << c.argument;
      EXPECT_EQ(value, c.value) << c.argument;
    }
  }
}

struct Parsed {
  std::optional<int> status;
  LaunchCommand command;
  std::string out;
  std::string err;
};

// Puts the program name in front, as the parser expects, so the tests list just what a user would
// type.
Parsed Parse(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "qarn-launch");
  Parsed p;
  std::ostringstream out, err;
  p.status = ParseLaunchCommand(arguments, p.command, out, err);
  p.out = out.str();
  p.err = err.str();
  return p;
}

// Equal names are both kept, in their order; the parser does not choose between them.
TEST(ParseLaunchCommandTest, WorkflowAndParametersInTheirOrder) {
  const Parsed p = Parse({"Updater", "--appLocale=de_DE", "AppName=Suite", "AppName=Second"});
  // Tests that there is no status at all; a status of 0 would fail here too.
  ASSERT_FALSE(p.status) << p.err;
  EXPECT_EQ(p.command.workflow, "Updater");
  EXPECT_EQ(p.command.parameters,
            (Parameters{{"--appLocale=", "de_DE"}, {"AppName", "Suite"}, {"AppName", "Second"}}));
  EXPECT_TRUE(p.command.library.empty());
  EXPECT_FALSE(p.command.hold_message_box);
}

TEST(ParseLaunchCommandTest, OwnOptionsComeBeforeTheWorkflow) {
  const Parsed p = Parse(
      {"--library", "/x/lib.dll", "--hold-message-box", "2500", "First_Launch", "--library=y"});
  ASSERT_FALSE(p.status) << p.err;
  EXPECT_EQ(p.command.library, "/x/lib.dll");
  // Must stop the test when unset, because the next line reads the value.
  ASSERT_TRUE(p.command.hold_message_box);
  EXPECT_EQ(p.command.hold_message_box->count(), 2500);
  EXPECT_EQ(p.command.workflow, "First_Launch");
  // After the workflow everything is a parameter, even our own option names.
  EXPECT_EQ(p.command.parameters, (Parameters{{"--library=", "y"}}));
}

// An empty argument is a workflow, not a missing one. "-odd" needs the separator, without which it
// would be reported as an unknown option.
TEST(ParseLaunchCommandTest, EmptyWorkflowAndWorkflowsAfterTheSeparator) {
  Parsed p = Parse({""});
  ASSERT_FALSE(p.status) << p.err;
  EXPECT_EQ(p.command.workflow, "");
  p = Parse({"--", "-odd"});
  ASSERT_FALSE(p.status) << p.err;
  EXPECT_EQ(p.command.workflow, "-odd");
}

TEST(ParseLaunchCommandTest, UsageErrors) {
  // The first two and the third are refused by our own checks after parsing, the last two by
  // CLI11; all must give the same status and some message.
  const std::vector<std::vector<std::string>> cases = {
      {},                                         // no workflow
      {"First_Launch", "MorventCode"},            // not NAME=VALUE
      {"--bogus", "First_Launch"},                // unknown option
      {"--hold-message-box", "-5", "Updater"},    // out of range
      {"--hold-message-box", "soon", "Updater"},  // not a number
  };
  for (const auto& arguments : cases) {
    const Parsed p = Parse(arguments);
    // The first case has no arguments[0] to print.
    EXPECT_EQ(p.status, kExitUsage) << (arguments.empty() ? "(none)" : arguments[0]);
    EXPECT_FALSE(p.err.empty());
  }
}

// The usage line comes from our formatter, the option list from CLI11, so one piece of each is
// looked for.
TEST(ParseLaunchCommandTest, HelpDescribesTheCommandLine) {
  const Parsed p = Parse({"--help"});
  EXPECT_EQ(p.status, 0);
  EXPECT_NE(p.out.find("Usage: qarn-launch [OPTIONS] WORKFLOW [NAME=VALUE ...]"), std::string::npos)
      << p.out;
  EXPECT_NE(p.out.find("--hold-message-box"), std::string::npos);
}

TEST(ParseLaunchCommandTest, VersionIsTheHeadersAndOnlyAnOptionBeforeTheWorkflow) {
  Parsed p = Parse({"--version"});
  EXPECT_EQ(p.status, 0);
  EXPECT_EQ(p.out, std::string("qarn-launch ") + MORVENT_QARN_VERSION_STRING + "\n");
  const Parsed short_form = Parse({"-V"});
  EXPECT_EQ(short_form.status, 0);
  EXPECT_EQ(short_form.out, p.out);
  // After the workflow it is an argument, and not NAME=VALUE.
  p = Parse({"Updater", "--version"});
  // "--version" has no "=", so it fails as a parameter and no version is printed.
  EXPECT_EQ(p.status, kExitUsage);
}

}  // namespace
}  // namespace qarn_launch
