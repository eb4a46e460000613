/*
 * Checks opening by path against real files in a scratch folder: bytes arrive unchanged, paths
 * that cannot be opened give failed streams, the reported reason agrees with what opening does,
 * and an open stream does not lock others out. Paths are built in UTF-8 and pass through
 * open_utf8(), which converts them to the UTF-16 that the tested functions take.
 */
#include "platform/input_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "platform/scratch_folder_test_util.h"

namespace platform {
namespace {

using testing::ScratchFolder;

std::ifstream open_utf8(const std::string& path) {
  // Held in a local so that the buffer behind get() outlives the call.
  Utf16Text wide = utf8_to_utf16(path.c_str());
  return open_input_file(wide.get());
}

std::string read_all(std::ifstream& in) {
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(OpenInputFileTest, ReadsBytesUntranslatedByNonAsciiPath) {
  ScratchFolder scratch;
  // Two- and three-byte UTF-8 sequences, so a conversion that handled only ASCII would miss the
  // folder.
  const std::string folder = scratch / "d\xC3\xA9j\xC3\xA0_\xE6\x97\xA5\xE6\x9C\xAC";
  std::filesystem::create_directory(std::filesystem::u8path(folder));
  const std::string path = folder + kPathSeparator + "qarn_launcher.vdct";
  // CR LF, a lone CR, Ctrl-Z and NUL: text mode would change or stop at them.
  const std::string bytes(
      "\xFF\xFE"
      "a\r\nb\rc\x1A"
      "d\0e",
      12);
  // The explicit length of 12 keeps the NUL and the letter after it. The literals are split
  // because a and d would otherwise be read as further digits of the hex escapes before them.
  ScratchFolder::write_file(path, bytes);

  std::ifstream in = open_utf8(path);
  ASSERT_TRUE(in.is_open());
  EXPECT_EQ(read_all(in), bytes);
}

TEST(OpenInputFileTest, UnopenablePathsGiveAFailedStreamWithoutBytes) {
  ScratchFolder scratch;
  const struct {
    const char* name;
    std::string path;
  } cases[] = {
      {"missing file", scratch / "missing.vdct"},
      {"missing folder", scratch / "no" + kPathSeparator + "missing.vdct"},
      {"folder", scratch.path()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ifstream in = open_utf8(c.path);
    EXPECT_FALSE(in.is_open());
    EXPECT_TRUE(in.fail());
    EXPECT_EQ(in.get(), std::char_traits<char>::eof());
  }
  // Null is tested apart from the table, whose std::string paths cannot express it.
  std::ifstream null_path = open_input_file(nullptr);
  EXPECT_TRUE(null_path.fail());
  EXPECT_EQ(null_path.get(), std::char_traits<char>::eof());
}

TEST(OpenInputFileTest, FailureSaysWhy) {
  ScratchFolder scratch;
  const std::string file = scratch / "present.vdct";
  ScratchFolder::write_file(file, "abc");
  const struct {
    const char* name;
    std::string path;
    OpenFailure failure;
  } cases[] = {
      {"readable file", file, OpenFailure::kNone},
      {"missing file", scratch / "missing.vdct", OpenFailure::kNotFound},
      {"missing folder", scratch / "no" + kPathSeparator + "missing.vdct", OpenFailure::kNotFound},
      {"folder", scratch.path(), OpenFailure::kFolder},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Utf16Text wide = utf8_to_utf16(c.path.c_str());
    const OpenFailureReason reason = input_file_failure(wide.get());
    EXPECT_EQ(reason.failure, c.failure);
    // The system's own words come with every failure.
    EXPECT_EQ(reason.system_text.empty(), c.failure == OpenFailure::kNone) << reason.system_text;
    // Opening the same path ties the reason to the real outcome: kNone must go with an open
    // stream, any other value with a closed one.
    std::ifstream in = open_utf8(c.path);
    EXPECT_EQ(in.is_open(), c.failure == OpenFailure::kNone);
  }
  EXPECT_EQ(input_file_failure(nullptr).failure, OpenFailure::kNotFound);
}

TEST(OpenInputFileTest, OthersMayReadAndWriteWhileOpen) {
  ScratchFolder scratch;
  const std::string path = scratch / "shared.vdct";
  ScratchFolder::write_file(path, "abc");
  std::ifstream held = open_utf8(path);
  ASSERT_TRUE(held.is_open());

  std::ifstream reader(std::filesystem::u8path(path), std::ios::binary);
  EXPECT_TRUE(reader.is_open());
  {
    // Append mode keeps the first three bytes; plain output mode would truncate the file under the
    // held stream.
    std::ofstream writer(std::filesystem::u8path(path), std::ios::binary | std::ios::app);
    ASSERT_TRUE(writer.is_open());
    // The writer's scope ends right after this, which flushes and closes it before the held stream
    // is read.
    writer << "def";
  }
  // The held stream was opened when the file had 3 bytes and must still deliver all 6.
  EXPECT_EQ(read_all(held), "abcdef");
}

}  // namespace
}  // namespace platform
