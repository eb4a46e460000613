// The dictionaries built beside the build's binaries, read through the real
// string table: one for each translation in po/, each with a text for every
// key the launcher asks for.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <system_error>

#include "localization/launcher_message_keys.h"
#include "localization/qarn_launcher_localized_strings.h"
#include "platform/paths.h"

namespace qarn {
namespace {

// Checked apart from the table: a locale dropped from both the table and the folders would leave
// those two sets equal, and only this list would notice.
const char* const kShippedLocales[] = {"en_US", "de_DE", "fr_FR", "es_ES",
                                       "it_IT", "ja_JP", "zh_CN", "pt_BR"};

// The locales there are translations for: po/<locale>.po.
std::set<std::string> translated_locales() {
  std::set<std::string> locales;
  std::error_code ec;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::u8path(QARN_PO_FOLDER), ec)) {
    if (entry.path().extension() == ".po") locales.insert(entry.path().stem().u8string());
  }
  EXPECT_FALSE(ec) << QARN_PO_FOLDER << ": " << ec.message();
  return locales;
}

std::string shipped_folder() {
  // A null folder falls back to the current directory.
  const platform::Utf8Text folder = platform::module_folder();
  return std::string(folder ? folder.get() : ".") + platform::kPathSeparator + "QLRes";
}

std::string dictionary_in(const std::string& locale) {
  return shipped_folder() + platform::kPathSeparator + locale + platform::kPathSeparator +
         "qarn_launcher.vdct";
}

TEST(ShippedDictionariesTest, EveryTranslationIsBuilt) {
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
  const std::set<std::string> translated = translated_locales();
  // A folder left from a translation since removed is not shipped either
  // (the package installs the translated locales only), so only this way.
  for (const std::string& locale : translated) EXPECT_EQ(folders.count(locale), 1u) << locale;
  for (const char* locale : kShippedLocales) EXPECT_EQ(translated.count(locale), 1u) << locale;
}

TEST(ShippedDictionariesTest, EveryKeyResolvesToAText) {
  const std::set<std::string> locales = translated_locales();
  ASSERT_FALSE(locales.empty());
  for (const std::string& locale : locales) {
    SCOPED_TRACE(locale);
    // Throws when the file is missing or reports itself not loaded.
    const QARNLauncherLocalizedStrings strings(kMessageKeyPrefix, dictionary_in(locale));
    for (const char* key : kLauncherMessageKeys) {
      const std::string text = strings.GetString(key);
      EXPECT_NE(text, QARNLauncherLocalizedStrings::kMissingKeyText) << key;
      EXPECT_FALSE(text.empty()) << key;
    }
  }
}

}  // namespace
}  // namespace qarn
