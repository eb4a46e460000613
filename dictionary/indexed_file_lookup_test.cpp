#include "dictionary/indexed_file_lookup.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "dictionary/binary_fixture_test_util.h"
#include "dictionary/binary_loader.h"
#include "dictionary/binary_writer.h"
#include "dictionary/dictionary_table.h"
#include "dictionary/key_index_forgery_test_util.h"
#include "platform/scratch_folder_test_util.h"

namespace varnel_private {
namespace {

std::vector<BinaryEntry> Entries(int count) {
  std::vector<BinaryEntry> entries;
  for (int i = 0; i < count; ++i) {
    BinaryEntry e{"/product/area" + std::to_string(i % 13) + "/" + std::to_string(i) + "/label",
                  u"Text \u00e9 " + std::u16string(static_cast<std::size_t>(i % 7), u'x'),
                  std::nullopt};
    if (i % 4 == 0) e.extra = u"note";
    entries.push_back(std::move(e));
  }
  return entries;
}

std::string Written(const std::vector<BinaryEntry>& entries, bool big, bool index,
                    const std::string& header = std::string()) {
  BinaryWriteOptions options;
  options.order = big ? ByteOrder::kBigEndian : ByteOrder::kLittleEndian;
  options.key_index = index;
  options.header_text = header;
  std::ostringstream out;
  EXPECT_TRUE(WriteBinaryDictionary(out, entries, options));
  return out.str();
}

// Counts what the view reads.
class CountingReader final : public OffsetReader {
 public:
  explicit CountingReader(const std::string& bytes) : memory_(bytes.data(), bytes.size()) {}
  std::uint64_t Size() const noexcept override { return memory_.Size(); }
  std::int64_t ReadAt(std::uint64_t offset, void* out, std::size_t count) noexcept override {
    read_ += count;
    return memory_.ReadAt(offset, out, count);
  }
  std::uint64_t read() const { return read_; }

 private:
  MemoryOffsetReader memory_;
  std::uint64_t read_ = 0;
};

std::optional<std::u16string> Look(const std::string& file, const std::string& key) {
  MemoryOffsetReader reader(file.data(), file.size());
  return LookupInIndexedFile(reader, reinterpret_cast<const unsigned char*>(key.data()),
                             static_cast<std::uint32_t>(key.size()));
}

// Every key of an indexed file, in either byte order, with or without a
// header text: the stored value, read from a small part of the file. Keys
// that are not there, and every key of a file without the index, give no
// answer.
TEST(IndexedFileLookupTest, FindsEveryKeyReadingLittle) {
  for (const int count : {1, 9, 300, 20000}) {
    const auto entries = Entries(count);
    for (const bool big : {false, true}) {
      const std::string label = std::to_string(count) + (big ? " big" : " little");
      const std::string indexed = Written(entries, big, true, count == 9 ? "odd header" : "");
      const std::string plain = Written(entries, big, false);
      std::uint64_t most = 0;
      for (std::size_t i = 0; i < entries.size(); i += 1 + entries.size() / 500) {
        CountingReader reader(indexed);
        const std::string& key = entries[i].key;
        const auto found =
            LookupInIndexedFile(reader, reinterpret_cast<const unsigned char*>(key.data()),
                                static_cast<std::uint32_t>(key.size()));
        ASSERT_TRUE(found.has_value()) << label << " " << key;
        EXPECT_EQ(*found, entries[i].value) << label << " " << key;
        most = std::max(most, reader.read());
        EXPECT_EQ(Look(plain, key), std::nullopt) << label << " " << key;
      }
      // The header, the records' sizes, one record's numbers, one run of
      // slots, one entry.
      EXPECT_LT(most, 4096 + indexed.size() / 16) << label;
      for (const std::string absent : {"/product/area1/1/labe", "/nope", "x"}) {
        EXPECT_EQ(Look(indexed, absent), std::nullopt) << label << " " << absent;
      }
    }
  }
}

// Trailers that pass every checksum but name the second of two entries of
// a key, or one no index record lists: the view gives the layout's text or
// no answer, never the forged one.
TEST(IndexedFileLookupTest, ForgedIndexGivesTheLayoutsTextOrNoAnswer) {
  using fixture::Forgery;
  const struct {
    Forgery how;
    std::optional<std::u16string> found;
  } cases[] = {
      // Both entries are in the index: the first listed wins, as in a load.
      {Forgery::kSecondOfTwo, u"Genuine text"},
      // The genuine entry is not in the index: the full load answers.
      {Forgery::kUnlisted, std::nullopt},
  };
  for (const auto& c : cases) {
    const std::string file = fixture::ForgedIndexFile("/qarn/k", u"Genuine text", u"Forged text",
                                                      c.how, {{"/qarn/other", u"o", std::nullopt}});
    EXPECT_EQ(Look(file, "/qarn/k"), c.found);
    EXPECT_EQ(Look(file, "/qarn/other"), std::u16string(u"o"));
  }
}

// Cut anywhere, or with any byte changed: no read outside the file, and any
// answer is the one a load of the same bytes gives (when it loads them).
TEST(IndexedFileLookupTest, DamagedFilesGiveNoAnswerOrTheLoadsAnswer) {
  const auto entries = Entries(9);
  const std::string file = Written(entries, false, true);
  for (std::size_t size = 0; size < file.size(); ++size) {
    for (const BinaryEntry& e : entries) {
      EXPECT_EQ(Look(file.substr(0, size), e.key), std::nullopt) << size << " " << e.key;
    }
  }
  for (std::size_t at = 0; at < file.size(); ++at) {
    for (const int flip : {0x01, 0x80}) {
      std::string damaged = file;
      damaged[at] = static_cast<char>(damaged[at] ^ flip);
      DictionaryTable table(true);
      std::istringstream in(damaged);
      const bool loads = LoadBinaryDictionary(in, table).ok();
      for (const BinaryEntry& e : entries) {
        const auto found = Look(damaged, e.key);
        if (!found || !loads) continue;
        const auto loaded = table.Lookup(e.key.data(), static_cast<std::uint32_t>(e.key.size()));
        ASSERT_TRUE(loaded.has_value()) << at << " " << e.key;
        EXPECT_EQ(*found, std::u16string(loaded->Data(), loaded->CharCount()))
            << at << " " << e.key;
      }
    }
  }
}

// From a file on disk through the platform's offset reads.
TEST(IndexedFileLookupTest, ReadsAFileAtOffsets) {
  const auto entries = Entries(300);
  platform::testing::ScratchFolder scratch;
  const std::string path = scratch / "indexed.vdct";
  platform::testing::ScratchFolder::write_file(path, Written(entries, true, true));
  const platform::Utf16Text wide = platform::utf8_to_utf16(path.c_str());
  platform::InputFile file(wide.get());
  ASSERT_TRUE(file.is_open());
  FileOffsetReader reader(file);
  for (const BinaryEntry& e : entries) {
    const auto found =
        LookupInIndexedFile(reader, reinterpret_cast<const unsigned char*>(e.key.data()),
                            static_cast<std::uint32_t>(e.key.size()));
    ASSERT_TRUE(found.has_value()) << e.key;
    EXPECT_EQ(*found, e.value);
  }
}

}  // namespace
}  // namespace varnel_private
