/*
 * Checks the report's exact text for one full start, then single lines of it for starts where
 * something is missing. No file is opened: contents are handed over as an optional string, where
 * no value stands for a file that could not be read.
 */
#include "tools/demo_companion/launch_report.h"

#include <gtest/gtest.h>

namespace demo_companion {
namespace {

// The size counts both newlines, 4 + 5 = 9, yet just two lines are printed.
TEST(LaunchReportTest, ProductAppletWithItsParametersFile) {
  const std::vector<std::string> args = {"C:\\K\\Kavio.exe", "--appletID=LWA_UI",
                                         "--ketlibXMLFile=C:\\T\\qarnlib_a00001"};
  EXPECT_EQ(ParametersFilePath(args), "C:\\T\\qarnlib_a00001");
  EXPECT_EQ(
      LaunchReport(args, "\"C:\\K\\Kavio.exe\" --appletID=LWA_UI", std::string("<a>\n<b/>\n")),
      "Kavio (demo companion) started, mode: product applet\n"
      "  command line: \"C:\\K\\Kavio.exe\" --appletID=LWA_UI\n"
      "  arguments (3):\n"
      "    [0] C:\\K\\Kavio.exe\n"
      "    [1] --appletID=LWA_UI\n"
      "    [2] --ketlibXMLFile=C:\\T\\qarnlib_a00001\n"
      "  parameters file: C:\\T\\qarnlib_a00001 (9 bytes):\n"
      "    | <a>\n"
      "    | <b/>\n");
}

TEST(LaunchReportTest, ModesAndMissingFiles) {
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> file;
    std::string expected_part;
  };
  // An option with an empty value counts as not given, and an empty file, 0 bytes, must not be
  // confused with an unreadable one.
  const Case cases[] = {
      {{"k", "--appletID=UWA_UI"}, std::nullopt, "mode: updater\n"},
      {{"k", "--appletID=UWA_UI"}, std::nullopt, "  parameters file: none given\n"},
      {{"k"}, std::nullopt, "mode: unknown\n"},
      {{"k", "--ketlibXMLFile="}, std::nullopt, "  parameters file: none given\n"},
      {{"k", "--ketlibXMLFile=/t/f"}, std::nullopt, "  parameters file: /t/f (cannot be read)\n"},
      {{"k", "--ketlibXMLFile=/t/f"}, std::string(), "  parameters file: /t/f (0 bytes):\n"},
  };
  for (const Case& c : cases) {
    const std::string report = LaunchReport(c.args, "", c.file);
    EXPECT_NE(report.find(c.expected_part), std::string::npos) << report;
    // Each case passes an empty raw command line, so its heading must be gone.
    EXPECT_EQ(report.find("command line:"), std::string::npos) << report;
  }
}

}  // namespace
}  // namespace demo_companion
