// The dictionaries copied beside the build's binaries, read through the real
// string table, against the readable table they are made from.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <system_error>

#include "localization/launcher_message_keys.h"
#include "localization/qarn_launcher_localized_strings.h"
#include "platform/paths.h"

namespace qarn {
namespace {

const char* const kShippedLocales[] = {"en_US", "de_DE", "fr_FR", "es_ES",
                                       "it_IT", "ja_JP", "zh_CN", "pt_BR"};

using Messages = std::map<std::string, std::map<std::string, std::string>>;

// locale -> key -> text, from the UTF-8 table (locale<TAB>key<TAB>text).
Messages read_messages_table() {
  Messages messages;
  const char* const table = QARN_MESSAGES_TABLE;
  std::ifstream in(std::filesystem::u8path(table), std::ios::binary);
  EXPECT_TRUE(in.is_open()) << table;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const std::size_t tab1 = line.find('\t');
    const std::size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
    if (tab2 == std::string::npos) {
      ADD_FAILURE() << "malformed table line: " << line;
      continue;
    }
    messages[line.substr(0, tab1)][line.substr(tab1 + 1, tab2 - tab1 - 1)] = line.substr(tab2 + 1);
  }
  return messages;
}

std::string shipped_folder() {
  const platform::Utf8Text folder = platform::module_folder();
  return std::string(folder ? folder.get() : ".") + platform::kPathSeparator + "QLRes";
}

std::string dictionary_in(const std::string& locale) {
  return shipped_folder() + platform::kPathSeparator + locale + platform::kPathSeparator +
         "qarn_launcher.vdct";
}

TEST(ShippedDictionariesTest, EveryLocaleIsShippedAndTabled) {
  const Messages messages = read_messages_table();
  std::set<std::string> folders;
  std::error_code ec;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::u8path(shipped_folder()), ec)) {
    // The launcher's tests make locales of their own there while they run
    // (launcher/test_locale_test_util.h), perhaps at the same time as this one.
    const std::string name = entry.path().filename().u8string();
    if (name.rfind("qarn_test_", 0) != 0) folders.insert(name);
  }
  ASSERT_FALSE(ec) << shipped_folder() << ": " << ec.message();
  std::set<std::string> tabled;
  for (const auto& locale : messages) tabled.insert(locale.first);
  EXPECT_EQ(folders, tabled);
  for (const char* locale : kShippedLocales) EXPECT_EQ(folders.count(locale), 1u) << locale;
}

TEST(ShippedDictionariesTest, EveryKeyResolvesToItsTabledText) {
  const Messages messages = read_messages_table();
  ASSERT_FALSE(messages.empty());
  for (const auto& [locale, texts] : messages) {
    SCOPED_TRACE(locale);
    // Throws when the file is missing or reports itself not loaded.
    const QARNLauncherLocalizedStrings strings(kMessageKeyPrefix, dictionary_in(locale));
    for (const char* key : kLauncherMessageKeys) {
      const std::string text = strings.GetString(key);
      EXPECT_NE(text, QARNLauncherLocalizedStrings::kMissingKeyText) << key;
      EXPECT_FALSE(text.empty()) << key;
      const auto tabled = texts.find(key);
      ASSERT_NE(tabled, texts.end()) << key;
      EXPECT_EQ(text, tabled->second) << key;
    }
  }
}

}  // namespace
}  // namespace qarn
