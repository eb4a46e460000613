// Windows only, in a process of its own (the library must not be loaded
// already): a host that loads the library, calls it once and frees it again,
// over and over for the life of its process; and a host that replaces the
// library's file between a free and the next load.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "launcher/host_test_util.h"
#include "platform/library.h"
#include "platform/paths.h"
#include "platform/process_census.h"
#include "platform/scratch_folder_test_util.h"

namespace {

using platform::testing::ProcessCensus;
using platform::testing::ScratchFolder;
using platform::testing::take_process_census;
using qarn::testing::CompanionScene;
using qarn::testing::launcher_library_path;
using qarn::testing::LoadedLauncher;
using qarn::testing::test_program_folder;

constexpr int kCycles = 10000;
// Checked every so many cycles, so that a leak fails with its figures long
// before it exhausts the process (about 1,085 cycles for the TLS indexes).
constexpr int kCheckEvery = 250;
// The host's own heap may commit a page now and then; a leak per cycle (about
// 10 KB when the library is really unmapped and mapped again) is far above it.
constexpr std::size_t kMemorySlack = 64 * 1024;

TEST(LoadFreeCyclesTest, ManyCyclesLeaveHandlesTlsAndMemoryAsAfterTheFirst) {
  CompanionScene scene;
  ASSERT_TRUE(scene.ready());
  // A folder at the companion's place: each call runs the whole request up to
  // the process start, which fails (result 2), and needs no message box.
  std::filesystem::create_directories(std::filesystem::u8path(scene.companion_path()));

  // The census's own first use of the window system opens handles of the
  // process's window station and desktop: before the baseline.
  (void)take_process_census();
  ProcessCensus first;
  for (int cycle = 1; cycle <= kCycles; ++cycle) {
    {
      const LoadedLauncher launcher;
      ASSERT_TRUE(launcher.ready()) << "cycle " << cycle;
      ASSERT_EQ(launcher.call({{"AppName", "Cycle"}}, "Updater"), MORVENT_QARN_START_FAILED)
          << "cycle " << cycle;
    }  // freed here
    if (cycle == 1) first = take_process_census();
    if (cycle % kCheckEvery == 0 || cycle == kCycles) {
      const ProcessCensus now = take_process_census();
      ASSERT_EQ(now.open_handles, first.open_handles) << "cycle " << cycle;
      ASSERT_EQ(now.free_tls_slots, first.free_tls_slots) << "cycle " << cycle;
      ASSERT_LE(now.pagefile_bytes, first.pagefile_bytes + kMemorySlack) << "cycle " << cycle;
    }
  }
  EXPECT_TRUE(scene.parameter_files().empty());
  const ProcessCensus last = take_process_census();
  std::printf("%d cycles: handles %zu -> %zu, free TLS slots %zu -> %zu, pagefile %zu -> %zu\n",
              kCycles, first.open_handles, last.open_handles, first.free_tls_slots,
              last.free_tls_slots, first.pagefile_bytes, last.pagefile_bytes);
}

// An updater replaces the file while the host runs: once the host has freed
// the library, nothing of it stays mapped, so the file can be overwritten and
// the next load at that path runs the new file's code, not the old one's.
TEST(LoadFreeCyclesTest, AFileReplacedAfterTheFreeIsWhatTheNextLoadRuns) {
  const ScratchFolder folder;
  const std::string path =
      folder / (std::string("Morvent_QARN_Launcher") + platform::kSharedLibrarySuffix);
  const std::string other = test_program_folder() + platform::kPathSeparator +
                            "qarn_minimal_library" + platform::kSharedLibrarySuffix;
  const auto replace_with = [&path](const std::string& source) {
    std::error_code ec;
    std::filesystem::copy_file(std::filesystem::u8path(source), std::filesystem::u8path(path),
                               std::filesystem::copy_options::overwrite_existing, ec);
    return ec.message();
  };
  const struct {
    const char* file;
    std::string source;
    bool is_launcher;
  } versions[] = {
      {"the library", launcher_library_path(), true},
      {"another DLL", other, false},
      {"the library again", launcher_library_path(), true},
  };
  for (const auto& version : versions) {
    SCOPED_TRACE(version.file);
    ASSERT_EQ(replace_with(version.source), std::error_code().message());
    const platform::Library library(path);
    ASSERT_TRUE(library.loaded());
    EXPECT_EQ(library.symbol("morvent_qarn_launcher") != nullptr, version.is_launcher);
    EXPECT_EQ(library.symbol("qarn_minimal_imports") != nullptr, !version.is_launcher);
  }
}

}  // namespace
