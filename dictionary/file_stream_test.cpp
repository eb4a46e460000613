/*
 * Checks that a dictionary loaded through varnel::ifstream equals one loaded from a standard
 * stream, and how mapped files behave at the edges. LoadFromStream and LoadFromFile each fill a
 * fresh dictionary and reduce it to text with Snapshot, so whole tables compare as strings. The
 * tests on mapped files check that values survive the mapping, that edits stay out of the file and
 * that another writer cannot shift the offsets. The last two tests bound the growth of the
 * process's peak memory, so they read the mark before the load as well as after it.
 */
#include "dictionary/file_stream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "dictionary/binary_fixture_test_util.h"
#include "dictionary/dictionary_table.h"
#include "dictionary/vexword_dictionary.h"
#include "platform/process_census.h"
#include "platform/scratch_folder_test_util.h"

namespace varnel_private {
namespace {

using fixture::Utf16Le;
using platform::FileBytesForm;
using platform::testing::ScratchFolder;

// Everything a load leaves in a table, entry by entry.
std::string Snapshot(VexwordDictionary& dictionary) {
  DictionaryTable& table = *dictionary.Table();
  std::ostringstream out;
  // A null header text is printed as "(none)": streaming a null char pointer is undefined, and the
  // word keeps it distinct from an empty header.
  out << "loaded=" << table.IsLoaded() << " count=" << table.EntryCount()
      << " header=" << (table.HeaderText() ? table.HeaderText() : "(none)") << "\n";
  const FastArray& store = table.Blocks();
  // Built from pointer and size, so the zero bytes inside UTF-16 text stay in the snapshot.
  const auto text = [](const ByteView& v) {
    return std::string(reinterpret_cast<const char*>(v.data), v.size);
  };
  for (EntryNumber n = 0; n < store.Total(); ++n) {
    ByteView key, value, extra;
    // An entry whose texts cannot be had leaves no line; as each line starts with its number, the
    // gap still shows in a comparison.
    if (store.EntryTexts(n, &key, &value, &extra)) {
      out << n << " [" << text(key) << "] [" << text(value) << "] [" << text(extra) << "]\n";
    }
  }
  return out.str();
}

// Gives the reference result: the bytes come from memory, so neither the platform's file nor a
// mapping has a part in it.
std::string LoadFromStream(const std::string& bytes) {
  std::istringstream in(bytes);
  VexwordDictionary dictionary(true);
  dictionary.Load(&in);
  return Snapshot(dictionary);
}

std::string LoadFromFile(const std::string& path, FileBytesForm form) {
  const platform::Utf16Text wide = platform::utf8_to_utf16(path.c_str());
  varnel::ifstream in(wide.get(), form);
  // Checked apart from the snapshot, because a stream with no file open delivers no bytes and
  // could pass for the empty case.
  EXPECT_TRUE(in.is_open());
  VexwordDictionary dictionary(true);
  dictionary.Load(&in);
  return Snapshot(dictionary);
}

TEST(FileStreamTest, MappedReadAndStreamLoadsGiveTheSameTables) {
  using fixture::V2Entry;
  const std::vector<V2Entry> entries = {
      {"hello", u"world", {}}, {"k", u"v\u00E9", u"extra"}, {"", u"dead", {}}, {"odd", u"", {}}};
  // Three bytes of header text move the key offsets from byte 54 to byte 57, so a mapped block has
  // to read its arrays at unaligned addresses.
  fixture::V2Fields odd_header = fixture::Version2Fields(entries);
  odd_header.header_text = "abc";  // the arrays start at an odd offset
  fixture::V2Fields keyless = fixture::Version2Fields(entries);
  keyless.keys_flag = 'N';
  const std::string v2 = fixture::Version2(entries);
  // The cut and empty inputs are here because a damaged file, too, must leave the same entries and
  // loaded state in every form.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"version 2.7", v2},
      {"version 2.7 big-endian", fixture::Version2(entries, 7, true)},
      {"version 2.0", fixture::Version2(entries, 0)},
      {"odd header", fixture::Serialise(odd_header)},
      {"no keys", fixture::Serialise(keyless)},
      {"cut in the value pool", v2.substr(0, v2.size() - 12)},
      {"version 1.0", fixture::Version10({{"k", Utf16Le(u"v"), {}}, {"a", Utf16Le(u"b"), {}}})},
      {"version 1.5 cut", fixture::Version15({{"k", Utf16Le(u"first"), {}}}).substr(0, 60)},
      {"text", "\"$$$/a=b\"\r\n\"$$$/c=d\"\n"},
      {"UTF-16 text", "\xFF\xFE" + Utf16Le(u"\"$$$/k=v\"\n\"$$$/x=\u00E9\"")},
      {"empty", ""},
  };
  ScratchFolder scratch;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = scratch / "d.vdct";
    // The same path can be rewritten for each case: LoadFromFile returns only text, and its stream
    // and dictionary are gone by then.
    ScratchFolder::write_file(path, c.bytes);
    const std::string expected = LoadFromStream(c.bytes);
    EXPECT_EQ(LoadFromFile(path, FileBytesForm::kRead), expected);
    EXPECT_EQ(LoadFromFile(path, FileBytesForm::kMapped), expected);
    EXPECT_EQ(LoadFromFile(path, FileBytesForm::kBest), expected);
  }
}

TEST(FileStreamTest, ValuesOutliveTheDictionaryAndItsMapping) {
  ScratchFolder scratch;
  const std::string path = scratch / "d.vdct";
  ScratchFolder::write_file(path, fixture::Version2({{"/k", u"mapped value", {}}}));
  for (FileBytesForm form : {FileBytesForm::kMapped, FileBytesForm::kRead}) {
    // Declared outside the inner scope, which destroys the dictionary and then the stream; the
    // value must keep its text alive by itself.
    VexwordValue value;
    {
      const platform::Utf16Text wide = platform::utf8_to_utf16(path.c_str());
      varnel::ifstream in(wide.get(), form);
      VexwordDictionary dictionary(true);
      dictionary.Load(&in);
      value = dictionary.Lookup("/k", nullptr);
    }
    char text[32] = {};
    const std::int32_t utf8 = kSelectorUtf8;
    // Twelve bytes of UTF-8 text and the terminator.
    ASSERT_EQ(value.NarrowSize(&utf8), 13u);
    value.CopyNarrow(text, sizeof text, true, &utf8);
    EXPECT_STREQ(text, "mapped value");
  }
}

TEST(FileStreamTest, ChangesToAMappedBlockStayInTheProcess) {
  ScratchFolder scratch;
  const std::string path = scratch / "d.vdct";
  const std::string bytes = fixture::Version2({{"/k", u"long value", {}}});
  ScratchFolder::write_file(path, bytes);
  const platform::Utf16Text wide = platform::utf8_to_utf16(path.c_str());
  varnel::ifstream in(wide.get(), FileBytesForm::kMapped);
  VexwordDictionary dictionary(true);
  dictionary.Load(&in);
  // Shorter: written in place, into the block's pool.
  const std::u16string shorter = u"short";
  // Five UTF-16 units go where ten were, so the new value needs 10 of the old one's 20 bytes.
  ASSERT_TRUE(dictionary.Table()->AddEntry("/k", 2, shorter.data(),
                                           static_cast<std::uint32_t>(shorter.size())));
  const std::int32_t utf8 = kSelectorUtf8;
  char text[32] = {};
  dictionary.Lookup("/k", nullptr).CopyNarrow(text, sizeof text, true, &utf8);
  EXPECT_STREQ(text, "short");
  // The lookup above saw the new value while the file still holds the old bytes, so the write went
  // to the process's own copy of the page.
  EXPECT_EQ(ScratchFolder::read_file(path), bytes);
}

// Another program may write the file while a block views its mapping: the
// offsets and lengths that the load checked must stay as they were checked.
TEST(FileStreamTest, AWriterOfAMappedFileCannotMoveTheChecks) {
  ScratchFolder scratch;
  const std::string path = scratch / "d.vdct";
  const std::vector<fixture::V2Entry> entries = {
      {"/a", u"first", {}}, {"/b", u"second", {}}, {"/c", u"third", {}}};
  const std::string bytes = fixture::Version2(entries);
  ScratchFolder::write_file(path, bytes);
  // Version 2.7 with no header text: the key offsets start at byte 54 (the
  // header, the header text's length, the block's 25 bytes of counts), and
  // the offset and length arrays take 12 bytes per entry.
  const std::size_t arrays_at = 25 + 4 + 25;
  // For three entries 36 bytes, so the writer below covers bytes 54 to 89 and leaves the texts
  // themselves alone.
  const std::size_t arrays_bytes = 12 * entries.size();
  const platform::Utf16Text wide = platform::utf8_to_utf16(path.c_str());
  varnel::ifstream in(wide.get(), FileBytesForm::kMapped);
  VexwordDictionary dictionary(true);
  dictionary.Load(&in);
  ASSERT_EQ(dictionary.Count(), 3u);
  {
    // Opened for both reading and writing, which keeps the file's length and its other bytes;
    // output alone would truncate it. The scope closes the writer, and so flushes it, before the
    // file is read back.
    std::fstream writer(std::filesystem::u8path(path),
                        std::ios::in | std::ios::out | std::ios::binary);
    writer.seekp(static_cast<std::streamoff>(arrays_at));
    writer << std::string(arrays_bytes, '\xFF');
  }
  // Proves that the overwrite reached the file; without it the lookups below would pass without
  // testing anything.
  ASSERT_EQ(ScratchFolder::read_file(path).substr(arrays_at, 2), "\xFF\xFF");
  const std::int32_t utf8 = kSelectorUtf8;
  for (const auto& [key, value] : std::vector<std::pair<const char*, const char*>>{
           {"/a", "first"}, {"/b", "second"}, {"/c", "third"}}) {
    char text[32] = {};
    dictionary.Lookup(key, nullptr).CopyNarrow(text, sizeof text, true, &utf8);
    EXPECT_STREQ(text, value) << key;
  }
}

TEST(FileStreamTest, NoFileOpenDeliversNothing) {
  ScratchFolder scratch;
  // One path that does not exist and one that names a folder: neither is a regular file.
  for (const std::string& path : {scratch / "missing.vdct", scratch.path()}) {
    SCOPED_TRACE(path);
    const platform::Utf16Text wide = platform::utf8_to_utf16(path.c_str());
    varnel::ifstream in(wide.get());
    EXPECT_FALSE(in.is_open());
    EXPECT_TRUE(in.Failed());
    VexwordDictionary dictionary(true);
    dictionary.Load(&in);
    EXPECT_TRUE(dictionary.IsLoaded());  // as for a failed stream
    EXPECT_EQ(dictionary.Count(), 0u);
  }
  // A null path is accepted too, and opens nothing.
  varnel::ifstream none(nullptr);
  EXPECT_FALSE(none.is_open());
}

// What the load holds at most, whatever lies in the file after its end or
// in a line too long for any entry.
constexpr std::size_t kLoadMemoryBound = std::size_t{64} << 20;

// The process's high-water mark: a test that comes after one that peaked
// higher sees no growth (natively each test runs in a process of its own).
std::size_t PeakMemory() { return platform::testing::take_process_census().peak_memory_bytes; }

TEST(FileStreamTest, GarbageAfterTheInputCostsNoMemory) {
  // A zero ends the input: the gigabytes of zeros after it are never read,
  // and the index must not be sized for them.
  ScratchFolder scratch;
  const std::string path = scratch / "sparse.vdct";
  ScratchFolder::write_file(path, "\"$$$/a=b\"\n\"$$$/qarn/provisioning/Default=unterminated");
  // Extends the file to 3 GiB with zeros, the first of which ends the unterminated second entry.
  std::filesystem::resize_file(std::filesystem::u8path(path), std::uintmax_t{3} << 30);
  const std::size_t before = PeakMemory();
  // A mark of zero would mean nothing was measured, and the bound below would then hold for any
  // load.
  ASSERT_NE(before, 0u);
  const platform::Utf16Text wide = platform::utf8_to_utf16(path.c_str());
  varnel::ifstream in(wide.get());
  VexwordDictionary dictionary(true);
  dictionary.Load(&in);
  EXPECT_TRUE(dictionary.IsLoaded());
  EXPECT_EQ(dictionary.Count(), 2u);
  EXPECT_LT(PeakMemory() - before, kLoadMemoryBound);
}

// The overlong line makes the load report failure, yet the entries before and after it are kept.
TEST(FileStreamTest, ALineLongerThanAnyEntryIsPassedOverUnkept) {
  ScratchFolder scratch;
  const struct {
    const char* name;
    std::string head;
    std::string line_unit;
    std::string tail;
  } cases[] = {
      {"multibyte", "\"$$$/a=b\"\n", "x", "\n\"$$$/c=d\"\n"},
      {"UTF-16", "\xFF\xFE" + Utf16Le(u"\"$$$/a=b\"\n"), Utf16Le(u"x"),
       Utf16Le(u"\n\"$$$/c=d\"\n")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = scratch / "long.vdct";
    {
      std::ofstream out(std::filesystem::u8path(path), std::ios::binary);
      out << c.head;
      // Written in pieces of 1 MiB units: building the whole line in memory would raise the peak
      // before the load and hide the growth looked for.
      std::string piece;
      for (int i = 0; i < (1 << 20); ++i) piece += c.line_unit;
      for (int i = 0; i < 96; ++i) out << piece;  // 96 MiB units of one line
      out << c.tail;
    }
    // Read anew for each case, since the mark never falls. The line is 96 MiB long, or 192 MiB in
    // UTF-16, so a load that kept it would exceed the 64 MiB bound.
    const std::size_t before = PeakMemory();
    const platform::Utf16Text wide = platform::utf8_to_utf16(path.c_str());
    varnel::ifstream in(wide.get());
    VexwordDictionary dictionary(true);
    dictionary.Load(&in);
    EXPECT_FALSE(dictionary.IsLoaded());
    EXPECT_EQ(dictionary.Count(), 2u);  // the lines around it
    EXPECT_LT(PeakMemory() - before, kLoadMemoryBound);
  }
}

}  // namespace
}  // namespace varnel_private
