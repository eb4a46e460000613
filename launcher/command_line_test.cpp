/*
 * Checks the exact command line of each launch mode, then the quoting by itself. Fixed inputs are
 * compared with whole expected lines, which also pins the order of the options. Awkward values are
 * instead split back into arguments and compared with what went in, so that test depends on the
 * round trip and not on one spelling of the quotes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launcher/companion.h"
#include "platform/command_line_split.h"

namespace qarn {
namespace {

// Gives a null conversion result a visible text, so a comparison fails with a message and no null
// pointer is read.
std::u16string text(const platform::Utf16Text& t) {
  return t ? std::u16string(t.get()) : u"<null>";
}

std::string narrow(const std::u16string& t) {
  const platform::Utf8Text utf8 = platform::utf16_to_utf8(t.c_str());
  return utf8 ? std::string(utf8.get()) : "<null>";
}

TEST(CommandLineTest, ProductAppletOptions) {
  const auto line =
      build_command_line(LaunchMode::kProductApplet, "C:\\CF\\Kavio.exe", "Provisioning_1234",
                         "en_US", "", "\"C:\\Temp\\qarnlib_a01234\"");
  EXPECT_EQ(text(line),
            u"\"C:\\CF\\Kavio.exe\" --appletID=LWA_UI --appletVersion=1.0 "
            u"--workflow=Provisioning_1234 --locale=en_US "
            u"--ketlibXMLFile=\"C:\\Temp\\qarnlib_a01234\"");
}

TEST(CommandLineTest, ProductAppletWithoutParametersFileEndsWithTheBareOption) {
  const auto line = build_command_line(LaunchMode::kProductApplet, "/cf/Kavio", "Provisioning_x",
                                       "de_DE", "ignored", nullptr);
  EXPECT_EQ(text(line),
            u"\"/cf/Kavio\" --appletID=LWA_UI --appletVersion=1.0 --workflow=Provisioning_x "
            u"--locale=de_DE --ketlibXMLFile=");
}

TEST(CommandLineTest, UpdaterOptions) {
  // The folder name holds the UTF-8 bytes C3 A9, which must arrive as the single UTF-16 unit 00E9.
  // The workflow and parameters file are passed as "ignored" because this mode must leave them
  // out.
  const auto line =
      build_command_line(LaunchMode::kUpdater, "C:\\Program Files\\\xC3\xA9\\Kavio.exe", "ignored",
                         "en_US", "Lumetra-R7-Win-GM", "\"ignored\"");
  EXPECT_EQ(text(line),
            u"\"C:\\Program Files\\\u00E9\\Kavio.exe\" --appletID=UWA_UI --appletVersion=1.0 "
            u"--workflow=Updater --mode=Manual --appLocale=en_US --appLEID=Lumetra-R7-Win-GM");
}

// Caller-controlled values reach the companion as exactly one argument each.
TEST(CommandLineTest, ValuesWithBlanksOrQuotesStayOneArgument) {
  // Backslashes matter by position here: at the end, in the middle, and directly before a quote,
  // where one backslash grows to three.
  const std::vector<std::string> values = {
      "en US", "a\tb", "say \"hi\"", "trailing\\", "back\\\\slash \"q\"", "\\\"", "plain\\path"};
  for (const std::string& v : values) {
    const auto line = build_command_line(LaunchMode::kUpdater, "C:\\k.exe", "", v, v, nullptr);
    ASSERT_TRUE(line);
    const auto args = platform::split_command_line(line.get());
    // Seven is the executable path plus six options; the locale and the identifier come last, at 5
    // and 6.
    ASSERT_EQ(args.size(), 7u) << v;
    EXPECT_EQ(args[0], u"C:\\k.exe");
    EXPECT_EQ(narrow(args[5]), "--appLocale=" + v);
    EXPECT_EQ(narrow(args[6]), "--appLEID=" + v);
  }
}

TEST(CommandLineTest, QuotingLeavesPlainItemsAlone) {
  EXPECT_EQ(quote_command_line_item("--locale=en_US"), "--locale=en_US");
  EXPECT_EQ(quote_command_line_item("C:\\a\\b"), "C:\\a\\b");
  EXPECT_EQ(quote_command_line_item("--locale=en US"), "\"--locale=en US\"");
  // The space forces quotes. The inner backslash stays single because a space follows it, and the
  // last one doubles before the closing quote.
  EXPECT_EQ(quote_command_line_item("a\\ b\\"), "\"a\\ b\\\\\"");
  EXPECT_EQ(quote_command_line_item("q\""), "\"q\\\"\"");
}

}  // namespace
}  // namespace qarn
