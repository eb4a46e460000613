/*
 * Writes dictionaries with and without the index trailer, in both byte orders, loads them back and
 * checks two things separately: what the load reports about the trailer, and what lookups answer.
 * Tests build bytes with the real writer or, where the layout or slots must be bent by hand, with
 * the fixture helpers, then pass them through one load helper that fills a table, a status and a
 * report. Whatever is done to a trailer, the load must succeed and lookups must follow the layout;
 * only the report may differ. The last test covers the hash behind the trailer's checksum alone.
 */
#include "dictionary/key_index_trailer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "dictionary/binary_fixture_test_util.h"
#include "dictionary/binary_loader.h"
#include "dictionary/binary_writer.h"
#include "dictionary/bulk_hash.h"
#include "dictionary/file_stream.h"
#include "dictionary/key_index_forgery_test_util.h"
#include "dictionary/vexword_dictionary.h"
#include "platform/scratch_folder_test_util.h"

namespace varnel_private {
namespace {

// Keys are distinct for any count up to 100003, since 7919 and 100003 share no factor, so tests
// may compare entry counts with the list's size. The numbers come out of order: entry 13 gives
// 102947 % 100003, so "msg.2944.title".
std::vector<BinaryEntry> Entries(int count, bool extras) {
  std::vector<BinaryEntry> entries;
  for (int i = 0; i < count; ++i) {
    // Values repeat every five entries, from no x to four; the accented letter makes each hold a
    // character outside ASCII.
    BinaryEntry e{"msg." + std::to_string(i * 7919 % 100003) + ".title",
                  u"v\u00e9" + std::u16string(static_cast<std::size_t>(i % 5), u'x'), std::nullopt};
    if (extras && i % 3 == 0) e.extra = u"note";
    entries.push_back(std::move(e));
  }
  return entries;
}

// A failed write is recorded but does not stop the test; the caller then gets whatever bytes
// reached the stream.
std::string Written(const std::vector<BinaryEntry>& entries, bool big, bool index) {
  BinaryWriteOptions options;
  options.order = big ? ByteOrder::kBigEndian : ByteOrder::kLittleEndian;
  options.key_index = index;
  std::ostringstream out;
  EXPECT_TRUE(WriteBinaryDictionary(out, entries, options));
  return out.str();
}

struct Loaded {
  DictionaryTable table{true};
  LoadStatus status;
  CarriedIndexReport index;
};

// Into `table` as it is (empty unless the caller filled it), the trailer
// checked.
void LoadInto(Loaded& loaded, const std::string& bytes) {
  // The report is reset but the table is not, so a second call loads over the first call's entries
  // while its report speaks of the second load alone.
  std::istringstream in(bytes);
  loaded.index = CarriedIndexReport();
  loaded.status = LoadBinaryDictionary(in, loaded.table, &loaded.index);
}

std::u16string Get(DictionaryTable& table, const std::string& key) {
  const auto v = table.Lookup(key.data(), static_cast<std::uint32_t>(key.size()));
  return v ? std::u16string(v->Data(), v->CharCount()) : u"<absent>";
}

// Every key finds its value, and keys that are not there find nothing.
void ExpectLookups(DictionaryTable& table, const std::vector<BinaryEntry>& entries,
                   const std::string& label) {
  // Holds only when the listed keys are distinct and the table has nothing else; a test that adds
  // entries of its own compares the count itself.
  EXPECT_EQ(table.EntryCount(), entries.size()) << label;
  for (const BinaryEntry& e : entries) {
    ASSERT_EQ(Get(table, e.key), e.value) << label << " " << e.key;
  }
  // A key cut short by one letter, a number the remainder by 100003 can never give, a key of
  // another shape and the empty key.
  for (const char* missing : {"msg.1.titl", "msg.100004.title", "x", ""}) {
    EXPECT_EQ(Get(table, missing), u"<absent>") << label << " " << missing;
  }
}

using fixture::IndexOf;
using fixture::TrailerFor;

// Whether the trailer was found to answer as the layout does.
bool Carried(const Loaded& loaded) {
  // False covers every other outcome alike: no trailer, a damaged or stale one, and one whose
  // slots disagree. Tests that need to tell these apart look at the outcome itself.
  return loaded.index.outcome == CarriedIndexReport::Outcome::kAgrees;
}

struct Fixture {
  const char* name;
  int count;
  bool extras;
};

const Fixture kFixtures[] = {{"one entry", 1, false},
                             {"eight", 8, true},
                             {"250 with extras", 250, true},
                             {"5000", 5000, false}};

// The layout is compared byte for byte with one the fixture builds on its own, so writer and
// fixture must change together.
TEST(KeyIndexTrailerTest, PlainFileIsTheLayoutAloneAndTheIndexFollowsIt) {
  for (const Fixture& f : kFixtures) {
    const auto entries = Entries(f.count, f.extras);
    std::vector<fixture::V2Entry> layout;
    for (const BinaryEntry& e : entries) layout.push_back({e.key, e.value, e.extra});
    for (const bool big : {false, true}) {
      const std::string plain = Written(entries, big, false);
      EXPECT_EQ(plain, fixture::Version2(layout, 7, big)) << f.name;
      const std::string indexed = Written(entries, big, true);
      // Stops the test on a mismatch, because the comparisons below index into the string by the
      // plain size. With 16 slots, for example, the trailer adds 40 + 8 * 16 + 8 = 176 bytes.
      ASSERT_EQ(
          indexed.size(),
          plain.size() + KeyIndexTrailerSize(KeyIndex::SlotsFor(static_cast<std::size_t>(f.count))))
          << f.name;
      EXPECT_EQ(indexed.compare(0, plain.size(), plain), 0) << f.name;
      EXPECT_EQ(indexed.compare(plain.size(), kKeyIndexMarkerLength, kKeyIndexMarker), 0);
    }
  }
}

// The file without a trailer is the control: it must not be reported as agreeing, yet must give
// the same table.
TEST(KeyIndexTrailerTest, IndexedFileLoadsToTheSameLookupsAndItsIndexAgrees) {
  for (const Fixture& f : kFixtures) {
    const auto entries = Entries(f.count, f.extras);
    for (const bool big : {false, true}) {
      const std::string label = std::string(f.name) + (big ? " big" : " little");
      Loaded plain;
      LoadInto(plain, Written(entries, big, false));
      Loaded indexed;
      LoadInto(indexed, Written(entries, big, true));
      EXPECT_TRUE(indexed.status.ok()) << label;
      EXPECT_TRUE(indexed.table.IsLoaded()) << label;
      EXPECT_FALSE(Carried(plain)) << label;
      EXPECT_TRUE(Carried(indexed)) << label;
      ExpectLookups(plain.table, entries, label);
      ExpectLookups(indexed.table, entries, label);
      // Compared position by position, so the order of the entries and their extras must match
      // too, which lookups by key would not show.
      const auto a = CollectEntries(plain.table);
      const auto b = CollectEntries(indexed.table);
      ASSERT_EQ(a.size(), b.size()) << label;
      for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].key, b[i].key);
        EXPECT_EQ(a[i].value, b[i].value);
        EXPECT_EQ(a[i].extra, b[i].extra);
      }
    }
  }
}

// From a file, mapped (as on Windows) or read, the index is checked.
TEST(KeyIndexTrailerTest, IndexedFileOnDiskLoadsMappedOrRead) {
  const auto entries = Entries(250, true);
  platform::testing::ScratchFolder scratch;
  const std::string path = scratch / "indexed.vdct";
  for (const bool big : {false, true}) {
    // The same path is rewritten for the second byte order. Each stream is closed at the end of
    // the inner loop's body, before that write; Windows refuses to truncate a file that is still
    // mapped.
    platform::testing::ScratchFolder::write_file(path, Written(entries, big, true));
    for (const auto form : {platform::FileBytesForm::kMapped, platform::FileBytesForm::kRead}) {
      const platform::Utf16Text wide = platform::utf8_to_utf16(path.c_str());
      varnel::ifstream in(wide.get(), form);
      ASSERT_TRUE(in.is_open());
      DictionaryTable table(true);
      CarriedIndexReport report;
      EXPECT_TRUE(LoadBinaryDictionary(in, table, &report).ok());
      EXPECT_EQ(report.outcome, CarriedIndexReport::Outcome::kAgrees)
          << big << " " << report.reason;
      ExpectLookups(table, entries, big ? "file, big" : "file, little");
    }
  }
}

// A store that holds entries already builds its index as the layout says
// (and the file's keys still take over existing ones); so does a load of a
// file whose trailer was cut off, as a reader of the layout alone sees it.
TEST(KeyIndexTrailerTest, LoadsThatCannotTakeTheIndexBuildIt) {
  const auto entries = Entries(250, true);
  const std::string indexed = Written(entries, false, true);
  Loaded over;
  // This key is also in the file, so the load must replace its value; "own" is not, and must
  // survive.
  over.table.AddEntry(entries[3].key.data(), static_cast<std::uint32_t>(entries[3].key.size()),
                      u"old", 3);
  over.table.AddEntry("own", 3, u"mine", 4);
  LoadInto(over, indexed);
  EXPECT_TRUE(over.status.ok());
  EXPECT_FALSE(Carried(over));
  // 250 entries from the file plus "own" make 251; the key added beforehand is not counted twice.
  EXPECT_EQ(over.table.EntryCount(), entries.size() + 1);
  EXPECT_EQ(Get(over.table, "own"), u"mine");
  for (const BinaryEntry& e : entries) EXPECT_EQ(Get(over.table, e.key), e.value) << e.key;

  Loaded twice;
  LoadInto(twice, indexed);
  LoadInto(twice, indexed);
  EXPECT_EQ(twice.table.EntryCount(), entries.size());
  ExpectLookups(twice.table, entries, "loaded twice");
}

// Every byte of the trailer damaged in turn, every cut and bytes added: the
// damage is seen, the index is built and every lookup is as before.
TEST(KeyIndexTrailerTest, DamagedTrailerIsDetectedAndTheIndexBuilt) {
  // Few entries keep the trailer small, as each of its bytes costs three loads per byte order.
  const auto entries = Entries(8, true);
  for (const bool big : {false, true}) {
    const std::string plain = Written(entries, big, false);
    const std::string indexed = Written(entries, big, true);
    for (std::size_t at = plain.size(); at < indexed.size(); ++at) {
      // None of the masks is zero, so the byte always changes: its lowest bit, its highest bit, or
      // all eight.
      for (const int flip : {0x01, 0x80, 0xFF}) {
        std::string damaged = indexed;
        damaged[at] = static_cast<char>(damaged[at] ^ flip);
        Loaded loaded;
        LoadInto(loaded, damaged);
        const std::string label = "byte " + std::to_string(at - plain.size()) + " ^ " +
                                  std::to_string(flip) + (big ? " big" : " little");
        EXPECT_TRUE(loaded.status.ok()) << label;
        EXPECT_TRUE(loaded.table.IsLoaded()) << label;
        EXPECT_FALSE(Carried(loaded)) << label;
        ExpectLookups(loaded.table, entries, label);
      }
    }
    // Starts with the whole trailer gone and ends one byte short of complete.
    for (std::size_t size = plain.size(); size < indexed.size(); ++size) {
      Loaded loaded;
      LoadInto(loaded, indexed.substr(0, size));
      const std::string label = "cut to " + std::to_string(size - plain.size());
      EXPECT_TRUE(loaded.status.ok()) << label;
      EXPECT_FALSE(Carried(loaded)) << label;
      ExpectLookups(loaded.table, entries, label);
    }
    // One zero byte, then a second copy of the whole trailer. The copy makes the file end in a
    // well-formed trailer that does not start where the layout ends.
    for (const std::string& more : {std::string(1, '\0'), std::string(indexed, plain.size())}) {
      Loaded loaded;
      LoadInto(loaded, indexed + more);
      EXPECT_FALSE(Carried(loaded)) << more.size() << " bytes more";
      ExpectLookups(loaded.table, entries, "bytes added");
    }
  }
}

// The layout changed after the index was written: a key's bytes, or the
// order of the numbers an index record lists.
TEST(KeyIndexTrailerTest, StaleIndexIsDetected) {
  std::vector<BinaryEntry> entries = Entries(250, false);
  const std::string indexed = Written(entries, false, true);
  const std::string old_key = entries[10].key;
  const std::size_t key_at = indexed.find(old_key);
  ASSERT_NE(key_at, std::string::npos);
  std::string changed = indexed;
  // One letter of the key is overwritten in place, so lengths and offsets still hold. The checksum
  // covers only the trailer and still fits; the key digest is what no longer matches.
  changed[key_at] = 'N';
  // Keeps the expected list in step with the edited bytes.
  entries[10].key[0] = 'N';
  Loaded loaded;
  LoadInto(loaded, changed);
  EXPECT_FALSE(Carried(loaded));
  ExpectLookups(loaded.table, entries, "key changed");
  EXPECT_EQ(Get(loaded.table, old_key), u"<absent>");

  // Two entries of one key, listed the other way round after the index was
  // made: the first one listed wins.
  std::vector<fixture::V2Entry> layout = {
      {"ab", u"first", std::nullopt}, {"ab", u"second", std::nullopt}, {"zz", u"z", std::nullopt}};
  fixture::V2Fields fields = fixture::Version2Fields(layout);
  // Made before the swap below, and used unchanged with both orders of the layout.
  const std::string trailer = TrailerFor(fields, IndexOf(fields));
  Loaded as_listed;
  LoadInto(as_listed, fixture::Serialise(fields) + trailer);
  EXPECT_TRUE(Carried(as_listed));
  EXPECT_EQ(Get(as_listed.table, "ab"), u"first");
  ASSERT_EQ(fields.record_entries.size(), 3u);
  const auto first = std::find(fields.record_entries.begin(), fields.record_entries.end(), 0u);
  const auto second = std::find(fields.record_entries.begin(), fields.record_entries.end(), 1u);
  // Both entries have the same key and so sit in the same index record; swapping them leaves the
  // record sizes right. The digest covers the listed order, so it changes although no key does.
  std::iter_swap(first, second);
  Loaded turned;
  LoadInto(turned, fixture::Serialise(fields) + trailer);
  EXPECT_FALSE(Carried(turned));
  EXPECT_EQ(Get(turned.table, "ab"), u"second");
}

// A trailer whose checksum and digest fit but whose slots lie: numbers past
// the block, too many or too few items, no empty slot, wrong hashes, an item
// no probe reaches, an entry twice. The check names the index as disagreeing,
// and lookups answer as the layout does.
TEST(KeyIndexTrailerTest, ForgedSlotsDisagreeAndNeverChangeAnAnswer) {
  std::vector<fixture::V2Entry> layout;
  for (int i = 0; i < 6; ++i) layout.push_back({"k" + std::to_string(i), u"v", std::nullopt});
  const fixture::V2Fields fields = fixture::Version2Fields(layout);
  const std::string file = fixture::Serialise(fields);
  const KeyIndex good = IndexOf(fields);
  struct Case {
    const char* name;
    void (*forge)(KeyIndex::Slots&);
    bool taken;
  };
  const Case cases[] = {
      {"as made", [](KeyIndex::Slots&) {}, true},
      {"number past the block",
       [](KeyIndex::Slots& s) {
         // The block's entries are numbered 0 to 5, so 6 is the first number past it.
         for (auto& slot : s) {
           if (slot.number != KeyIndex::kEmpty) slot.number = 6;
         }
       },
       false},
      {"one item more",
       [](KeyIndex::Slots& s) {
         for (auto& slot : s) {
           if (slot.number == KeyIndex::kEmpty) {
             // A seventh item for six entries, naming entry 0 again with hash 0.
             slot = {0, 0};
             return;
           }
         }
       },
       false},
      {"every slot taken",
       [](KeyIndex::Slots& s) {
         // A probe ends at an empty slot, so with none left a lookup of an absent key would have
         // nothing to stop it.
         for (auto& slot : s) slot = {0, 0};
       },
       false},
      {"hashes wrong",
       [](KeyIndex::Slots& s) {
         for (auto& slot : s) slot.hash ^= 0x5A5A5A5Au;
       },
       false},
      {"one hash wrong",
       [](KeyIndex::Slots& s) {
         for (auto& slot : s) {
           if (slot.number == 3) slot.hash ^= 1;
         }
       },
       false},
      {"an item beyond an empty slot from its hash",
       [](KeyIndex::Slots& s) {
         for (std::size_t i = 0; i + 2 < s.size(); ++i) {
           if (s[i].number != KeyIndex::kEmpty && s[i + 1].number == KeyIndex::kEmpty &&
               s[i + 2].number == KeyIndex::kEmpty) {
             // The item moves two slots on, leaving two empty slots before it. A probe from its
             // hash stops at the first of these, the place it used to hold.
             std::swap(s[i], s[i + 2]);
             return;
           }
         }
       },
       false},
      {"an entry twice, another left out",
       [](KeyIndex::Slots& s) {
         for (auto& slot : s) {
           // The number of taken slots stays at six, so counting them would not show this.
           if (slot.number == 4) slot.number = 5;
         }
       },
       false},
  };
  for (const Case& c : cases) {
    KeyIndex::Slots slots = good.SlotArray();
    c.forge(slots);
    Loaded loaded;
    // The helper recomputes the checksum over the forged slots, and the digest still fits the
    // unchanged layout, so only the comparison of the slots with the layout can reject them.
    LoadInto(loaded, file + TrailerFor(fields, good, &slots));
    EXPECT_EQ(Carried(loaded), c.taken) << c.name;
    if (!c.taken) {
      EXPECT_EQ(loaded.index.outcome, CarriedIndexReport::Outcome::kDisagrees) << c.name;
      EXPECT_FALSE(loaded.index.reason.empty()) << c.name;
    }
    EXPECT_TRUE(loaded.status.ok()) << c.name;
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(Get(loaded.table, "k" + std::to_string(i)), u"v") << c.name;
  }
}

// Trailers that pass every checksum and name another entry of the key than
// the layout does: the second of two entries of one key, or one that no
// index record lists. Loads answer as the layout alone; the check says why
// the index disagrees.
TEST(KeyIndexTrailerTest, ForgedIndexCannotChangeWhichEntryAKeyFinds) {
  const std::vector<fixture::V2Entry> others = {{"/qarn/other", u"o", std::nullopt},
                                                {"/qarn/more", u"m", std::nullopt}};
  const struct {
    const char* name;
    fixture::Forgery how;
    const char* reason;
  } cases[] = {
      {"second of two", fixture::Forgery::kSecondOfTwo, "of the same key"},
      {"unlisted", fixture::Forgery::kUnlisted, "which no index record lists"},
  };
  for (const auto& c : cases) {
    // The genuine text is entry 0 and the forged one entry 1 of the same key; the others follow as
    // 2 and 3.
    const std::string file =
        fixture::ForgedIndexFile("/qarn/k", u"Genuine text", u"Forged text", c.how, others);
    Loaded loaded;
    LoadInto(loaded, file);
    EXPECT_TRUE(loaded.status.ok()) << c.name;
    EXPECT_EQ(loaded.index.outcome, CarriedIndexReport::Outcome::kDisagrees) << c.name;
    EXPECT_NE(loaded.index.reason.find(c.reason), std::string::npos)
        << c.name << ": " << loaded.index.reason;
    EXPECT_EQ(Get(loaded.table, "/qarn/k"), u"Genuine text") << c.name;
    EXPECT_EQ(Get(loaded.table, "/qarn/other"), u"o") << c.name;

    // As the launcher loads it: through the dictionary handle, unchecked.
    VexwordDictionary dictionary(true);
    std::istringstream in(file);
    dictionary.Load(&in);
    EXPECT_TRUE(dictionary.IsLoaded()) << c.name;
    EXPECT_EQ(Get(*dictionary.Table(), "/qarn/k"), u"Genuine text") << c.name;
  }
}

TEST(KeyIndexTrailerTest, BulkHashIsFixedAndSeesEveryByte) {
  const std::string text = "The quick brown fox jumps over the lazy dog, twice over.";
  const std::uint64_t whole = BulkHash(text.data(), text.size());
  EXPECT_EQ(whole, BulkHash(text.data(), text.size()));
  EXPECT_NE(whole, BulkHash(text.data(), text.size(), 1));
  // Every prefix from 0 to 56 bytes is tried, with one bit flipped in each byte in turn, so bytes
  // left over after any block size are covered too.
  for (std::size_t size = 0; size <= text.size(); ++size) {
    for (std::size_t i = 0; i < size; ++i) {
      std::string changed = text.substr(0, size);
      changed[i] = static_cast<char>(changed[i] ^ 0x10);
      EXPECT_NE(BulkHash(changed.data(), size), BulkHash(text.data(), size)) << size << " " << i;
    }
    // Without this, size - 1 would wrap around to a huge length for the empty prefix.
    if (size > 0) {
      EXPECT_NE(BulkHash(text.data(), size), BulkHash(text.data(), size - 1));
    }
  }
}

}  // namespace
}  // namespace varnel_private
