#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "params/parameter_set.h"
#include "platform/limited_room_folder_test_util.h"
#include "platform/paths.h"
#include "platform/scratch_folder_test_util.h"
#include "platform/thread.h"

namespace qarn {
namespace {

using platform::testing::ScopedEnvironment;
using platform::testing::ScratchFolder;

const std::string kHead =
    "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n"
    "<KETLIB_Kavio xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xsi:noNamespaceSchemaLocation=\"KETLIB-Kavio.xsd\">\n";

std::string digits() {
  std::uint32_t n = platform::current_thread_id();
  std::string d(5, '0');
  for (std::size_t i = 5; i > 0; --i, n /= 10) d[i - 1] = static_cast<char>('0' + n % 10);
  return d;
}

class ParametersFileTest : public ::testing::Test {
 protected:
  ScratchFolder scratch_;
  ScopedEnvironment temp_{platform::kTempFolderVariable, scratch_.path().c_str()};

  // Writes the set, checks the quoted path, returns the file's bytes.
  std::string write(const std::vector<NameValuePair>& records, int expected_result = 0) {
    std::vector<NameValuePair> terminated = records;
    terminated.push_back({nullptr, nullptr});
    ParameterSet set(terminated.data());
    const char* path = nullptr;
    EXPECT_EQ(set.WriteParametersFile(&path), expected_result);
    if (path == nullptr) return "<no file>";
    const std::string quoted = path;
    EXPECT_EQ(quoted, "\"" + (scratch_ / ("qarnlib_a" + digits())) + "\"");
    const std::string file = quoted.substr(1, quoted.size() - 2);
    const std::string bytes = ScratchFolder::read_file(file);
    platform::delete_file(file.c_str());  // frees letter a again
    return bytes;
  }
};

TEST_F(ParametersFileTest, WorkedExample) {
  EXPECT_EQ(write({{"AppName", "R&D > 2"}, {"--appLocale=", "en_US"}}),
            kHead +
                "    <ketlib_parameters>\n"
                "        <key name=\"--appLocale=\">en_US</key>\n"
                "        <key name=\"AppName\">R&amp;D &gt; 2</key>\n"
                "    </ketlib_parameters>\n"
                "</KETLIB_Kavio>\n");
}

TEST_F(ParametersFileTest, EmptySetHasFourLines) {
  EXPECT_EQ(write({}), kHead + "    <ketlib_parameters />\n</KETLIB_Kavio>\n");
}

TEST_F(ParametersFileTest, EscapingOfNamesAndValues) {
  struct Case {
    const char* value;
    const char* written;
  };
  const Case cases[] = {
      {"", ""},
      {"a<b>c", "a&lt;b&gt;c"},
      {"\"q\" 'a'", "&quot;q&quot; &apos;a&apos;"},
      {"line\nfeed\ttab\rcr\x01", "line&#x0A;feed&#x09;tab&#x0D;cr&#x01;"},
      {"&#x41;", "&#x41;"},
      {"&#65;", "&amp;#65;"},
      {"x &#x1F600; y", "x &#x1F600; y"},
      {"\xC3\xA9\xE2\x80\xA6\x7F", "\xC3\xA9\xE2\x80\xA6\x7F"},
      // A "&#x" that is not a well-formed reference cannot smuggle markup.
      {"&#x</key><key name=\"evil\">", "&#x26;#x&lt;/key&gt;&lt;key name=&quot;evil&quot;&gt;"},
      {"&#x;", "&#x26;#x;"},
      {"&#xZZ;", "&#x26;#xZZ;"},
      {"end &#x41", "end &#x26;#x41"},
      // A reference passes only when it names a character XML 1.0 allows;
      // each case pairs neighbours on both sides of a bound.
      {"&#x0;", "&#x26;#x0;"},
      {"&#x8;&#x9;&#xA;&#xB;", "&#x26;#x8;&#x9;&#xA;&#x26;#xB;"},
      {"&#xC;&#xD;&#xE;", "&#x26;#xC;&#xD;&#x26;#xE;"},
      {"&#x1F;&#x20;", "&#x26;#x1F;&#x20;"},
      {"&#xD7FF;&#xD800;", "&#xD7FF;&#x26;#xD800;"},
      {"&#xdfff;&#xe000;", "&#x26;#xdfff;&#xe000;"},
      {"&#xFFFD;&#xFFFE;&#xFFFF;&#x10000;", "&#xFFFD;&#x26;#xFFFE;&#x26;#xFFFF;&#x10000;"},
      {"&#x10FFFF;&#x110000;", "&#x10FFFF;&#x26;#x110000;"},
      // Leading zeros count for nothing; a value past 32 bits does not wrap.
      {"&#x00000041;&#x100000041;", "&#x00000041;&#x26;#x100000041;"},
      // Ill-formed UTF-8 becomes U+FFFD where the command line's conversion
      // puts it; U+FFFE and U+FFFF, no XML characters, become U+FFFD too.
      {"a\x80z\xFF", "a\xEF\xBF\xBDz\xEF\xBF\xBD"},
      {"\xC0\xAF\xE0\x80\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xE2\x82<\xE2\x82", "\xEF\xBF\xBD&lt;\xEF\xBF\xBD"},
      {"\xEF\xBF\xBD\xEF\xBF\xBE\xEF\xBF\xBF\xF4\x8F\xBF\xBF",
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xF4\x8F\xBF\xBF"},
      // A replacement never joins the text around it into a reference.
      {"&\x80#x41;", "&amp;\xEF\xBF\xBD#x41;"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(write({{"k", c.value}}), kHead + "    <ketlib_parameters>\n        <key name=\"k\">" +
                                           c.written +
                                           "</key>\n    </ketlib_parameters>\n</KETLIB_Kavio>\n")
        << c.value;
    // Names are escaped alike; one holding a double quote goes between apostrophes.
    const char quote = std::string(c.value).find('"') == std::string::npos ? '"' : '\'';
    EXPECT_EQ(write({{c.value, "v"}}),
              kHead + "    <ketlib_parameters>\n        <key name=" + quote + c.written + quote +
                  ">v</key>\n    </ketlib_parameters>\n</KETLIB_Kavio>\n")
        << c.value;
  }
}

TEST_F(ParametersFileTest, NameWithAQuoteIsWrittenBetweenApostrophes) {
  const std::string bytes = write({{"say \"hi\"", "v"}, {"a<b", "w"}});
  EXPECT_NE(bytes.find("        <key name='say &quot;hi&quot;'>v</key>\n"), std::string::npos);
  EXPECT_NE(bytes.find("        <key name=\"a&lt;b\">w</key>\n"), std::string::npos);
}

TEST_F(ParametersFileTest, TakenNamesMoveToTheNextLetterUntilZ) {
  const std::string stem = scratch_ / "qarnlib_";
  ScratchFolder::write_file(stem + "a" + digits(), "left from an earlier launch");
  platform::make_directory((stem + "b" + digits()).c_str());  // a folder counts as taken too
  {
    ParameterSet set(nullptr);
    const char* path = nullptr;
    ASSERT_EQ(set.WriteParametersFile(&path), 0);
    EXPECT_EQ(std::string(path), "\"" + stem + "c" + digits() + "\"");
  }
  EXPECT_EQ(ScratchFolder::read_file(stem + "a" + digits()), "left from an earlier launch");
  for (char letter = 'c'; letter <= 'z'; ++letter) {
    ScratchFolder::write_file(stem + letter + digits(), "");
  }
  ParameterSet set(nullptr);
  const char* path = nullptr;
  EXPECT_EQ(set.WriteParametersFile(&path), 5);
  EXPECT_EQ(path, nullptr);
}

#ifndef _WIN32
// The caller's texts in a shared temp folder: no other local user reads them.
TEST_F(ParametersFileTest, FileIsForItsOwnerOnly) {
  ParameterSet set(nullptr);
  const char* path = nullptr;
  ASSERT_EQ(set.WriteParametersFile(&path), 0);
  const std::string quoted = path;
  const auto perms =
      std::filesystem::status(std::filesystem::u8path(quoted.substr(1, quoted.size() - 2)))
          .permissions();
  EXPECT_EQ(perms, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}
#endif

// A file cut short by a full disk would reach the companion as a document no
// parser reads: it goes again and no path comes back, as when the file
// cannot be created. With room enough, the same set is written whole.
TEST_F(ParametersFileTest, AFileThatDoesNotFitIsNotHandedOn) {
  struct Case {
    std::uint64_t room;
    std::size_t value_bytes;
    int result;
  };
  const Case cases[] = {
      {0, 2, 5},              // nothing fits
      {8192, 30 * 1024, 5},   // the first 8 KB would fit
      {65536, 30 * 1024, 0},  // all of it fits
  };
  for (const Case& c : cases) {
    const std::string value(c.value_bytes, 'v');
    const std::string whole = write({{"AppName", "Demo"}, {"Big", value.c_str()}});
    platform::testing::LimitedRoomFolder folder(c.room);
    if (!folder.unavailable().empty()) GTEST_SKIP() << folder.unavailable();
    SCOPED_TRACE(folder.how() + ", room " + std::to_string(c.room));
    ScopedEnvironment temp(platform::kTempFolderVariable, folder.path().c_str());
    const NameValuePair records[] = {
        {"AppName", "Demo"}, {"Big", value.c_str()}, {nullptr, nullptr}};
    ParameterSet set(records);
    const char* path = nullptr;
    EXPECT_EQ(set.WriteParametersFile(&path), c.result);
    if (c.result != 0) {
      const std::string quoted = path != nullptr ? path : "";
      EXPECT_EQ(path, nullptr)
          << ScratchFolder::read_file(quoted.substr(1, quoted.size() - 2)).size()
          << " bytes handed on";
      EXPECT_TRUE(folder.files().empty());
      continue;
    }
    ASSERT_NE(path, nullptr);
    const std::string quoted = path;
    const std::string bytes = ScratchFolder::read_file(quoted.substr(1, quoted.size() - 2));
    EXPECT_EQ(bytes, whole);
    EXPECT_EQ(folder.files().size(), 1u);
  }
}

TEST_F(ParametersFileTest, MissingOrOverlongTempFolder) {
  struct Case {
    std::string folder;
    int result;
  };
  const Case cases[] = {
      {scratch_ / "missing", 5},  // cannot be created there
      {scratch_.path() + std::string(1100, 'x'), 257},
  };
  for (const Case& c : cases) {
    ScopedEnvironment env(platform::kTempFolderVariable, c.folder.c_str());
    ParameterSet set(nullptr);
    const char* path = nullptr;
    EXPECT_EQ(set.WriteParametersFile(&path), c.result) << c.folder.size();
    EXPECT_EQ(path, nullptr);
  }
}

}  // namespace
}  // namespace qarn
