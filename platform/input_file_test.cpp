/*
 * Checks the two ways of reading a file by UTF-16 path: the standard stream with its failure
 * reasons, and InputFile with the memory blocks it hands out. Tests that need a file write known
 * bytes into a scratch folder, open them through small helpers that turn a UTF-8 path into UTF-16,
 * and compare what comes back. The first group covers the stream, and the second covers reads by
 * position and by offset, then blocks held by mapping or by reading. Each test makes its own
 * folder, so none depends on another having run.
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
  Utf16Text wide = utf8_to_utf16(path.c_str());
  return open_input_file(wide.get());
}

// Takes everything from the current position to the end. The stream buffer iterators skip no
// whitespace, so line ends and control bytes reach the comparison.
std::string read_all(std::ifstream& in) {
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(OpenInputFileTest, ReadsBytesUntranslatedByNonAsciiPath) {
  ScratchFolder scratch;
  const std::string folder = scratch / "d\xC3\xA9j\xC3\xA0_\xE6\x97\xA5\xE6\x9C\xAC";
  std::filesystem::create_directory(std::filesystem::u8path(folder));
  const std::string path = folder + kPathSeparator + "qarn_launcher.vdct";
  // CR LF, a lone CR, Ctrl-Z and NUL: text mode would change or stop at them.
  const std::string bytes(
      "\xFF\xFE"
      "a\r\nb\rc\x1A"
      "d\0e",
      12);
  // The length of 12 is passed explicitly because the constructor would otherwise stop at the NUL
  // before the last letter. The literal is split after hex escapes so that a following "a" or "d"
  // is not read as another hex digit.
  ScratchFolder::write_file(path, bytes);

  std::ifstream in = open_utf8(path);
  ASSERT_TRUE(in.is_open());
  EXPECT_EQ(read_all(in), bytes);
}

TEST(OpenInputFileTest, UnopenablePathsGiveAFailedStreamWithoutBytes) {
  ScratchFolder scratch;
  // In the "missing folder" row, / binds tighter than +, so the folder is joined to the scratch
  // path first and the file name is appended as text.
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
    // Ties the reported reason to the stream itself: the two must agree on whether the path opens.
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
    // Append mode keeps "abc" in place, and the inner scope closes the writer so that "def" is
    // flushed before the held stream does its first read.
    std::ofstream writer(std::filesystem::u8path(path), std::ios::binary | std::ios::app);
    ASSERT_TRUE(writer.is_open());
    writer << "def";
  }
  EXPECT_EQ(read_all(held), "abcdef");
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

using testing::ScratchFolder;

InputFile open_file(const std::string& path) {
  Utf16Text wide = utf8_to_utf16(path.c_str());
  return InputFile(wide.get());
}

// Copies by size rather than up to a NUL, since the pattern below starts with a zero byte.
std::string bytes_of(const FileBytes& bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Bytes that cross the mapping granularity (64 KiB on Windows) and end
// inside a page.
std::string pattern(std::size_t n) {
  std::string s(n, '\0');
  // The i / 251 term keeps the sequence from repeating every 256 bytes, so data taken from a wrong
  // page shows up: bytes 0, 4096 and 65536 are 0, 16 and 5.
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return s;
}

TEST(InputFileTest, ReadsSeeksAndKnowsItsSize) {
  ScratchFolder scratch;
  const std::string path = scratch / "d\xC3\xA9j\xC3\xA0.vdct";
  const std::string bytes = pattern(70000);
  ScratchFolder::write_file(path, bytes);
  InputFile file = open_file(path);
  ASSERT_TRUE(file.is_open());
  EXPECT_EQ(file.size(), bytes.size());
  std::string head(10, '\0');
  EXPECT_EQ(file.Read(&head[0], head.size()), 10);
  EXPECT_EQ(head, bytes.substr(0, 10));
  ASSERT_TRUE(file.Seek(69995));
  std::string tail(10, '\0');
  // Only 5 of the 70000 bytes remain after 69995, so the read is short; the next one, at the end,
  // gives 0 rather than -1.
  EXPECT_EQ(file.Read(&tail[0], tail.size()), 5);
  EXPECT_EQ(tail.substr(0, 5), bytes.substr(69995));
  EXPECT_EQ(file.Read(&tail[0], tail.size()), 0);

  InputFile moved = std::move(file);
  EXPECT_FALSE(file.is_open());  // NOLINT(bugprone-use-after-move): the moved-from state is defined
  EXPECT_TRUE(moved.is_open());
}

// Reads at an offset: whole, short at the end, nothing beyond it, and
// nothing from a file that is not open.
TEST(InputFileTest, ReadsAtAnOffset) {
  ScratchFolder scratch;
  const std::string path = scratch / "at.vdct";
  const std::string bytes = pattern(70000);
  ScratchFolder::write_file(path, bytes);
  InputFile file = open_file(path);
  ASSERT_TRUE(file.is_open());
  // The rows are the start, a range across 65536, a range cut short by the end, the end itself,
  // and an offset far past it. The last two give 0, not an error.
  const struct {
    std::uint64_t offset;
    std::size_t count;
    std::int64_t got;
  } cases[] = {{0, 10, 10}, {65530, 100, 100}, {69995, 10, 5}, {70000, 4, 0}, {1u << 20, 4, 0}};
  for (const auto& c : cases) {
    std::string read(c.count, '\0');
    EXPECT_EQ(file.ReadAt(c.offset, &read[0], read.size()), c.got) << c.offset;
    // substr throws when the offset exceeds the string's size, as 1 << 20 does here. For the short
    // read it clamps the count of 10 to the 5 bytes left.
    if (c.got > 0) {
      EXPECT_EQ(read.substr(0, static_cast<std::size_t>(c.got)),
                bytes.substr(static_cast<std::size_t>(c.offset), c.count))
          << c.offset;
    }
  }
  char byte = 0;
  EXPECT_EQ(InputFile().ReadAt(0, &byte, 1), -1);
}

TEST(InputFileTest, OnlyRegularFilesOpen) {
  ScratchFolder scratch;
  for (const std::string& path : {scratch / "missing.vdct", scratch.path(), std::string()}) {
    SCOPED_TRACE(path);
    InputFile file = open_file(path);
    EXPECT_FALSE(file.is_open());
    char byte = 0;
    EXPECT_EQ(file.Read(&byte, 1), -1);
    // An empty range at 0 would fit even a size of 0, so it is the file not being open that must
    // refuse it.
    EXPECT_FALSE(file.Bytes(0, 0, FileBytesForm::kRead));
  }
  EXPECT_FALSE(InputFile(nullptr).is_open());
}

TEST(InputFileTest, MappedAndReadBytesAreTheFileBytes) {
  ScratchFolder scratch;
  const std::string path = scratch / "bytes.vdct";
  const std::string bytes = pattern(200000);
  ScratchFolder::write_file(path, bytes);
  InputFile file = open_file(path);
  ASSERT_TRUE(file.is_open());
  // Apart from the whole file, no range starts on a page boundary, while a mapping has to, so
  // these check that data() points at the requested byte. 65535+3 straddles the 64 KiB boundary,
  // and 131073+68927 ends exactly at 200000.
  const struct {
    std::size_t offset;
    std::size_t count;
  } ranges[] = {{0, 200000}, {1, 70000}, {65535, 3}, {131073, 68927}, {199999, 1}};
  for (const auto& r : ranges) {
    SCOPED_TRACE(std::to_string(r.offset) + "+" + std::to_string(r.count));
    const std::string expected = bytes.substr(r.offset, r.count);
    const FileBytes read = file.Bytes(r.offset, r.count, FileBytesForm::kRead);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read.mapped());
    EXPECT_EQ(bytes_of(read), expected);
    const FileBytes mapped = file.Bytes(r.offset, r.count, FileBytesForm::kMapped);
    ASSERT_TRUE(mapped);
    EXPECT_TRUE(mapped.mapped());
    EXPECT_EQ(bytes_of(mapped), expected);
    const FileBytes best = file.Bytes(r.offset, r.count, FileBytesForm::kBest);
    ASSERT_TRUE(best);
    EXPECT_EQ(best.mapped(), InputFile::kMappingsSurviveTruncation);
    EXPECT_EQ(bytes_of(best), expected);
  }
  // Beyond the file: nothing, in any form.
  for (FileBytesForm form : {FileBytesForm::kRead, FileBytesForm::kMapped, FileBytesForm::kBest}) {
    // The first range starts on the last byte and runs one past the end. The second is empty but
    // starts beyond 200000, and a count of 0 does not excuse that.
    EXPECT_FALSE(file.Bytes(199999, 2, form));
    EXPECT_FALSE(file.Bytes(200001, 0, form));
  }
}

TEST(InputFileTest, HeldBytesArePrivateAndOutliveTheFile) {
  ScratchFolder scratch;
  const std::string path = scratch / "private.vdct";
  ScratchFolder::write_file(path, "abcdef");
  FileBytes read;
  FileBytes mapped;
  {
    // The file closes at the end of this scope, so the checks below run on blocks whose InputFile
    // is gone.
    InputFile file = open_file(path);
    read = file.Bytes(1, 4, FileBytesForm::kRead);
    mapped = file.Bytes(1, 4, FileBytesForm::kMapped);
  }
  ASSERT_TRUE(read);
  ASSERT_TRUE(mapped);
  // Both blocks begin at "b", the byte at offset 1. Writing a different letter to each shows that
  // neither sees the other's change.
  read.data()[0] = 'X';
  mapped.data()[0] = 'Y';
  EXPECT_EQ(bytes_of(read), "Xcde");
  EXPECT_EQ(bytes_of(mapped), "Ycde");
  EXPECT_EQ(ScratchFolder::read_file(path), "abcdef");  // the file keeps its bytes
}

TEST(FileBytesTest, AllocationsArePageAligned) {
  // A size of 0 is raised to 1, 4097 needs one byte of a second page, and 5 << 20 is a 5 MiB
  // block.
  for (std::size_t size :
       {std::size_t{0}, std::size_t{1}, std::size_t{4097}, std::size_t{5} << 20}) {
    const FileBytes bytes = FileBytes::Allocate(size);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(bytes.data()) % 4096, 0u) << size;
    EXPECT_EQ(bytes.size(), size == 0 ? 1 : size);
    // data() gives a writable pointer even from a const FileBytes.
    bytes.data()[bytes.size() - 1] = 1;  // all of it is there
  }
}

}  // namespace
}  // namespace platform
