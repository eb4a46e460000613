// Every allocation of a request fails in turn, once each: the C++ heap through
// replaced global operators new, the C heap of the platform's texts through
// the linker's --wrap. Whatever fails, the host sees a defined result, no
// exception, no parameters file left behind unless the companion was handed
// it, and (under LeakSanitizer) no leak. Its own executable: the replaced
// operators apply to the whole program.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "dictionary/binary_writer.h"
#include "dictionary/kt_err_exception.h"
#include "dictionary/vexword_dictionary.h"
#include "launcher/companion_scene_test_util.h"
#include "launcher/missing_installation.h"
#include "morvent_qarn_launcher.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/scratch_folder_test_util.h"

extern "C" {
void* __real_malloc(std::size_t size);
void* __real_calloc(std::size_t count, std::size_t size);
void* __real_realloc(void* memory, std::size_t size);
}

namespace {

// Allocations still to go before the one that fails; negative: none fails.
std::atomic<long> g_countdown{-1};
std::atomic<bool> g_failed{false};

bool fail_this_one() noexcept {
  if (g_countdown.load(std::memory_order_relaxed) < 0) return false;
  if (g_countdown.fetch_sub(1, std::memory_order_relaxed) != 0) return false;
  g_failed.store(true, std::memory_order_relaxed);
  return true;
}

void* allocate(std::size_t size) {
  if (fail_this_one()) throw std::bad_alloc();
  void* memory = __real_malloc(size == 0 ? 1 : size);
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

void* allocate_aligned(std::size_t size, std::align_val_t alignment) {
  if (fail_this_one()) throw std::bad_alloc();
  void* memory = nullptr;
  if (::posix_memalign(&memory, static_cast<std::size_t>(alignment), size == 0 ? 1 : size) != 0) {
    throw std::bad_alloc();
  }
  return memory;
}

}  // namespace

extern "C" {
void* __wrap_malloc(std::size_t size) { return fail_this_one() ? nullptr : __real_malloc(size); }
void* __wrap_calloc(std::size_t count, std::size_t size) {
  return fail_this_one() ? nullptr : __real_calloc(count, size);
}
void* __wrap_realloc(void* memory, std::size_t size) {
  return fail_this_one() ? nullptr : __real_realloc(memory, size);
}
}

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t a) { return allocate_aligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocate_aligned(size, a); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace qarn {
namespace {

namespace fs = std::filesystem;
using platform::testing::ScopedEnvironment;
using platform::testing::ScratchFolder;

// Fails the allocation numbered `n` (from 0) of what runs until disarm().
void arm(long n) {
  g_failed.store(false);
  g_countdown.store(n);
}
// True when the armed allocation was reached (and failed).
bool disarm() {
  g_countdown.store(-1);
  return g_failed.load();
}

// Runs `attempt` with each of its allocations failing in turn until one run
// reaches none of them; `check` judges each run. Returns the runs made.
template <typename Attempt, typename Check>
long fail_each_allocation(Attempt attempt, Check check) {
  long n = 0;
  for (;; ++n) {
    arm(n);
    auto outcome = attempt();
    const bool failed = disarm();
    check(outcome, failed, n);
    if (!failed) break;
    if (::testing::Test::HasFatalFailure() || n > 100000) break;
  }
  return n;
}

std::u16string g_command_line;

bool record_start(platform::utf16_char* command_line) {
  g_command_line = command_line;  // may itself run out of memory, as a start may
  return true;
}

const NameValuePair kParameters[] = {{"AppName", "Lumetra <Studio>"},
                                     {"MorventCode", "42"},
                                     {"AppRunningLocale", "de_DE"},
                                     {"--appLocale=", "de_DE"},
                                     {nullptr, nullptr}};

class AllocationFailureTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(scene_.ready()); }
  void TearDown() override { platform::set_process_starter(nullptr); }

  void install_companion() {
    fs::create_directories(fs::u8path(scene_.core_folder()));
    ScratchFolder::write_file(scene_.companion_path(), "");  // the start is replaced
    platform::set_process_starter(record_start);
  }

  // The parameters files left in the temp folder, which are then removed so
  // that the next run starts from the same state.
  std::vector<std::string> take_parameter_files() {
    std::vector<std::string> files = scene_.parameter_files();
    for (const std::string& name : files) {
      std::error_code ec;
      fs::remove(fs::u8path(scene_.temp_folder() + platform::kPathSeparator + name), ec);
    }
    return files;
  }

  // One call through the export; any exception escaping it fails the test.
  int call(const char* workflow) {
    g_command_line.clear();
    try {
      return morvent_qarn_launcher(kParameters, nullptr, workflow);
    } catch (...) {
      ADD_FAILURE() << "an exception left the export";
      return -1;
    }
  }

  testing::CompanionScene scene_;
};

TEST_F(AllocationFailureTest, ProductApplet) {
  install_companion();
  const long runs = fail_each_allocation(
      [&] { return call("First_Launch"); },
      [&](int result, bool failed, long n) {
        const std::vector<std::string> files = take_parameter_files();
        if (!failed) {
          ASSERT_EQ(result, MORVENT_QARN_STARTED);
        }
        ASSERT_TRUE(result == MORVENT_QARN_STARTED || result == MORVENT_QARN_START_FAILED) << n;
        if (result == MORVENT_QARN_START_FAILED) {
          EXPECT_TRUE(files.empty()) << "allocation " << n << " left " << files[0];
          return;
        }
        // Started: the file it was handed may stay, and no other one.
        EXPECT_NE(g_command_line.find(u"--workflow=Provisioning_42 "), std::u16string::npos) << n;
        ASSERT_LE(files.size(), 1u) << n;
        if (!files.empty()) {
          const std::u16string name(files[0].begin(), files[0].end());
          EXPECT_NE(g_command_line.find(name + u"\""), std::u16string::npos) << n;
        }
      });
  EXPECT_GT(runs, 20);
}

TEST_F(AllocationFailureTest, Updater) {
  install_companion();
  const long runs = fail_each_allocation(
      [&] { return call("Updater"); },
      [&](int result, bool failed, long n) {
        const std::vector<std::string> files = take_parameter_files();
        if (!failed) {
          ASSERT_EQ(result, MORVENT_QARN_STARTED);
        }
        EXPECT_TRUE(result == MORVENT_QARN_STARTED || result == MORVENT_QARN_START_FAILED) << n;
        EXPECT_TRUE(files.empty()) << "allocation " << n << " left " << files[0];
        if (result == MORVENT_QARN_STARTED) {
          EXPECT_NE(g_command_line.find(u"--appLocale=de_DE"), std::u16string::npos) << n;
        }
      });
  EXPECT_GT(runs, 20);
}

// The companion is missing; the message comes from the shipped German
// dictionary, or is the built-in text when memory ran out while reading it,
// but never the text for a missing key.
TEST_F(AllocationFailureTest, MissingInstallationWithShippedDictionary) {
  ScratchFolder scratch;
  const std::string log = scratch / "messages.log";
  ScopedEnvironment log_env("QARN_MESSAGE_LOG", log.c_str());
  const std::string german = missing_installation_text("First_Launch", "de_DE");
  ASSERT_NE(german, kBuiltInDamagedText);
  const long runs = fail_each_allocation(
      [&] { return call("First_Launch"); },
      [&](int result, bool failed, long n) {
        EXPECT_TRUE(take_parameter_files().empty()) << n;
        std::string shown;
        {
          std::ifstream in(fs::u8path(log), std::ios::binary);
          std::ostringstream all;
          all << in.rdbuf();
          shown = all.str();
        }
        std::error_code ec;
        fs::remove(fs::u8path(log), ec);
        if (!failed) {
          ASSERT_EQ(result, MORVENT_QARN_NOT_INSTALLED);
        }
        if (result == MORVENT_QARN_START_FAILED) {
          EXPECT_EQ(shown, "") << n;  // the request stopped before the message
          return;
        }
        ASSERT_EQ(result, MORVENT_QARN_NOT_INSTALLED) << n;
        const std::string head = "owner: none\ncaption: Lumetra <Studio>\ntext: ";
        EXPECT_TRUE(shown == head + german + "\n" || shown == head + kBuiltInDamagedText + "\n")
            << "allocation " << n << ": " << shown;
      });
  EXPECT_GT(runs, 20);
}

std::string shipped_dictionary_bytes() {
  const platform::Utf8Text folder = platform::module_folder();
  std::ifstream in(fs::u8path(std::string(folder.get()) + "/QLRes/de_DE/qarn_launcher.vdct"),
                   std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string binary_dictionary_bytes() {
  std::vector<varnel_private::BinaryEntry> entries;
  for (int i = 0; i < 300; ++i) {
    entries.push_back({"/key/" + std::to_string(i), u"Wert \u00e9 " + std::u16string(1, u'a'),
                       i % 7 == 0 ? std::optional<std::u16string>(u"extra") : std::nullopt});
  }
  std::ostringstream out(std::ios::binary);
  EXPECT_TRUE(varnel_private::WriteBinaryDictionary(out, entries));
  return out.str();
}

// A load that runs out of memory raises, or ends with every entry: never a
// dictionary that calls itself loaded with entries missing.
TEST(AllocationFailureLoadTest, TextAndBinaryDictionaries) {
  const std::string text = shipped_dictionary_bytes();
  ASSERT_FALSE(text.empty());
  const std::string binary = binary_dictionary_bytes();
  for (const bool block_mode : {true, false}) {
    for (const std::string* bytes : {&text, &binary}) {
      SCOPED_TRACE(std::string(bytes == &text ? "text" : "binary") +
                   (block_mode ? " block mode" : " node mode"));
      std::uint32_t full_count = 0;
      {
        varnel_private::VexwordDictionary whole(block_mode);
        std::istringstream in(*bytes);
        whole.Load(&in);
        ASSERT_TRUE(whole.IsLoaded());
        full_count = whole.Count();
      }
      const long runs = fail_each_allocation(
          [&] {
            try {
              std::istringstream in(*bytes);
              varnel_private::VexwordDictionary dictionary(block_mode);
              dictionary.Load(&in);
              return dictionary.IsLoaded() ? dictionary.Count() : std::uint32_t{0};
            } catch (const std::bad_alloc&) {
              return std::uint32_t{0};
            } catch (const varnel_private::KtErrException&) {
              return std::uint32_t{0};
            }
          },
          [&](std::uint32_t count, bool, long n) {
            EXPECT_TRUE(count == 0 || count == full_count) << "allocation " << n << ": " << count;
          });
      EXPECT_GT(runs, 5);
    }
  }
}

}  // namespace
}  // namespace qarn
