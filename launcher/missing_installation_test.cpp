#include "launcher/missing_installation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "dictionary/key_index_forgery_test_util.h"
#include "dictionary/text_fixture_test_util.h"
#include "launcher/test_locale_test_util.h"
#include "platform/paths.h"
#include "platform/scratch_folder_test_util.h"
#include "platform/text.h"
#include "platform/thread.h"

namespace qarn {
namespace {

using platform::testing::ScratchFolder;

const char kSep = platform::kPathSeparator;
const char* const kMissingKey = "<<missing loc key>>";

// Hides the platform function of the same name for unqualified calls here and turns an unknown
// folder into an empty string.
std::string module_folder() {
  const platform::Utf8Text folder = platform::module_folder();
  return folder ? folder.get() : "";
}

std::string utf16_dictionary(const std::u16string& text) {
  return varnel_private::testing::Utf16LeWithMark(text);
}

// Each entry has a text of its own, so picking the wrong key shows up as a wrong text. The Default
// entry carries non-ASCII characters to exercise the conversion to UTF-8.
const std::u16string kAllKeys =
    u"\"$$$/qarn/provisioning/First_Launch=first launch\"\r\n"
    u"\"$$$/qarn/provisioning/Updater=updater\"\r\n"
    u"\"$$$/qarn/provisioning/MorventID=account\"\r\n"
    u"\"$$$/qarn/provisioning/EULA=licence\"\r\n"
    u"\"$$$/qarn/provisioning/Subsequent_Launch=later launch\"\r\n"
    u"\"$$$/qarn/provisioning/Default=d\u00E9faut\u2026\"\r\n";

using testing::TestLocale;

// The order of the keys decides, not the position in the name: Subsequent_Launch_EULA gives EULA
// because EULA is tried before Subsequent_Launch. Matching is case-sensitive and needs the whole
// key, so "Update" falls to Default.
TEST(MessageKeyTest, FirstContainedNameWins) {
  const struct {
    const char* workflow;
    const char* key;
  } cases[] = {
      {"First_Launch", "First_Launch"},
      {"First_Launch_Updater", "First_Launch"},
      {"Updater", "Updater"},
      {"AutoUpdater", "Updater"},
      {"Update", "Default"},
      {"MorventID", "MorventID"},
      {"Updater_MorventID", "Updater"},
      {"EULA", "EULA"},
      {"Subsequent_Launch_EULA", "EULA"},
      {"Subsequent_Launch", "Subsequent_Launch"},
      {"eula", "Default"},
      {"first_launch", "Default"},
      {"", "Default"},
      {"Something_Else", "Default"},
  };
  for (const auto& c : cases) EXPECT_STREQ(message_key(c.workflow), c.key) << c.workflow;
}

TEST(DictionaryPathTest, LocaleIsOneFolderUnderTheResourceFolder) {
  const std::string base = module_folder();
  ASSERT_FALSE(base.empty());
  // Inner blanks and dots are allowed, since Windows drops only trailing ones.
  const char* const locales[] = {"en_US", "de_DE", "fr_CA-\xC3\xA9",          "zh-Hans_CN",
                                 "x y",   "a.b",   "\xE6\x97\xA5\xE6\x9C\xAC"};
  for (const char* locale : locales) {
    const std::string path = dictionary_path(locale);
    EXPECT_EQ(path, base + kSep + "QLRes" + kSep + locale + kSep + "qarn_launcher.vdct");
    // The path reaches the system as UTF-16 and must name the same folder.
    const platform::Utf16Text wide = platform::utf8_to_utf16(path.c_str());
    ASSERT_TRUE(wide);
    const platform::Utf8Text back = platform::utf16_to_utf8(wide.get());
    ASSERT_TRUE(back);
    EXPECT_EQ(path, back.get()) << locale;
  }
}

TEST(DictionaryPathTest, LocaleThatIsNoPlainFolderNameGivesNoPath) {
  // The entries are std::string because "en\0US" needs its explicit length: as a C string it would
  // end at "en" and pass. With all 5 bytes it is refused, as the round trip through UTF-16 brings
  // back only "en". The bytes C2 85 are the control character U+0085, which is recognised only
  // after conversion.
  const std::string locales[] = {
      "",
      ".",
      "..",
      "../en_US",
      "..\\en_US",
      "en_US/..",
      "a/b",
      "a\\b",
      "C:",
      "en_US:stream",
      "a\tb",
      "a\nb",
      "a\rb",
      "\x7F",
      "a\xC2\x85"
      "b",
      std::string("en\0US", 5),
      "\xC3",
      "\xFF\xFE",
      "a\xED\xA0\x80"
      "b",
      // Names that Windows does not keep as written: the folder opened would
      // be another one, or a device.
      "...",
      "en_US.",
      "en_US ",
      "en_US. .",
      "CON",
      "con",
      "Nul",
      "nul.txt",
      "AUX .de",
      "PRN",
      "COM1",
      "lpt9",
      "COM\xC2\xB9",
      "LPT\xC2\xB3.x",
      "CONIN$",
      "conout$",
  };
  for (const std::string& locale : locales) {
    EXPECT_EQ(dictionary_path(locale), "") << "locale " << locale.size() << " bytes: " << locale;
  }
  // Near misses stay plain folder names.
  for (const char* locale :
       {"CONSOLE", "COM", "COM0", "COM10", "LPT", "NULL", "en.US", ".en", "AUXILIARY",
        "\xC3\xA9."
        "x"}) {
    // COM0 is outside the digits 1-9, COM10 leaves two digits after the prefix, and COM and LPT
    // alone are shorter than the four characters a numbered device needs. For ".en" the part
    // before the first dot is empty.
    EXPECT_NE(dictionary_path(locale), "") << locale;
  }
}

// "Update" contains no key and so reads the Default entry, whose ellipsis character comes back as
// three ASCII dots.
TEST(MissingInstallationTextTest, ChoosesTheWorkflowsEntry) {
  TestLocale locale;
  locale.write(utf16_dictionary(kAllKeys));
  const struct {
    const char* workflow;
    const char* text;
  } cases[] = {
      {"First_Launch_Updater", "first launch"},
      {"AutoUpdater", "updater"},
      {"MorventID", "account"},
      {"Subsequent_Launch_EULA", "licence"},
      {"Subsequent_Launch", "later launch"},
      {"Update",
       "d\xC3\xA9"
       "faut..."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(missing_installation_text(c.workflow, locale.name()), c.text) << c.workflow;
  }
}

TEST(MissingInstallationTextTest, NonAsciiLocaleFolderIsUsedAsSpelled) {
  TestLocale locale("_fr_CA-\xC3\xA9");
  locale.write(utf16_dictionary(kAllKeys));
  EXPECT_EQ(missing_installation_text("EULA", locale.name()), "licence");
}

// In the two written cases the file exists and is regular, so the built-in text can come only from
// the catch block in missing_installation_text: the dictionary reader has to throw on damaged
// input.
TEST(MissingInstallationTextTest, UnusableDictionaryGivesTheBuiltInText) {
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"damaged binary dictionary", std::string("Vexword Binary Format") + "\x07"},
      {"malformed key marker", utf16_dictionary(u"\"$x=1\"\r\n") + "\"$$$/qarn/provisioning/"},
  };
  for (const auto& c : cases) {
    TestLocale locale;
    locale.write(c.bytes);
    EXPECT_EQ(missing_installation_text("EULA", locale.name()), kBuiltInDamagedText) << c.what;
  }
  EXPECT_EQ(missing_installation_text("EULA", "qarn_test_no_such_locale"), kBuiltInDamagedText);

  // Only a regular file is read (a pipe could block the call for good): a
  // folder does not open, as a missing file does not.
  TestLocale folder;
  // The folder stands at the dictionary file's own path, so a mere existence check would let it
  // through to the reader.
  std::filesystem::create_directory(std::filesystem::u8path(folder.dictionary()));
  EXPECT_EQ(missing_installation_text("EULA", folder.name()), kBuiltInDamagedText);
}

// Another program renames the dictionary away and back while messages are
// asked for: each call sees the file or no file, never an empty dictionary
// (which a test of the path before the open would give when the file went
// between the two).
TEST(MissingInstallationTextTest, RenamedDictionaryGivesItsTextOrTheBuiltInText) {
  TestLocale locale;
  locale.write(utf16_dictionary(kAllKeys));
  const std::filesystem::path file = std::filesystem::u8path(locale.dictionary());
  const std::filesystem::path away = std::filesystem::u8path(locale.dictionary() + ".away");
  std::atomic<bool> stop{false};
  std::thread renamer([&] {
    std::error_code ec;
    while (!stop) {
      std::filesystem::rename(file, away, ec);
      std::filesystem::rename(away, file, ec);
    }
  });
  int with_text = 0;
  int built_in = 0;
  // Long enough for the rename to fall between a test and an open many times.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
  for (int call = 0; std::chrono::steady_clock::now() < deadline; ++call) {
    const std::string text = missing_installation_text("EULA", locale.name());
    if (text == "licence") {
      ++with_text;
    } else if (text == kBuiltInDamagedText) {
      ++built_in;
    } else {
      ADD_FAILURE() << "call " << call << " showed \"" << text << "\"";
      break;
    }
  }
  stop = true;
  renamer.join();
  // Both outcomes were met, or the race was not run at all.
  EXPECT_GT(with_text, 0);
  EXPECT_GT(built_in, 0);
}

// A missing entry does not fall back to Default or to the built-in text. An entry with an empty
// value counts as missing too: the empty workflow selects Default, which is present here but
// blank.
TEST(MissingInstallationTextTest, DictionaryWithoutTheTextGivesTheMissingKeyText) {
  TestLocale lacking;
  lacking.write(
      utf16_dictionary(u"\"$$$/qarn/provisioning/Default=\"\r\n"
                       u"\"$$$/qarn/provisioning/EULA=licence\"\r\n"));
  EXPECT_EQ(missing_installation_text("Updater", lacking.name()), kMissingKey);
  EXPECT_EQ(missing_installation_text("", lacking.name()), kMissingKey);
}

// A binary dictionary whose key index passes every checksum but names
// another entry of the key than the layout does: the box shows the layout's
// text.
TEST(MissingInstallationTextTest, KeyIndexOfTheFileNeverChangesTheText) {
  using varnel_private::fixture::Forgery;
  for (const Forgery how : {Forgery::kSecondOfTwo, Forgery::kUnlisted}) {
    TestLocale locale;
    locale.write(varnel_private::fixture::ForgedIndexFile(
        "/qarn/provisioning/EULA", u"Genuine text", u"Forged text", how,
        {{"/qarn/provisioning/Default", u"default", std::nullopt}}));
    EXPECT_EQ(missing_installation_text("EULA", locale.name()), "Genuine text");
    EXPECT_EQ(missing_installation_text("Update", locale.name()), "default");
  }
}

TEST(MissingInstallationTextTest, LocaleCannotReachOutsideItsFolder) {
  // Dictionaries where a climbing locale would find one: the resource folder
  // itself and a sibling locale.
  TestLocale target;
  target.write(utf16_dictionary(kAllKeys));
  const std::string above = module_folder() + kSep + "QLRes" + kSep + "qarn_launcher.vdct";
  ScratchFolder::write_file(above, utf16_dictionary(kAllKeys));

  // Unchecked, "." would lead to the file written directly in QLRes, and the other two would climb
  // out of en_US into the target's folder. Each would then yield "licence" instead of the built-in
  // text.
  const std::string locales[] = {".", "en_US/../" + target.name(), "en_US\\..\\" + target.name()};
  for (const std::string& locale : locales) {
    EXPECT_EQ(missing_installation_text("EULA", locale), kBuiltInDamagedText) << locale;
  }
  // The counter-check: the target's dictionary is readable under its plain name, so the refusals
  // above are due to the locale's spelling.
  EXPECT_EQ(missing_installation_text("EULA", target.name()), "licence");
  std::error_code ec;
  // This file lies in the shared resource folder, outside any test locale, so it is removed by
  // hand. The checks above are EXPECTs, which do not return early and skip this.
  std::filesystem::remove(std::filesystem::u8path(above), ec);
}

// Compares texts only with each other, so a translation can be reworded without touching the test.
// It needs the de_DE and en_US dictionaries beside the test's module.
TEST(MissingInstallationTextTest, ShippedLocaleGivesItsOwnText) {
  const std::string text = missing_installation_text("First_Launch", "de_DE");
  EXPECT_NE(text, kBuiltInDamagedText);
  EXPECT_NE(text, kMissingKey);
  EXPECT_NE(text, missing_installation_text("First_Launch", "en_US"));
  EXPECT_NE(text, missing_installation_text("Default", "de_DE"));
}

#if !defined(_WIN32)
// The POSIX message box stand-in records what it would show.
TEST(ReportMissingInstallationTest, ShowsTheTextUnderTheApplicationName) {
  ScratchFolder scratch;
  const std::string log = scratch / "messages.log";
  platform::testing::ScopedEnvironment env("QARN_MESSAGE_LOG", log.c_str());
  TestLocale locale;
  locale.write(utf16_dictionary(kAllKeys));

  report_missing_installation(nullptr, "Suite", "MorventID", locale.name());
  // The refused locale still produces a message, with the built-in text. The log must hold both
  // messages in call order.
  report_missing_installation(nullptr, "Suite", "MorventID", "..");
  EXPECT_EQ(ScratchFolder::read_file(log),
            "owner: none\ncaption: Suite\ntext: account\n"
            "owner: none\ncaption: Suite\ntext: " +
                std::string(kBuiltInDamagedText) + "\n");
}
#endif

}  // namespace
}  // namespace qarn
