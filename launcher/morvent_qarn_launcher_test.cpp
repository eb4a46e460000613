// End to end through the public interface only: the built library is loaded as
// the host product loads it, and a recording test companion is installed at
// the companion's place.
#include "morvent_qarn_launcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "dictionary/binary_writer.h"
#include "launcher/companion_scene_test_util.h"
#include "launcher/test_locale_test_util.h"
#include "platform/library.h"
#include "platform/message_box_capture_test_util.h"
#include "platform/owner_window.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/scratch_folder_test_util.h"

namespace {

namespace fs = std::filesystem;
using platform::testing::MessageBoxCapture;
using platform::testing::ScratchFolder;

const char kSep = platform::kPathSeparator;
// Spelled out again, because this test uses the library only through its public interface. A
// changed built-in text has to be changed here as well.
const std::string kBuiltIn =
    "Your application install seems to be damaged, Please reinstall the application.";

std::string own_folder() {
  const platform::Utf8Text folder = platform::module_folder();
  return folder ? folder.get() : ".";
}

// Loads the library afresh for each test and calls it through the exported symbol. No companion is
// installed until a test asks for it. Members are destroyed in reverse order, so the library is
// unloaded before the scene goes; launch_ is valid only while library_ lives.
class LauncherEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scene_.ready());
    library_ = std::make_unique<platform::Library>(own_folder() + kSep + "Morvent_QARN_Launcher" +
                                                   platform::kSharedLibrarySuffix);
    ASSERT_TRUE(library_->loaded());
    void* symbol = library_->symbol("morvent_qarn_launcher");
    ASSERT_NE(symbol, nullptr);
    // The cast is unchecked: the function type in the public header must match the export's
    // signature and calling convention.
    launch_ = reinterpret_cast<morvent_qarn_launcher_fn>(symbol);
  }

  std::string core_folder() const { return scene_.core_folder(); }
  std::string companion_path() const { return scene_.companion_path(); }
  std::string record_path() const { return core_folder() + kSep + "launch-record.txt"; }
  std::vector<std::string> parameter_files() const { return scene_.parameter_files(); }

  // The parent folders come first, since copy_file does not create them.
  void install_companion() {
    fs::create_directories(fs::u8path(core_folder()));
    fs::copy_file(
        fs::u8path(own_folder() + kSep + "qarn_test_companion" + platform::kExecutableSuffix),
        fs::u8path(companion_path()), fs::copy_options::overwrite_existing);
  }

  // The companion's record of its start; empty when it never ran.
  std::string wait_for_record() const {
    // The companion is a separate process and may write its record after the launch has returned,
    // so the file is polled for. The steady clock keeps the limit independent of changes to the
    // system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      if (platform::path_exists(record_path().c_str()))
        return ScratchFolder::read_file(record_path());
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::string();
  }

  // The export takes no count, so a pair of nulls ends the list. It is added to a local copy that
  // outlives the call. Tests that pass a null list call launch_ directly.
  int launch(const std::vector<NameValuePair>& parameters, const char* workflow,
             void* owner = nullptr) {
    std::vector<NameValuePair> terminated = parameters;
    terminated.push_back({nullptr, nullptr});
    return launch_(terminated.data(), owner, workflow);
  }

  qarn::testing::CompanionScene scene_;
  std::unique_ptr<platform::Library> library_;
  morvent_qarn_launcher_fn launch_ = nullptr;
};

// Joins the recorded arguments, each followed by a bar: the lines "arg: a" and "arg: b c" give
// "a|b c|", so a blank inside an argument cannot pass for a boundary. A last line without a
// newline is taken to the end of the record, and the search then stops.
std::string args_of(const std::string& record) {
  std::string args;
  std::size_t at = 0;
  while ((at = record.find("arg: ", at)) != std::string::npos) {
    const std::size_t end = record.find('\n', at);
    args += record.substr(at + 5, end - at - 5) + "|";
    at = end;
  }
  return args;
}

TEST_F(LauncherEndToEndTest, ProductAppletStartsWithTheParametersFile) {
  install_companion();
  ASSERT_EQ(launch({{"MorventCode", "1234"}, {"AppName", "Suite"}}, "First_Launch"), 0);
  const std::string record = wait_for_record();
  ASSERT_FALSE(record.empty());

  const std::vector<std::string> files = parameter_files();
  ASSERT_EQ(files.size(), 1u);  // left for the companion
  const std::string file = scene_.temp_folder() + kSep + files[0];
  // The locale was not given, so en_US is the default. The workflow argument is built from
  // MorventCode, not from the workflow name passed in.
  EXPECT_EQ(args_of(record),
            companion_path() +
                "|--appletID=LWA_UI|--appletVersion=1.0|--workflow=Provisioning_1234|"
                "--locale=en_US|--ketlibXMLFile=" +
                file + "|");
  // The companion's copy of the file must equal the one still on disk, which shows that the path
  // it was handed could be opened.
  EXPECT_NE(record.find("file:\n" + ScratchFolder::read_file(file)), std::string::npos);
  EXPECT_NE(record.find("<key name=\"MorventCode\">1234</key>"), std::string::npos);
  if (kSep == '\\') {  // Windows: the raw line, quoted path last
    EXPECT_NE(record.find("raw: \"" + companion_path() + "\" --appletID=LWA_UI"),
              std::string::npos);
    EXPECT_NE(record.find(" --ketlibXMLFile=\"" + file + "\"\n"), std::string::npos);
  }
}

TEST_F(LauncherEndToEndTest, UpdaterStartsWithoutTheParametersFile) {
  install_companion();
  // The parameter name is the option itself, dashes and equals sign included. It wins over
  // AppRunningLocale: de_DE is passed on and fr_FR appears nowhere. The mode and --appLEID= are
  // not given, so the values expected below are defaults.
  ASSERT_EQ(launch({{"--appLocale=", "de_DE"}, {"AppRunningLocale", "fr_FR"}}, "Updater"), 0);
  const std::string record = wait_for_record();
  ASSERT_FALSE(record.empty());
  EXPECT_EQ(args_of(record), companion_path() +
                                 "|--appletID=UWA_UI|--appletVersion=1.0|--workflow=Updater|"
                                 "--mode=Manual|--appLocale=de_DE|--appLEID=Lumetra-R7-Win-GM|");
  EXPECT_TRUE(parameter_files().empty());  // deleted before the start
}

TEST_F(LauncherEndToEndTest, CallerValuesWithBlanksStayOneArgument) {
  install_companion();
  // The second value holds blanks, quotes and a final backslash. On a Windows command line a
  // backslash directly before the closing quote would escape that quote and run the argument on,
  // so it has to be doubled.
  ASSERT_EQ(launch({{"--appLocale=", "en US"}, {"--appLEID=", "say \"x\" \\"}}, "Update"), 0);
  const std::string record = wait_for_record();
  EXPECT_NE(args_of(record).find("|--appLocale=en US|--appLEID=say \"x\" \\|"), std::string::npos)
      << record;
}

TEST_F(LauncherEndToEndTest, MissingCompanionShowsTheMessageAndCreatesTheMakerFolder) {
  struct Case {
    const char* what;
    std::vector<NameValuePair> parameters;
    bool with_owner;
    std::string caption;
  };
  // A locale without a shipped dictionary: the built-in text. The localized
  // texts have their own tests beside the message code.
  const NameValuePair no_dictionary{"AppRunningLocale", "zz_ZZ"};
  // An AppName that is present but empty gives an empty caption; only an absent one gives the
  // default.
  const std::vector<Case> cases = {
      {"defaults, no owner", {no_dictionary}, false, "Morvent Product"},
      {"caption from AppName, owner",
       {no_dictionary, {"AppName", "Suite \xC3\xA9"}},
       true,
       "Suite \xC3\xA9"},
      {"empty AppName", {no_dictionary, {"AppName", ""}}, false, ""},
  };
  for (const Case& c : cases) {
    // Removed before each case, so that finding the folder afterwards proves that this call
    // created it.
    scene_.remove_maker_folder();
    platform::OwnerWindow owner;
    // A new capture per case, so the count of one below refers to this call alone.
    MessageBoxCapture capture;
    EXPECT_EQ(launch(c.parameters, "Subsequent_Launch", c.with_owner ? owner.handle() : nullptr), 1)
        << c.what;
    const std::vector<platform::ShownMessageBox> shown = capture.messages();
    ASSERT_EQ(shown.size(), 1u) << c.what;
    EXPECT_EQ(shown[0].caption, c.caption) << c.what;
    EXPECT_EQ(shown[0].text, kBuiltIn) << c.what;
    EXPECT_EQ(shown[0].has_owner, c.with_owner) << c.what;
    EXPECT_TRUE(platform::path_exists(scene_.maker_folder().c_str())) << c.what;
    EXPECT_FALSE(platform::path_exists((scene_.maker_folder() + kSep + "QARN").c_str())) << c.what;
    EXPECT_TRUE(parameter_files().empty()) << c.what;
  }
}

TEST_F(LauncherEndToEndTest, FolderAtTheCompanionPathCannotStart) {
  // A folder passes the existence check, so the request goes on to the process start and fails
  // there with 2, instead of ending as "not installed" with 1 and a message box.
  fs::create_directories(fs::u8path(companion_path()));
  EXPECT_EQ(launch({}, "First_Launch"), 2);
  EXPECT_EQ(parameter_files().size(), 1u);  // product-applet mode leaves the file
}

TEST_F(LauncherEndToEndTest, NullWorkflowStartsNothingAndWritesNothing) {
  install_companion();
  // The null workflow is turned away before the parameters file is written, so nothing needs to be
  // removed.
  EXPECT_EQ(launch_(nullptr, nullptr, nullptr), 2);
  EXPECT_TRUE(parameter_files().empty());
  // A companion started by mistake would need a moment to write its record, so checking at once
  // could miss it.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(platform::path_exists(record_path().c_str()));
}

// Passes a null list, not an empty one. The file is still written, with an empty parameters
// element, and the command line carries the default code and locale.
TEST_F(LauncherEndToEndTest, NullParametersUseEveryDefault) {
  install_companion();
  ASSERT_EQ(launch_(nullptr, nullptr, "MorventID"), 0);
  const std::string record = wait_for_record();
  EXPECT_NE(args_of(record).find("|--workflow=Provisioning_dummy_code|--locale=en_US|"),
            std::string::npos);
  EXPECT_NE(record.find("    <ketlib_parameters />\n"), std::string::npos);
}

// Another program cuts the dictionary to nothing and writes it back while
// the library loads it, over and over (under Wine a Unix program, which
// Wine does not stop from cutting a file that is mapped): the host survives
// every call, and each box shows the dictionary's text, the built-in text
// (a file cut inside the binary layout is damaged) or the missing-key text
// (an empty file is an empty dictionary).
TEST_F(LauncherEndToEndTest, DictionaryCutWhileItLoadsNeverEndsTheHost) {
  qarn::testing::TestLocale locale;
  std::vector<varnel_private::BinaryEntry> entries;
  for (int i = 0; i < 20000; ++i) {
    entries.push_back({"/filler/" + std::to_string(i), u"filler text of some length", {}});
  }
  entries.push_back({"/qarn/provisioning/Subsequent_Launch", u"later launch", {}});
  std::ostringstream binary;
  ASSERT_TRUE(varnel_private::WriteBinaryDictionary(binary, entries));
  locale.write(binary.str());

  const std::string stop = locale.dictionary() + ".stop";
  const std::string cutter = own_folder() + kSep + "qarn_test_cut_file.sh";
  const platform::Utf16Text command = platform::utf8_to_utf16(
      ("\"" + cutter + "\" \"" + locale.dictionary() + "\" \"" + stop + "\"").c_str());
  ASSERT_TRUE(command);
  std::u16string line(command.get());
  ASSERT_TRUE(platform::start_process(&line[0]));
  // The cutter's copy of the bytes is there once it runs.
  const auto started = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!platform::path_exists((locale.dictionary() + ".whole").c_str()) &&
         std::chrono::steady_clock::now() < started) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const bool cutting = platform::path_exists((locale.dictionary() + ".whole").c_str());
  EXPECT_TRUE(cutting) << "the cutter did not start: " << cutter;

  const NameValuePair where{"AppRunningLocale", locale.name().c_str()};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (int call = 0; cutting && call < 1000 && std::chrono::steady_clock::now() < deadline;
       ++call) {
    MessageBoxCapture capture;
    ASSERT_EQ(launch({where}, "Subsequent_Launch"), 1) << "call " << call;
    const std::vector<platform::ShownMessageBox> shown = capture.messages();
    ASSERT_EQ(shown.size(), 1u) << "call " << call;
    const std::string& text = shown[0].text;
    EXPECT_TRUE(text == "later launch" || text == kBuiltIn || text == "<<missing loc key>>")
        << "call " << call << ": " << text;
  }
  ScratchFolder::write_file(stop, "");
  const auto stopped = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (cutting && !platform::path_exists((stop + ".done").c_str()) &&
         std::chrono::steady_clock::now() < stopped) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace
