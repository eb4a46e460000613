#include "localization/qarn_launcher_localized_strings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "dictionary/text_fixture_test_util.h"
#include "platform/named_pipe.h"
#include "platform/scratch_folder_test_util.h"

namespace qarn {
namespace {

using platform::testing::ScratchFolder;
using Strings = QARNLauncherLocalizedStrings;

std::string utf16_dictionary(const std::u16string& text) {
  return varnel_private::testing::Utf16LeWithMark(text);
}

class LocalizedStringsTest : public ::testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& bytes) {
    const std::string path = scratch_ / name;
    ScratchFolder::write_file(path, bytes);
    return path;
  }

  // The constructor's invalid-argument message, or "" when it succeeded.
  static std::string construction_failure(const std::string& path) {
    // Only std::invalid_argument is caught, so an exception of another type escapes and fails the
    // test. A table that was built is destroyed at the end of the try block, before the caller
    // looks at the file again.
    try {
      Strings strings("/p/", path);
    } catch (const std::invalid_argument& e) {
      return e.what();
    }
    return "";
  }

  // Renaming and deleting succeed only once nothing holds the file open (on
  // Windows; elsewhere they always do).
  static void expect_file_released(const std::string& path) {
    const std::filesystem::path file = std::filesystem::u8path(path);
    const std::filesystem::path moved = std::filesystem::u8path(path + ".moved");
    std::error_code ec;
    std::filesystem::rename(file, moved, ec);
    EXPECT_FALSE(ec) << "rename: " << ec.message();
    // remove() returns false without an error when nothing is there, so the return value is tested
    // rather than ec. A failed rename therefore fails here too.
    EXPECT_TRUE(std::filesystem::remove(moved, ec)) << "remove: " << ec.message();
  }

  // Files this process holds open, where the system lists them (Linux); -1
  // elsewhere.
  static int open_file_count() {
#if defined(__linux__)
    std::error_code ec;
    int count = 0;
    // The iterator's own descriptor for the listed folder is among the entries, so a count means
    // something only when compared with another from this function.
    for (std::filesystem::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end;
         it.increment(ec)) {
      ++count;
    }
    return ec ? -1 : count;
#else
    // Both counts of a before-and-after pair are then -1, so comparing them passes and proves
    // nothing; the rename and delete check still applies.
    return -1;
#endif
  }

  ScratchFolder scratch_;
};

TEST_F(LocalizedStringsTest, GetStringResolvesKeysUnderThePrefix) {
  const std::string path = write(
      "strings.vdct", utf16_dictionary(u"\"$$$/p/Present=Hello\"\r\n"
                                       u"\"$$$/p/Empty=\"\r\n"
                                       u"\"$$$/p/Dots=Loading\u2026\"\r\n"
                                       u"\"$$$/p/Middle=a\u2026b\"\r\n"
                                       u"\"$$$/p/Lone=\u2026\"\r\n"
                                       u"\"$$$/p/Accents=Gr\u00FC\u00DFe \u65E5\u672C \u20AC\"\r\n"
                                       u"\"$$$/p/Default=joined\"\r\n"
                                       u"\"$$$/p//Default=doubled separator\"\r\n"));
  // An empty text reads like an absent key, and "present" does not find "Present". The two Default
  // entries tell joining from adding a separator: "/p/" with "Default" would give "doubled
  // separator" if one were put between them, and "/p" with "Default" would wrongly give "joined".
  // Some literals are split because a following b or e would be read as another digit of the hex
  // escape.
  const struct {
    const char* prefix;
    const char* key;
    const char* expected;
  } cases[] = {
      {"/p/", "Present", "Hello"},
      {"/p/", "Absent", "<<missing loc key>>"},
      {"/p/", "Empty", "<<missing loc key>>"},
      {"/p/", "present", "<<missing loc key>>"},
      {"/p/", "", "<<missing loc key>>"},
      // The prefix and the key are joined as they stand.
      {"/p/", "Default", "joined"},
      {"/p", "/Default", "joined"},
      {"", "/p/Default", "joined"},
      {"/p", "Default", "<<missing loc key>>"},
      // Only a final ellipsis is spelled out.
      {"/p/", "Dots", "Loading..."},
      {"/p/", "Lone", "..."},
      {"/p/", "Middle",
       "a\xE2\x80\xA6"
       "b"},
      {"/p/", "Accents",
       "Gr\xC3\xBC\xC3\x9F"
       "e \xE6\x97\xA5\xE6\x9C\xAC \xE2\x82\xAC"},
  };
  for (const auto& c : cases) {
    Strings strings(c.prefix, path);
    EXPECT_EQ(strings.GetString(c.key), c.expected) << c.prefix << " + " << c.key;
  }
}

// Texts of every length around what the table converts into without a
// buffer of their own, in one- and three-byte characters, with and without a
// final ellipsis.
TEST_F(LocalizedStringsTest, LongTextsComeOutWhole) {
  std::u16string file;
  std::vector<std::pair<std::string, std::string>> expected;
  // The table's own buffer has 512 bytes, terminator included. 511 x need 512 and fit, 512 x need
  // 513 and do not. At three bytes each, 170 euro signs need 511 and 171 need 514. A final
  // ellipsis adds three bytes, which moves the limit: 170 euro signs with it need 514.
  for (const std::size_t length : {169u, 170u, 171u, 172u, 500u, 509u, 510u, 511u, 512u, 1500u}) {
    for (const bool euro : {false, true}) {
      for (const bool dots : {false, true}) {
        // The key encodes the combination, such as "170ed" for 170 euro signs with an ellipsis, so
        // that all 40 entries are distinct and a failure names its case.
        const std::string key = std::to_string(length) + (euro ? "e" : "a") + (dots ? "d" : "");
        std::u16string value(length, euro ? u'\u20AC' : u'x');
        std::string utf8;
        for (std::size_t i = 0; i < length; ++i) utf8 += euro ? "\xE2\x82\xAC" : "x";
        if (dots) {
          value += u'\u2026';
          utf8 += "...";
        }
        file += u"\"$$$/p/" + std::u16string(key.begin(), key.end()) + u"=" + value + u"\"\r\n";
        expected.emplace_back(key, utf8);
      }
    }
  }
  Strings strings("/p/", write("long.vdct", utf16_dictionary(file)));
  for (const auto& [key, text] : expected) EXPECT_EQ(strings.GetString(key), text) << key;
}

TEST_F(LocalizedStringsTest, AnswersEveryRequestFromOneTable) {
  const std::string path =
      write("strings.vdct", utf16_dictionary(u"\"$$$/p/A=first\"\r\n\"$$$/p/B=second\"\r\n"));
  Strings strings("/p/", path);
  EXPECT_EQ(strings.GetString("A"), "first");
  EXPECT_EQ(strings.GetString("B"), "second");
  // Asking for A again after B shows that a lookup neither uses up an entry nor leaves its text
  // behind for the next.
  EXPECT_EQ(strings.GetString("A"), "first");
}

TEST_F(LocalizedStringsTest, MissingPathThrowsPathDoesNotExist) {
  const int open_before = open_file_count();
  EXPECT_EQ(construction_failure(scratch_ / "missing.vdct"),
            "QARNLauncherLocalizedStrings: path doesn't exist");
  // A missing parent folder and an empty path must give the same message as a missing file.
  EXPECT_EQ(construction_failure(scratch_ / "no" + platform::kPathSeparator + "missing.vdct"),
            "QARNLauncherLocalizedStrings: path doesn't exist");
  EXPECT_EQ(construction_failure(""), "QARNLauncherLocalizedStrings: path doesn't exist");
  // The path is tested before the stream is opened, so this failure must leave no file open.
  EXPECT_EQ(open_file_count(), open_before);
}

TEST_F(LocalizedStringsTest, UnloadableDictionaryThrowsAndClosesTheFile) {
  // In the first case valid entries stand on both sides of the malformed one: a single bad key
  // rejects the whole dictionary instead of being skipped.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"malformed key marker in a text dictionary",
       utf16_dictionary(u"\"$$$/p/A=a\"\r\n\"$x=1\"\r\n\"$$$/p/B=b\"\r\n")},
      {"malformed key marker in a multibyte dictionary", "\"$$x=1\"\n"},
      {"damaged binary dictionary", std::string("Vexword Binary Format") + "\x01\x02"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = write("damaged.vdct", c.bytes);
    const int open_before = open_file_count();
    EXPECT_EQ(construction_failure(path),
              "QARNLauncherLocalizedStrings - invalid vexword dictionary");
    // Here the constructor throws with the stream already open. The table's destructor does not
    // run then; the destruction of its finished members has to close the file.
    EXPECT_EQ(open_file_count(), open_before);
    expect_file_released(path);
  }
}

TEST_F(LocalizedStringsTest, FolderAtThePathLoadsAsAnEmptyDictionary) {
  const std::string path = scratch_ / "qarn_launcher.vdct";
  std::filesystem::create_directory(std::filesystem::u8path(path));
  // A folder passes the constructor's existence test but cannot be opened as a file. Building the
  // table without an exception is part of what is checked.
  Strings strings("/p/", path);
  EXPECT_EQ(strings.GetString("Default"), "<<missing loc key>>");
}

TEST_F(LocalizedStringsTest, EmptyFileLoadsAsAnEmptyDictionary) {
  // No bytes at all still counts as loaded, unlike the malformed contents above.
  Strings strings("/p/", write("empty.vdct", ""));
  EXPECT_EQ(strings.GetString("Default"), "<<missing loc key>>");
}

TEST_F(LocalizedStringsTest, NonAsciiPathIsOpenedAsSpelled) {
  // The folder name holds an e with an acute accent as the UTF-8 bytes C3 A9, so the lookup below
  // succeeds only if the path survives its conversion.
  const std::string folder = scratch_ / "fr_CA-\xC3\xA9";
  std::filesystem::create_directory(std::filesystem::u8path(folder));
  const std::string path = folder + platform::kPathSeparator + "qarn_launcher.vdct";
  ScratchFolder::write_file(path, utf16_dictionary(u"\"$$$/p/Default=Qu\u00E9bec\"\r\n"));
  Strings strings("/p/", path);
  EXPECT_EQ(strings.GetString("Default"),
            "Qu\xC3\xA9"
            "bec");
}

TEST_F(LocalizedStringsTest, FileStaysOpenAndSharedForTheTablesLife) {
  const std::string path = write("strings.vdct", utf16_dictionary(u"\"$$$/p/A=a\"\r\n"));
  const int open_before = open_file_count();
  {
    Strings strings("/p/", path);
    if (open_before >= 0) {
      // Exactly one more: the table keeps its stream open and nothing else.
      EXPECT_EQ(open_file_count(), open_before + 1);
    }
    std::ifstream reader(std::filesystem::u8path(path), std::ios::binary);
    EXPECT_TRUE(reader.is_open());
    // Append mode matters: a plain output stream would truncate the dictionary under the table.
    std::ofstream writer(std::filesystem::u8path(path), std::ios::binary | std::ios::app);
    EXPECT_TRUE(writer.is_open());
#if defined(_WIN32)
    // The table's stream still holds the file.
    std::error_code ec;
    EXPECT_FALSE(std::filesystem::remove(std::filesystem::u8path(path), ec));
#endif
    EXPECT_EQ(strings.GetString("A"), "a");
  }
  // The reader and the writer closed with the table at the end of the block, so the count must be
  // back where it began.
  EXPECT_EQ(open_file_count(), open_before);
  expect_file_released(path);
}

// The launcher's form: no test of the path, the outcome decided on what
// opens. What does not open as a regular file throws; what opens loads.
TEST_F(LocalizedStringsTest, OpenedFileOnlyDecidesOnWhatOpens) {
  const std::string folder = scratch_ / "folder.vdct";
  std::filesystem::create_directory(std::filesystem::u8path(folder));
  const std::string fifo = scratch_ / "fifo.vdct";
  const bool have_fifo = platform::testing::make_fifo(fifo.c_str());
  const struct {
    const char* what;
    std::string path;
  } refused[] = {
      {"missing", scratch_ / "missing.vdct"},
      {"folder", folder},
      {"empty path", ""},
      {"pipe", have_fifo ? fifo : std::string()},
  };
  const int open_before = open_file_count();
  for (const auto& c : refused) {
    try {
      const Strings strings("/p/", c.path, Strings::OpenedFileOnly{});
      ADD_FAILURE() << c.what << ": constructed";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), Strings::kCannotOpen) << c.what;
    }
  }
  EXPECT_EQ(open_file_count(), open_before);

  const std::string path = write("strings.vdct", utf16_dictionary(u"\"$$$/p/A=a\"\r\n"));
  EXPECT_EQ(Strings("/p/", path, Strings::OpenedFileOnly{}).GetString("A"), "a");
  EXPECT_EQ(Strings("/p/", write("empty.vdct", ""), Strings::OpenedFileOnly{}).GetString("A"),
            Strings::kMissingKeyText);
  try {
    const Strings strings("/p/",
                          write("damaged.vdct", std::string("Vexword Binary Format") + "\x01"),
                          Strings::OpenedFileOnly{});
    ADD_FAILURE() << "a damaged dictionary constructed";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), Strings::kInvalidDictionary);
  }
}

// A FIFO where the dictionary was (one renamed over it after the launcher
// tested the path): opening it must not wait for a writer that never comes.
TEST_F(LocalizedStringsTest, APipeAtThePathNeverBlocks) {
  const std::string path = scratch_ / "qarn_launcher.vdct";
  if (!platform::testing::make_fifo(path.c_str())) GTEST_SKIP() << "no FIFOs among files here";
  // A thread and a flag rather than std::async: the Windows build's runtime
  // keeps std::future's thread-local state where its compiler cannot reach.
  std::atomic<bool> done{false};
  std::string text;
  // The thread writes text before it sets done, and the test reads text only after join(), so the
  // string needs no lock.
  std::thread reader([&] {
    const Strings strings("/p/", path);
    text = strings.GetString("k");
    done = true;
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (!done) {
    // A writer that comes and goes lets a blocked open return.
    { std::ofstream writer(std::filesystem::u8path(path)); }
    // The thread must be joined before FAIL() returns: destroying a joinable std::thread ends the
    // program, and the lambda refers to locals of this function.
    reader.join();
    FAIL() << "the table waited for a writer of the pipe";
  }
  reader.join();
  EXPECT_EQ(text, Strings::kMissingKeyText);  // as a file that cannot be read
}

}  // namespace
}  // namespace qarn
