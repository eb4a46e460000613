/*
 * Builds small dictionary files in memory, feeds them through a stream into a DictionaryTable, and
 * judges the result by lookups, entry counts, the loaded flag and the returned LoadStatus. Broken
 * files come from changing a fixture field before Serialise or from cutting and patching the
 * finished bytes. Two stream buffers vary what the loader can learn about the size: one refuses to
 * seek, the other overstates its length. Expected texts are little-endian UTF-16 even for
 * big-endian files, the form the store is expected to hold. The tests share only constant entry
 * lists and build their own tables, so their order does not matter.
 */
#include "dictionary/binary_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "dictionary/binary_fixture_test_util.h"
#include "dictionary/kt_err_exception.h"

namespace varnel_private {
namespace {

using fixture::Utf16Le;

// Copies the found value out as a string, so a result can be kept and compared after the table
// changes. A missing key gives nullopt, which keeps it apart from a key whose value is empty. The
// key goes in with its length, so the empty key can be asked for too.
std::optional<std::u16string> Get(DictionaryTable& table, const std::string& key) {
  const auto v = table.Lookup(key.data(), static_cast<std::uint32_t>(key.size()));
  if (!v) return std::nullopt;
  return std::u16string(v->Data(), v->CharCount());
}

// Drops the returned status: tests that go through here judge a load by the table alone. Those
// that check the reason or offset call LoadBinaryDictionary themselves.
void Load(DictionaryTable& table, const std::string& file) {
  std::istringstream in(file);
  LoadBinaryDictionary(in, table);
}

// A stream that cannot seek, so the loader cannot learn the size up front.
class NoSeekBuf : public std::stringbuf {
 public:
  explicit NoSeekBuf(const std::string& s) : std::stringbuf(s) {}

 protected:
  // A position of -1 is how a stream buffer reports a failed seek, so tellg on a stream over this
  // buffer gives -1 instead of a size. Reading forward still works, as only the two seek functions
  // are replaced.
  pos_type seekoff(off_type, std::ios_base::seekdir, std::ios_base::openmode) override {
    return pos_type(off_type(-1));
  }
  pos_type seekpos(pos_type, std::ios_base::openmode) override { return pos_type(off_type(-1)); }
};

// Version-1 values are given as raw bytes, hence the explicit Utf16Le. The value of "abc" differs
// from the one in kV2, so a lookup of it shows which list was loaded.
const std::vector<fixture::V1Entry> kV1 = {
    {"hello", Utf16Le(u"Hello"), {}}, {"bye", Utf16Le(u"Bye"), {}}, {"abc", Utf16Le(u"ABC"), {}}};
// Offsets and sizes expected further down rest on these three entries: the keys take 5 + 3 + 3 =
// 11 bytes and the values 10 + 6 + 4 = 20 bytes. Only "bye", local number 1, has an extra text.
// The value of "abc" has units whose two bytes differ, so a wrong byte order would show.
const std::vector<fixture::V2Entry> kV2 = {
    {"hello", u"Hello", {}}, {"bye", u"Bye", u"extra"}, {"abc", u"\u00e9\u20ac", {}}};

struct FileCase {
  const char* name;
  std::string file;
  // True for the version-2 files, which turn the table to block mode even when it was made in node
  // mode. Version-1 files leave the mode as it was.
  bool expect_block_mode;
};

std::vector<FileCase> EveryVersion() {
  return {{"1.0", fixture::Version10(kV1), false},
          {"1.5", fixture::Version15(kV1), false},
          {"2.0", fixture::Version2(kV2, 0), true},
          {"2.7 little", fixture::Version2(kV2, 7, false), true},
          {"2.7 big", fixture::Version2(kV2, 7, true), true},
          {"2.127 big", fixture::Version2(kV2, 127, true), true}};
}

TEST(BinaryLoaderTest, EveryVersionAndByteOrderLoadsInBothModes) {
  for (const FileCase& c : EveryVersion()) {
    for (const bool block_mode : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (block_mode ? " block" : " node"));
      DictionaryTable table(block_mode);
      Load(table, c.file);
      EXPECT_TRUE(table.IsLoaded());
      // A node-mode table ends in block mode only after a version-2 file; a block-mode table stays
      // as it is for either version.
      EXPECT_EQ(table.IsBlockMode(), block_mode || c.expect_block_mode);
      EXPECT_EQ(table.EntryCount(), 3u);
      EXPECT_EQ(Get(table, "hello"), u"Hello");
      EXPECT_EQ(Get(table, "bye"), u"Bye");
      EXPECT_EQ(Get(table, "missing"), std::nullopt);
      if (c.expect_block_mode) {
        EXPECT_EQ(Get(table, "abc"), u"\u00e9\u20ac");
      }
    }
  }
}

TEST(BinaryLoaderTest, BigEndianExtraTextsAreSwapped) {
  DictionaryTable table(true);
  Load(table, fixture::Version2(kV2, 7, true));
  // The extra text is reached in two steps, from key to entry number with Find and from number to
  // bytes with EntryTexts. The null arguments skip the texts this test does not need.
  const EntryNumber n = table.Blocks().Find(reinterpret_cast<const unsigned char*>("bye"), 3);
  ByteView extra;
  ASSERT_TRUE(table.Blocks().EntryTexts(n, nullptr, nullptr, &extra));
  // Compares raw bytes, not units, so this holds only if the big-endian text was swapped to
  // little-endian on the way in.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(extra.data), extra.size), Utf16Le(u"extra"));
}

TEST(BinaryLoaderTest, EveryTruncationIsReportedAsNotLoaded) {
  for (const FileCase& c : EveryVersion()) {
    for (const bool seekable : {true, false}) {
      // Cuts run from the empty file to one byte short of the whole, so the test also demands that
      // the last byte of every version matters. A format with ignorable trailing bytes would fail
      // here.
      for (std::size_t cut = 0; cut < c.file.size(); ++cut) {
        SCOPED_TRACE(std::string(c.name) + " cut at " + std::to_string(cut));
        DictionaryTable table(true);
        const std::string part = c.file.substr(0, cut);
        if (seekable) {
          Load(table, part);
        } else {
          NoSeekBuf buf(part);
          std::istream in(&buf);
          LoadBinaryDictionary(in, table);
        }
        EXPECT_FALSE(table.IsLoaded());
        // Only a version-2 block is left out whole. Version-1 entries read before the cut stay in
        // the table, so no count can be expected for them.
        if (c.expect_block_mode) {
          EXPECT_EQ(table.EntryCount(), 0u);
        }
      }
    }
  }
}

TEST(BinaryLoaderTest, TruncatedVersion15KeepsWhatWasRead) {
  DictionaryTable table(false);
  const std::string file = fixture::Version15(kV1);
  // Two bytes are the last unit of the last value, "ABC". The two entries before it are complete
  // and stay, although the flag says the load failed.
  Load(table, file.substr(0, file.size() - 2));
  EXPECT_FALSE(table.IsLoaded());
  EXPECT_EQ(table.EntryCount(), 2u);
}

TEST(BinaryLoaderTest, UnknownVersionsLoadNothingAndStayLoaded) {
  // The pairs lie just outside the readable ranges as well as far from them: 1.1 falls between 1.0
  // and 1.5, and 2.200 is above the highest minor version, 127.
  for (const auto& [major, minor] :
       std::vector<std::pair<int, int>>{{3, 0}, {1, 1}, {2, 200}, {0, 0}}) {
    DictionaryTable table(true);
    // The 64 zero bytes after the header make sure that the refusal comes from the version and not
    // from the stream ending early, which would clear the flag.
    Load(table,
         fixture::Header(static_cast<std::uint32_t>(major), static_cast<std::uint32_t>(minor)) +
             std::string(64, '\0'));
    EXPECT_TRUE(table.IsLoaded()) << major << "." << minor;
    EXPECT_EQ(table.EntryCount(), 0u);
  }
}

TEST(BinaryLoaderTest, HeaderTextIsKept) {
  auto f = fixture::Version2Fields(kV2);
  f.header_text = "made by hand";
  DictionaryTable table(true);
  Load(table, fixture::Serialise(f));
  ASSERT_NE(table.HeaderText(), nullptr);
  EXPECT_STREQ(table.HeaderText(), "made by hand");
}

TEST(BinaryLoaderTest, StandAloneBlockOverExistingKeys) {
  DictionaryTable table(true);
  table.AddEntry("bye", 3, u"old", 3);
  table.AddEntry("own", 3, u"mine", 4);
  // The block keeps the fixture's default base, yet it loads over a store that already has two
  // entries. "bye" is in both, so the count becomes 2 + 3 - 1 = 4, and the shared key takes the
  // file's value while "own" is untouched.
  Load(table, fixture::Version2(kV2));
  EXPECT_TRUE(table.IsLoaded());
  EXPECT_EQ(table.EntryCount(), 4u);
  EXPECT_EQ(Get(table, "bye"), u"Bye");
  EXPECT_EQ(Get(table, "own"), u"mine");
  EXPECT_EQ(Get(table, "hello"), u"Hello");
  // Keys added afterwards are numbered after the loaded block.
  table.AddEntry("later", 5, u"L", 1);
  EXPECT_EQ(Get(table, "later"), u"L");
  EXPECT_EQ(table.EntryCount(), 5u);
}

TEST(BinaryLoaderTest, BlockOfOnlyDuplicatesIsDroppedButValuesTaken) {
  DictionaryTable table(true);
  table.AddEntry("hello", 5, u"old", 3);
  // The block's single key is already in the store, so it brings no entry of its own. The store
  // keeps the one block it had, and the existing entry takes over the value.
  Load(table, fixture::Version2({{"hello", u"new", {}}}));
  EXPECT_TRUE(table.IsLoaded());
  EXPECT_EQ(table.Blocks().BlockCount(), 1u);
  EXPECT_EQ(Get(table, "hello"), u"new");
}

TEST(BinaryLoaderTest, BaseRule) {
  {
    DictionaryTable table(true);
    table.AddEntry("a", 1, u"A", 1);
    auto f = fixture::Version2Fields(kV2);
    f.base = 1;  // continues the store: appended
    // One entry is in the store, so a base of 1 says that the block's numbers follow on directly.
    // The count is then 1 + 3 = 4.
    Load(table, fixture::Serialise(f));
    EXPECT_TRUE(table.IsLoaded());
    EXPECT_EQ(table.EntryCount(), 4u);
  }
  {
    DictionaryTable table(false);
    table.AddEntry("a", 1, u"A", 1);  // node mode: the block store is empty
    // Puts one entry straight into the block store while the table stays in node mode. The base is
    // checked against that store, so 5 does not match its single entry and the file is refused.
    table.Blocks().Add(reinterpret_cast<const unsigned char*>("b"), 1, nullptr, 0);
    auto f = fixture::Version2Fields(kV2);
    f.base = 5;
    Load(table, fixture::Serialise(f));
    EXPECT_FALSE(table.IsLoaded());
    EXPECT_FALSE(table.IsBlockMode());  // store version left as it was
    // The refused block must leave the store as it was: the entry added directly is still the only
    // live one.
    EXPECT_EQ(table.Blocks().LiveCount(), 1u);
  }
}

TEST(BinaryLoaderTest, EmptyLiveBlockStillSwitchesToBlockMode) {
  DictionaryTable table(false);
  // An entry with an empty key is not counted, but the file itself is well formed. The load
  // therefore succeeds and the mode changes as for any other version-2 file, even though nothing
  // can be looked up.
  Load(table, fixture::Version2({{"", u"dead", {}}}));
  EXPECT_TRUE(table.IsLoaded());
  EXPECT_TRUE(table.IsBlockMode());
  EXPECT_EQ(table.EntryCount(), 0u);
}

TEST(BinaryLoaderTest, Version1MultibyteValuesAreConverted) {
  DictionaryTable table(false);
  // The bytes C3 A9 are the UTF-8 form of U+00E9, so two input bytes must come back as a single
  // UTF-16 unit. Without the conversion the lookup would give something else.
  Load(table, fixture::Version10({{"k", "\xC3\xA9", {}}}, 1));
  EXPECT_EQ(Get(table, "k"), u"\u00e9");
}

TEST(BinaryLoaderTest, Version10WithOnlyTheEndRecordSucceeds) {
  DictionaryTable table(false);
  // The end record is what makes the file complete. The same header with nothing after it counts
  // as truncated, which the truncation test covers when it cuts right after the header.
  Load(table, fixture::Header(1, 0) + fixture::Bytes().U16(1).U16(0).U32(0).str());
  EXPECT_TRUE(table.IsLoaded());
  EXPECT_EQ(table.EntryCount(), 0u);
}

TEST(BinaryLoaderTest, LaterVersion1FileShadowsEarlierOne) {
  for (const bool block_mode : {false, true}) {
    DictionaryTable table(block_mode);
    Load(table, fixture::Version15({{"k", Utf16Le(u"first"), {}}}));
    // Checks two rules at once. Across files the later one wins, so "second" hides "first"; within
    // a file the entry listed first wins, so "third" stays hidden. Both rules must hold in node
    // mode and in block mode.
    Load(table, fixture::Version10({{"k", Utf16Le(u"second"), {}}, {"k", Utf16Le(u"third"), {}}}));
    EXPECT_EQ(Get(table, "k"), u"second") << block_mode;
  }
}

TEST(BinaryLoaderTest, HostileFilesAreRefusedWhole) {
  using Tamper = std::function<void(fixture::V2Fields&)>;
  // Each case breaks one limit. With an 11-byte key pool, moving "hello" to offset 11 makes it end
  // at 16; lengthening the last value by 2 makes it end at 22 of 20 bytes. A count of 0x40000000
  // is chosen to be awkward for 32-bit arithmetic: times 4 bytes it is 2^32, which wraps to zero.
  const std::vector<std::pair<const char*, Tamper>> cases = {
      {"key offset past pool", [](auto& f) { f.key_offsets[0] = f.key_pool_size; }},
      {"value length past pool", [](auto& f) { f.value_lengths[2] += 2; }},
      {"extra offset past pool", [](auto& f) { f.extra_offsets[0] = 0xFFFFFFF0u; }},
      {"bucket 1021", [](auto& f) { f.buckets[0] = 1021; }},
      {"local number = count", [](auto& f) { f.record_entries[0] = f.count; }},
      {"huge count", [](auto& f) { f.count = 0x40000000; }},
      {"huge pool", [](auto& f) { f.value_pool_size = 0xFFFFFFFFu; }},
      {"huge records", [](auto& f) { f.record_sizes[0] = 0xFFFFFFFFu; }},
      {"huge header",
       [](auto& f) {
         f.header_text.clear();
         // The table holds one entry when the file is loaded, so a block that claims to start at
         // number 0xFFFFFF does not continue it and is refused.
         f.base = 0xFFFFFF;
       }},
  };
  for (const auto& [name, tamper] : cases) {
    SCOPED_TRACE(name);
    DictionaryTable table(true);
    // An entry from before the load shows that a refusal leaves the existing contents alone: the
    // count stays 1 and the value can still be read.
    table.AddEntry("own", 3, u"mine", 4);
    auto f = fixture::Version2Fields(kV2);
    tamper(f);
    Load(table, fixture::Serialise(f));
    EXPECT_FALSE(table.IsLoaded());
    EXPECT_EQ(table.EntryCount(), 1u);
    EXPECT_EQ(Get(table, "hello"), std::nullopt);
    EXPECT_EQ(Get(table, "own"), u"mine");
  }
}

// Returns the fields and not the finished bytes, so that a caller can change further fields before
// serialising.
fixture::V2Fields KeylessFields(bool big) {
  auto f = fixture::Version2Fields(kV2);
  f.keys_flag = 'N';
  f.big = big;
  return f;
}

// Every entry of the store read back through each accessor, so that the
// sanitizers see every array the loaded blocks hold.
void ReadEveryEntry(const DictionaryTable& table) {
  const FastArray& store = table.Blocks();
  // Runs over Total and not LiveCount, because entry numbers include those no longer in use;
  // EntryTexts returns false for such numbers and they are skipped.
  for (EntryNumber n = 0; n < store.Total(); ++n) {
    ByteView key, value, extra;
    if (!store.EntryTexts(n, &key, &value, &extra)) continue;
    (void)store.Value(n);
    unsigned char buffer[16];
    (void)store.KeyText(n, buffer, sizeof buffer, nullptr);
  }
}

// A block may leave its keys out: its entries load and count, but no key
// finds them, and they leave the store's own entries alone.
TEST(BinaryLoaderTest, BlocksWithoutKeysLoadButNoKeyFindsThem) {
  for (const bool big : {false, true}) {
    SCOPED_TRACE(big ? "big" : "little");
    DictionaryTable table(true);
    table.AddEntry("own", 3, u"mine", 4);
    Load(table, fixture::Serialise(KeylessFields(big)));
    ASSERT_TRUE(table.IsLoaded());
    // Entries without keys still count as entries, so the total is 1 + 3 = 4 although only "own"
    // can be found by key.
    EXPECT_EQ(table.EntryCount(), 1u + kV2.size());
    EXPECT_EQ(Get(table, "own"), u"mine");
    for (const auto& entry : kV2) EXPECT_EQ(Get(table, entry.key), std::nullopt) << entry.key;
    // An entry without a key is not the same as an entry with the empty key, so this lookup must
    // not hit one.
    EXPECT_EQ(Get(table, ""), std::nullopt);
    // The key view starts out pointing at "x", so the null check below proves that EntryTexts
    // resets it and does not merely leave it alone. The value comes from number 1, the block's
    // first entry, as "own" holds number 0.
    ByteView key{reinterpret_cast<const unsigned char*>("x"), 1}, value;
    ASSERT_TRUE(table.Blocks().EntryTexts(1, &key, &value, nullptr));
    EXPECT_EQ(key.data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(value.data), value.size),
              Utf16Le(kV2[0].value));
    ReadEveryEntry(table);
  }
}

// Every cut of a keyless file, and every count and size field set to the
// values that break readers, in both byte orders: refused or loaded, never
// a read outside what was stored (the sanitizers watch).
TEST(BinaryLoaderTest, KeylessBlockFieldSweep) {
  using Field = std::uint32_t fixture::V2Fields::*;
  // Pointers to members let one loop set each field in turn on a fresh copy of the fields, so only
  // one number is wrong at a time.
  const Field fields[] = {&fixture::V2Fields::base,
                          &fixture::V2Fields::count,
                          &fixture::V2Fields::live,
                          &fixture::V2Fields::record_count,
                          &fixture::V2Fields::value_pool_size,
                          &fixture::V2Fields::extra_count,
                          &fixture::V2Fields::extra_pool_size};
  for (const bool big : {false, true}) {
    const std::string whole = fixture::Serialise(KeylessFields(big));
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
      DictionaryTable table(true);
      Load(table, whole.substr(0, cut));
      ReadEveryEntry(table);
    }
    const auto size = static_cast<std::uint32_t>(whole.size());
    for (const Field field : fields) {
      // The values cover nothing, one, the 16-bit and 32-bit limits, and one more than the whole
      // file's size in bytes.
      for (const std::uint32_t v : {0u, 1u, 0xFFFFu, 0xFFFFFFFFu, size + 1}) {
        auto f = KeylessFields(big);
        f.*field = v;
        DictionaryTable table(true);
        Load(table, fixture::Serialise(f));
        ReadEveryEntry(table);
        // The loaded flag is not checked, because some of the values can leave the file valid: an
        // extra count of 1, for example, is what kV2 has anyway. What must hold in either case is
        // that no key finds a keyless entry.
        for (const auto& entry : kV2) EXPECT_EQ(Get(table, entry.key), std::nullopt);
      }
    }
  }
}

// Enough entries that every array is read in several chunks (u32 arrays cross
// a boundary every 16384 values, u16 arrays every 32768), in both byte orders
// and with or without a size known up front; and enough for the index to take
// them in one sorted batch. "dup" is listed twice: the first listed wins.
TEST(BinaryLoaderTest, LargeBlocksLoadWhole) {
  // 40000 values cross the 32-bit chunk boundaries at 16384 and 32768 and the 16-bit boundary at
  // 32768, and the last chunk is only partly filled.
  constexpr std::uint32_t kCount = 40000;
  std::vector<fixture::V2Entry> entries;
  for (std::uint32_t i = 0; i < kCount; ++i) {
    const std::string n = std::to_string(i);
    // Value and extra text both contain the entry's number and a non-ASCII unit at opposite ends,
    // so a text taken from a neighbour, or left unswapped, cannot match by accident.
    entries.push_back({"key" + n, u"\u00e9" + std::u16string(n.begin(), n.end()),
                       std::u16string(n.begin(), n.end()) + u"\u20ac"});
  }
  // The two entries share a key but keep their own values, which is how the test can tell which of
  // them a lookup found.
  entries[5].key = "dup";
  entries[30000].key = "dup";
  // Swaps the two entry numbers in the index list if they stand in the wrong order. Both stand for
  // the same key, so the swap changes nothing but which is met first. This lets entry 30000 win
  // over entry 5, showing that the list order decides and not the entry number.
  auto listed_first = [](fixture::V2Fields& f, std::uint32_t first, std::uint32_t second) {
    auto& e = f.record_entries;
    const auto a = std::find(e.begin(), e.end(), first);
    const auto b = std::find(e.begin(), e.end(), second);
    if (a > b) std::iter_swap(a, b);
  };
  // Takes the entries on both sides of each chunk boundary, plus the first and the last. Entries 5
  // and 30000 are left out, as their keys were replaced by "dup".
  const std::uint32_t probes[] = {0, 16383, 16384, 32767, 32768, kCount - 1};
  for (const bool big : {false, true}) {
    for (const bool seekable : {true, false}) {
      for (const std::uint32_t first : {5u, 30000u}) {
        SCOPED_TRACE(std::string(big ? "big" : "little") + (seekable ? " seekable" : " no seek") +
                     " first " + std::to_string(first));
        auto f = fixture::Version2Fields(entries);
        f.big = big;
        listed_first(f, first, first == 5 ? 30000 : 5);
        const std::string file = fixture::Serialise(f);
        DictionaryTable table(true);
        if (seekable) {
          Load(table, file);
        } else {
          NoSeekBuf buf(file);
          std::istream in(&buf);
          LoadBinaryDictionary(in, table);
        }
        ASSERT_TRUE(table.IsLoaded());
        // Both "dup" entries are counted, although only one can be found. This differs from a key
        // that was in the store before the load, which is not counted again.
        EXPECT_EQ(table.EntryCount(), kCount);
        EXPECT_EQ(Get(table, "dup"), entries[first].value);
        for (const std::uint32_t i : probes) {
          const std::string key = "key" + std::to_string(i);
          EXPECT_EQ(Get(table, key), entries[i].value) << key;
          ByteView extra;
          const EntryNumber number =
              table.Blocks().Find(reinterpret_cast<const unsigned char*>(key.data()),
                                  static_cast<std::uint32_t>(key.size()));
          ASSERT_TRUE(table.Blocks().EntryTexts(number, nullptr, nullptr, &extra)) << key;
          EXPECT_EQ(std::string(reinterpret_cast<const char*>(extra.data), extra.size),
                    Utf16Le(*entries[i].extra))
              << key;
        }
      }
    }
  }
}

// Counts far beyond the file, on a stream that cannot tell its size: the
// arrays grow only with what is actually read, so the load fails at the end
// of the stream instead of allocating for the count.
TEST(BinaryLoaderTest, HostileCountsWithoutAKnownSize) {
  using Tamper = std::function<void(fixture::V2Fields&)>;
  // 0x3FFFFFF0 four-byte values come to 0xFFFFFFC0 bytes, just under 4 GiB. The product does not
  // wrap in 32 bits, so the size is truly huge and a reader that reserved it up front would ask
  // for almost all of it.
  const std::vector<std::pair<const char*, Tamper>> cases = {
      {"count", [](auto& f) { f.count = 0x3FFFFFF0u; }},
      {"records", [](auto& f) { f.record_count = 0x3FFFFFF0u; }},
      {"record size", [](auto& f) { f.record_sizes[0] = 0xFFFFFFF0u; }},
      {"extra count", [](auto& f) { f.extra_count = 0x3FFFFFF0u; }},
  };
  for (const bool big : {false, true}) {
    for (const auto& [name, tamper] : cases) {
      SCOPED_TRACE(std::string(name) + (big ? " big" : " little"));
      auto f = fixture::Version2Fields(kV2);
      f.big = big;
      tamper(f);
      NoSeekBuf buf(fixture::Serialise(f));
      std::istream in(&buf);
      DictionaryTable table(true);
      LoadBinaryDictionary(in, table);
      EXPECT_FALSE(table.IsLoaded());
      EXPECT_EQ(table.EntryCount(), 0u);
    }
  }
}

TEST(BinaryLoaderTest, HostileVersion1FilesAreRefused) {
  const auto bad_bucket = fixture::Version10({{"k", Utf16Le(u"v"), 1021u}});
  auto odd = fixture::Version15Fields(kV1);
  // An odd record end is refused because version 1.5 ends must be even.
  odd.ends[0] = 1;
  auto decreasing = fixture::Version15Fields(kV1);
  // All three ends are even, so the check for odd ends passes and only the step back from 4 to 2
  // can cause the refusal.
  decreasing.ends = {4, 2, 6};
  auto bucket15 = fixture::Version15Fields(kV1);
  bucket15.buckets[1] = 5000;
  auto huge = fixture::Version15Fields(kV1);
  huge.lengths[0] = 0x7FFFFFFF;
  // The file stops right after its count. The arrays for 0x40000000 entries are absent, and at 4
  // bytes a value their size would wrap to zero in 32 bits, so a size worked out that way would
  // look as if it fitted.
  const std::string huge_count = fixture::Header(1, 5) + fixture::Bytes().U32(0x40000000).str();
  for (const std::string& file :
       {bad_bucket, fixture::Serialise(odd), fixture::Serialise(decreasing),
        fixture::Serialise(bucket15), fixture::Serialise(huge), huge_count}) {
    DictionaryTable table(false);
    Load(table, file);
    // Only the flag is checked: a version-1 load may keep entries it read before the damage.
    EXPECT_FALSE(table.IsLoaded());
  }
}

}  // namespace
}  // namespace varnel_private

namespace varnel_private {
namespace {

// A refusal names what broke and where; the loaded flag follows the kind.
TEST(BinaryLoaderTest, RefusalsGiveReasonAndOffset) {
  using Tamper = std::function<std::string(fixture::V2Fields&)>;
  // The cases here return finished bytes, not changed fields, so that a case can also cut or patch
  // the file after it has been serialised.
  const auto serialise = [](fixture::V2Fields& f) { return fixture::Serialise(f); };
  // kV2 at version 2.7, little-endian, no header text: key offsets at 54,
  // value offsets at 72, key pool at 90, value pool at 101, buckets at 121.
  struct Case {
    const char* name;
    Tamper make;
    LoadStatus::Code code;
    const char* reason;
    // Zero means that the offset is not compared, which is used where the case does not state one.
    std::uint64_t offset;
  };
  // The offsets follow from three entries at 4 + 2 bytes each per table: 54 + 18 = 72 and 72 + 18
  // = 90, then 11 key bytes to 101 and 20 value bytes to 121. A bad text is reported at its own
  // offset field, so value 2 gives 72 + 2 * 4 = 80. A pool that does not fit is reported at its
  // start, so a cut at 95 gives 90 and not 95.
  const std::vector<Case> cases = {
      {"key offset past pool",
       [&](auto& f) {
         f.key_offsets[0] = f.key_pool_size;
         return serialise(f);
       },
       LoadStatus::Code::kCorruption, "key 0 ends beyond its pool", 54},
      {"value length past pool",
       [&](auto& f) {
         f.value_lengths[2] += 2;
         return serialise(f);
       },
       LoadStatus::Code::kCorruption, "value 2 ends beyond its pool", 80},
      {"bucket 1021",
       [&](auto& f) {
         f.buckets[0] = 1021;
         return serialise(f);
       },
       LoadStatus::Code::kCorruption, "bucket number 1021 out of range", 121},
      {"huge value pool",
       [&](auto& f) {
         f.value_pool_size = 0xFFFFFFFFu;
         return serialise(f);
       },
       LoadStatus::Code::kCorruption, "value pool ends beyond the file", 101},
      {"cut inside the key pool", [&](auto& f) { return serialise(f).substr(0, 95); },
       LoadStatus::Code::kCorruption, "key pool ends beyond the file", 90},
      {"local number = count",
       [&](auto& f) {
         // Local numbers run from 0 to count - 1, so the count itself, 3, is the smallest one that
         // is out of range.
         f.record_entries[0] = f.count;
         return serialise(f);
       },
       LoadStatus::Code::kCorruption, "index entry 3 beyond the block's 3 entries", 0},
      {"cut inside the signature", [&](auto& f) { return serialise(f).substr(0, 10); },
       LoadStatus::Code::kCorruption, "signature ends beyond the file", 0},
      {"version 3.0",
       [&](auto& f) {
         std::string file = serialise(f);
         // Patches the two version bytes in the finished file, so everything after them is still a
         // valid 2.7 file and only the version can be the cause.
         file[kBinaryVersionOffset] = 3;
         file[kBinaryVersionOffset + 1] = 0;
         return file;
       },
       LoadStatus::Code::kNotSupported, "unknown version 3.0", kBinaryVersionOffset},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = fixture::Version2Fields(kV2);
    std::istringstream in(c.make(f));
    DictionaryTable table(true);
    const LoadStatus status = LoadBinaryDictionary(in, table);
    EXPECT_EQ(status.code(), c.code);
    EXPECT_EQ(status.reason(), c.reason);
    if (c.offset != 0) {
      EXPECT_EQ(status.offset(), c.offset);
    }
    // The flag follows the kind of refusal: corruption clears it, while an unknown version leaves
    // it set.
    EXPECT_EQ(table.IsLoaded(), !status.IsCorruption());
    EXPECT_EQ(table.EntryCount(), 0u);
  }
  std::istringstream good(fixture::Version2(kV2));
  DictionaryTable table(true);
  EXPECT_TRUE(LoadBinaryDictionary(good, table).ok());
}

// Extra texts are found by binary search over their owners: owners out of
// order, repeated or past the count would leave texts no entry reaches.
TEST(BinaryLoaderTest, ExtraOwnersMustAscendWithinTheCount) {
  // Each entry has an extra text of three units, so all three owners matter and the extra pool is
  // 18 bytes.
  const std::vector<fixture::V2Entry> entries = {
      {"a", u"A", u"one"}, {"b", u"B", u"two"}, {"c", u"C", u"six"}};
  struct Case {
    std::vector<std::uint32_t> owners;
    const char* reason;  // null: loads
    // Position in the owner list of the entry that is refused, from which the expected offset is
    // worked out.
    std::uint32_t owner_index;
  };
  const Case cases[] = {
      {{0, 1, 2}, nullptr, 0},
      {{0, 2, 1}, "extra owner 1 does not ascend from 2", 2},
      {{1, 0, 2}, "extra owner 0 does not ascend from 1", 1},
      {{0, 1, 1}, "extra owner 1 does not ascend from 1", 2},
      {{0, 1, 3}, "extra owner 3 beyond the block's 3 entries", 2},
      {{7, 8, 9}, "extra owner 7 beyond the block's 3 entries", 0},
  };
  for (const bool big : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.owners[0] << c.owners[1] << c.owners[2] << big);
      auto f = fixture::Version2Fields(entries);
      f.big = big;
      f.extra_owners = c.owners;
      const std::string file = fixture::Serialise(f);
      // The owners follow the extra count and pool size; offsets, lengths
      // (4 + 2 bytes each) and the pool come after them.
      const std::uint64_t owners_at = file.size() - f.extra_pool_size - 10 * 3;
      std::istringstream in(file);
      DictionaryTable table(true);
      const LoadStatus status = LoadBinaryDictionary(in, table);
      if (c.reason == nullptr) {
        EXPECT_TRUE(status.ok()) << status.ToString();
        ByteView extra;
        // The table was empty, so local number 2 is also the entry's number in the store. Its
        // extra text can only be found if the search reaches the last owner.
        ASSERT_TRUE(table.Blocks().EntryTexts(2, nullptr, nullptr, &extra));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(extra.data), extra.size),
                  Utf16Le(u"six"));
        continue;
      }
      EXPECT_TRUE(status.IsCorruption());
      EXPECT_EQ(status.reason(), c.reason);
      // Owners are 4 bytes wide, so for {0, 1, 3} the refused owner at index 2 is expected 8 bytes
      // into the list.
      EXPECT_EQ(status.offset(), owners_at + 4 * c.owner_index);
      EXPECT_FALSE(table.IsLoaded());
      EXPECT_EQ(table.EntryCount(), 0u);
    }
  }
}

TEST(BinaryLoaderTest, BaseMismatchIsReported) {
  DictionaryTable table(true);
  table.AddEntry("own", 3, u"mine", 4);
  auto f = fixture::Version2Fields(kV2);
  f.base = 7;
  std::istringstream in(fixture::Serialise(f));
  const LoadStatus status = LoadBinaryDictionary(in, table);
  EXPECT_EQ(status.reason(), "block base 7 does not continue the store's 1 entries");
  // The offset is that of the base field itself, not of the block's data.
  EXPECT_EQ(status.offset(), 29u);
  EXPECT_FALSE(table.IsLoaded());
}

TEST(BinaryLoaderTest, Version1RefusalsGiveReasons) {
  auto odd = fixture::Version15Fields(kV1);
  odd.ends[0] = 1;
  const std::vector<std::pair<std::string, std::string>> cases = {
      {fixture::Version10({{"k", Utf16Le(u"v"), 1021u}}), "bucket number 1021 out of range"},
      {fixture::Serialise(odd), "record end 1 is odd"},
      {fixture::Version15(kV1).substr(0, fixture::Version15(kV1).size() - 1),
       "value ends beyond the file"},
  };
  for (const auto& [file, reason] : cases) {
    SCOPED_TRACE(reason);
    std::istringstream in(file);
    DictionaryTable table(false);
    const LoadStatus status = LoadBinaryDictionary(in, table);
    EXPECT_TRUE(status.IsCorruption());
    EXPECT_EQ(status.reason(), reason);
    // Only a bound is checked, as the damaged place differs with each file: the offset must name a
    // byte the file really has, even when the file was cut short.
    EXPECT_LT(status.offset(), file.size());
  }
}

// A stream that claims to be `claimed` bytes long but holds fewer, as a file
// that shrinks while it is read.
class ClaimsMoreBuf : public std::stringbuf {
 public:
  ClaimsMoreBuf(const std::string& s, std::streamoff claimed)
      : std::stringbuf(s), claimed_(claimed) {}

 protected:
  // Seeking to the end reports the claimed length without moving the real read position. Asking
  // for the current position afterwards must agree with it, because tellg is a seek by 0 from the
  // current position; with 150 claimed, both calls give 150. Before such a seek, calls go to the
  // real buffer.
  pos_type seekoff(off_type off, std::ios_base::seekdir dir,
                   std::ios_base::openmode which) override {
    if (dir == std::ios_base::end) {
      at_claimed_end_ = true;
      return pos_type(claimed_ + off);
    }
    if (dir == std::ios_base::cur && at_claimed_end_) return pos_type(claimed_ + off);
    return std::stringbuf::seekoff(off, dir, which);
  }
  // An absolute seek ends the pretence, so a caller that measured the size and went back to the
  // start reads the real bytes and runs out of them early.
  pos_type seekpos(pos_type at, std::ios_base::openmode which) override {
    at_claimed_end_ = false;
    return std::stringbuf::seekpos(at, which);
  }

 private:
  std::streamoff claimed_;
  bool at_claimed_end_ = false;
};

// The arrays and pools of a block are read in one go when the size is known
// and field by field when it is not; a cut anywhere is refused alike either
// way, and alike when the stream holds less than it said.
TEST(BinaryLoaderTest, EveryCutGivesTheSameRefusalWhateverTheStreamKnowsOfItsSize) {
  for (const bool big : {false, true}) {
    for (const char keys_flag : {'Y', 'N'}) {
      auto f = fixture::Version2Fields(kV2);
      f.big = big;
      f.keys_flag = keys_flag;
      const std::string file = fixture::Serialise(f);
      for (std::size_t cut = 0; cut < file.size(); ++cut) {
        SCOPED_TRACE(std::string(big ? "big" : "little") + " keys " + keys_flag + " cut at " +
                     std::to_string(cut));
        const std::string part = file.substr(0, cut);
        DictionaryTable known(true);
        std::istringstream seekable(part);
        const LoadStatus expected = LoadBinaryDictionary(seekable, known);
        // The result from an honest, seekable stream is the reference for the other two. It must
        // be a refusal itself, or the comparisons below would agree on nothing useful.
        ASSERT_TRUE(expected.IsCorruption());

        NoSeekBuf no_seek(part);
        // Claims the length of the uncut file, so checks against the size pass and the shortage
        // shows only when the bytes are read.
        ClaimsMoreBuf claims_more(part, static_cast<std::streamoff>(file.size()));
        for (std::stringbuf* buf :
             {static_cast<std::stringbuf*>(&no_seek), static_cast<std::stringbuf*>(&claims_more)}) {
          std::istream in(buf);
          DictionaryTable table(true);
          const LoadStatus status = LoadBinaryDictionary(in, table);
          EXPECT_EQ(status.code(), expected.code());
          EXPECT_EQ(status.reason(), expected.reason());
          // Equal offsets mean that the report cannot depend on how far a read got, which differs
          // between reading in one go and reading field by field.
          EXPECT_EQ(status.offset(), expected.offset());
          EXPECT_FALSE(table.IsLoaded());
          EXPECT_EQ(table.EntryCount(), 0u);
        }
      }
    }
  }
}

// Uses the view's size and does not stop at a zero byte, which matters because every second byte
// of ASCII text in UTF-16 is zero.
std::string TextOf(const ByteView& view) {
  return std::string(reinterpret_cast<const char*>(view.data), view.size);
}

// The layout lets two entries' offsets share pool bytes. Replacing one of
// them, by any way into the engine, leaves the other's text as it was; texts
// with bytes of their own are still written over in place.
TEST(BinaryLoaderTest, ReplacingATextNeverChangesOneThatSharesItsBytes) {
  // The dashes of "b" are placeholders: its offsets are redirected to a's bytes below, and its own
  // pool bytes are then used by no entry. "c" shares nothing and serves as a control.
  const std::vector<fixture::V2Entry> entries = {
      {"a", u"same", u"note"}, {"b", u"----", u"----"}, {"c", u"own", {}}};
  using Replace = std::function<void(DictionaryTable&, const std::u16string&)>;
  const std::vector<std::pair<const char*, Replace>> ways = {
      {"AddEntry",
       [](DictionaryTable& table, const std::u16string& v) {
         ASSERT_TRUE(table.AddEntry("a", 1, v.data(), static_cast<std::uint32_t>(v.size())));
       }},
      {"a second Load",
       [](DictionaryTable& table, const std::u16string& v) {
         std::istringstream later(fixture::Version2({{"a", v, {}}}));
         ASSERT_TRUE(LoadBinaryDictionary(later, table).ok());
       }},
  };
  const auto extra_of = [](DictionaryTable& table, const char* key) {
    ByteView extra;
    FastArray& store = table.Blocks();
    store.EntryTexts(store.Find(reinterpret_cast<const unsigned char*>(key), 1), nullptr, nullptr,
                     &extra);
    return TextOf(extra);
  };
  // b's value is all of a's, or a's last three units.
  for (const std::uint32_t shift : {0u, 2u}) {
    for (const auto& [way, replace] : ways) {
      // Both replacements would fit over the old text, so the length alone gives no reason to
      // store them elsewhere. Written in place, "xy" would turn "same" into "xyme", and "b" would
      // read "xyme" with shift 0 or "yme" with shift 2.
      for (const std::u16string& value : {std::u16string(u"diff"), std::u16string(u"xy")}) {
        SCOPED_TRACE(std::string(way) + " shift " + std::to_string(shift) + " length " +
                     std::to_string(value.size()));
        auto f = fixture::Version2Fields(entries);
        f.value_offsets[1] = f.value_offsets[0] + shift;
        // The shift is in bytes and moves the start of b's value by one unit; shortening the
        // length by as much makes both values end at the same byte.
        f.value_lengths[1] = f.value_lengths[0] - shift;
        f.extra_offsets[1] = f.extra_offsets[0];
        DictionaryTable table(true);
        std::istringstream in(fixture::Serialise(f));
        ASSERT_TRUE(LoadBinaryDictionary(in, table).ok());
        const std::u16string b = shift == 0 ? u"same" : u"ame";
        ASSERT_EQ(Get(table, "b"), b);
        replace(table, value);
        EXPECT_EQ(Get(table, "a"), value);
        EXPECT_EQ(Get(table, "b"), b);
        EXPECT_EQ(Get(table, "c"), u"own");
        // The extra texts share bytes too: a's is replaced through the store.
        const std::string extra = Utf16Le(u"memo");
        const std::string a_value = Utf16Le(value);
        // Adds the key again with the value it already has, so the extra text is what changes.
        // "memo" is as long as "note" and would fit over it, which would change b's text as well.
        table.Blocks().Add(reinterpret_cast<const unsigned char*>("a"), 1,
                           reinterpret_cast<const unsigned char*>(a_value.data()),
                           static_cast<std::uint32_t>(a_value.size()),
                           reinterpret_cast<const unsigned char*>(extra.data()),
                           static_cast<std::uint32_t>(extra.size()));
        EXPECT_EQ(extra_of(table, "a"), extra);
        EXPECT_EQ(extra_of(table, "b"), Utf16Le(u"note"));
      }
    }
  }
  // Without shared bytes a shorter text still goes where the old one was.
  DictionaryTable table(true);
  std::istringstream in(fixture::Version2(entries));
  ASSERT_TRUE(LoadBinaryDictionary(in, table).ok());
  FastArray& store = table.Blocks();
  ByteView before;
  ByteView after;
  ASSERT_TRUE(store.EntryTexts(0, nullptr, &before, nullptr));
  ASSERT_TRUE(table.AddEntry("a", 1, u"xy", 2));
  ASSERT_TRUE(store.EntryTexts(0, nullptr, &after, nullptr));
  // Equal addresses show that the four bytes of "xy" went into the start of the eight that held
  // "same". Looking at the text alone could not tell this from a new buffer.
  EXPECT_EQ(after.data, before.data);
  EXPECT_EQ(Get(table, "a"), u"xy");
  EXPECT_EQ(Get(table, "b"), u"----");
}

// A loaded block views its arrays where the file put them: the header text's
// length and the entry count move the 32-bit arrays to every alignment. The
// block's texts are changed in place (shorter) or moved out (longer), and a
// later file and later additions work on top of it.
TEST(BinaryLoaderTest, ViewedBlocksAtEveryAlignmentReadAndChange) {
  // A fourth entry changes the alignment as well as the count: three 16-bit lengths take 6 bytes
  // and four take 8, so arrays after them move by 2 bytes within a 4-byte word.
  const std::vector<fixture::V2Entry> four = [] {
    std::vector<fixture::V2Entry> entries = kV2;
    entries.push_back({"delta", u"Delta value", u"more"});
    return entries;
  }();
  for (const bool big : {false, true}) {
    for (const auto* entries : {&kV2, &four}) {
      // Header lengths 0 to 7 move what follows through every position within an 8-byte word.
      for (std::size_t header = 0; header < 8; ++header) {
        SCOPED_TRACE(std::string(big ? "big" : "little") + " entries " +
                     std::to_string(entries->size()) + " header " + std::to_string(header));
        auto f = fixture::Version2Fields(*entries);
        f.big = big;
        f.header_text = std::string(header, 'h');
        DictionaryTable table(true);
        std::istringstream in(fixture::Serialise(f));
        ASSERT_TRUE(LoadBinaryDictionary(in, table).ok());
        FastArray& store = table.Blocks();
        ASSERT_EQ(store.LiveCount(), entries->size());
        for (const fixture::V2Entry& e : *entries) {
          SCOPED_TRACE(e.key);
          const EntryNumber n = store.Find(reinterpret_cast<const unsigned char*>(e.key.data()),
                                           static_cast<std::uint32_t>(e.key.size()));
          ByteView key;
          ByteView value;
          ByteView extra;
          ASSERT_TRUE(store.EntryTexts(n, &key, &value, &extra));
          EXPECT_EQ(TextOf(key), e.key);
          EXPECT_EQ(TextOf(value), Utf16Le(e.value));
          // A null data pointer stands for "no extra text" and is mapped to nullopt, so it is not
          // confused with an extra text that is empty.
          EXPECT_EQ(extra.data == nullptr ? std::nullopt : std::optional(TextOf(extra)),
                    e.extra ? std::optional(Utf16Le(*e.extra)) : std::nullopt);
          // Whatever the bytes before the value pool, the values sit on even
          // addresses, so a lookup reads them in place without a copy.
          UnitsView units;
          std::vector<platform::utf16_char> scratch;
          ASSERT_TRUE(table.LookupUnits(e.key.data(), static_cast<std::uint32_t>(e.key.size()),
                                        &units, scratch));
          // Checks the capacity and not the size, because a vector that was filled and then
          // cleared would be empty but would still hold memory.
          EXPECT_EQ(scratch.capacity(), 0u);
          EXPECT_EQ(std::u16string(units.units, units.count), e.value);
        }

        // "hello" shorter in place, "bye" longer into its own buffer, and
        // its extra text both ways.
        const auto set = [&store](const char* key, const std::u16string& value) {
          const EntryNumber n = store.Find(reinterpret_cast<const unsigned char*>(key),
                                           static_cast<std::uint32_t>(std::strlen(key)));
          const std::string bytes = Utf16Le(value);
          return store.SetValue(reinterpret_cast<const unsigned char*>(bytes.data()),
                                static_cast<std::uint32_t>(bytes.size()), n);
        };
        const auto set_extra = [&store](const char* key, const std::u16string& value) {
          const EntryNumber n = store.Find(reinterpret_cast<const unsigned char*>(key),
                                           static_cast<std::uint32_t>(std::strlen(key)));
          const std::string bytes = Utf16Le(value);
          return store.SetExtra(reinterpret_cast<const unsigned char*>(bytes.data()),
                                static_cast<std::uint32_t>(bytes.size()), n);
        };
        const auto extra_of = [&store](const char* key) {
          ByteView extra;
          store.EntryTexts(store.Find(reinterpret_cast<const unsigned char*>(key),
                                      static_cast<std::uint32_t>(std::strlen(key))),
                           nullptr, nullptr, &extra);
          return TextOf(extra);
        };
        EXPECT_TRUE(set("hello", u"Hi"));
        // The new value takes 30 bytes where the old one had 6, so it cannot stay in the pool. The
        // extra text then goes from 10 bytes to 4 and on to 38, covering both paths for one entry.
        EXPECT_TRUE(set("bye", u"Goodbye for now"));
        EXPECT_TRUE(set_extra("bye", u"ex"));
        EXPECT_EQ(extra_of("bye"), Utf16Le(u"ex"));
        EXPECT_TRUE(set_extra("bye", u"a longer extra text"));
        EXPECT_EQ(extra_of("bye"), Utf16Le(u"a longer extra text"));
        // SetExtra only replaces: "hello" came without an extra text, so the call must fail and
        // not create one.
        EXPECT_FALSE(set_extra("hello", u"none to replace"));
        EXPECT_EQ(Get(table, "hello"), u"Hi");
        EXPECT_EQ(Get(table, "bye"), u"Goodbye for now");
        EXPECT_EQ(Get(table, "abc"), u"\u00e9\u20ac");

        // A later stand-alone file gives its shared keys' values to these
        // entries (longer and shorter), and an addition opens a block.
        std::istringstream later(fixture::Version2({{"abc", u"A much longer value than before", {}},
                                                    {"hello", u"H", {}},
                                                    {"new", u"New", {}}},
                                                   7, big));
        ASSERT_TRUE(LoadBinaryDictionary(later, table).ok());
        const std::string added = Utf16Le(u"Added");
        // Opens a block after the loaded ones, and the lookups that follow show that the changed
        // entries in the earlier blocks can still be reached.
        EXPECT_NE(store.Add(reinterpret_cast<const unsigned char*>("zz"), 2,
                            reinterpret_cast<const unsigned char*>(added.data()),
                            static_cast<std::uint32_t>(added.size())),
                  kNoEntry);
        EXPECT_EQ(Get(table, "abc"), u"A much longer value than before");
        EXPECT_EQ(Get(table, "hello"), u"H");
        EXPECT_EQ(Get(table, "bye"), u"Goodbye for now");
        EXPECT_EQ(Get(table, "new"), u"New");
        EXPECT_EQ(Get(table, "zz"), u"Added");
        if (entries->size() == 4) {
          EXPECT_EQ(Get(table, "delta"), u"Delta value");
          EXPECT_EQ(extra_of("delta"), Utf16Le(u"more"));
        }
        // Only "new" and "zz" are additional. "abc" and "hello" from the later file were already
        // there, so three entries become five and four become six.
        EXPECT_EQ(table.EntryCount(), entries->size() + 2);
      }
    }
  }
}

}  // namespace
}  // namespace varnel_private
