#include "dictionary/key_index_agreement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dictionary/key_index_forgery_test_util.h"

namespace varnel_private {
namespace {

// The keys of a fixture's layout as a load holds them.
struct Keys {
  explicit Keys(const fixture::V2Fields& f)
      : lengths(f.key_lengths.begin(), f.key_lengths.end()), listed(f.record_entries) {
    keys.count = f.count;
    keys.key_offsets = f.key_offsets.data();
    keys.key_lengths = lengths.data();
    keys.key_pool = f.key_pool.data();
    keys.key_pool_size = f.key_pool.size();
    keys.locals = listed.data();
    keys.local_count = listed.size();
  }
  std::vector<std::uint16_t> lengths;
  std::vector<std::uint32_t> listed;
  IndexedKeys keys;
};

// Slots that answer as a built index agree, also with two entries of one key
// met in listed order; every way of lying is named, from the first slot that
// shows it.
TEST(KeyIndexAgreementTest, OnlyAnIndexThatAnswersAsTheLayoutAgrees) {
  std::vector<fixture::V2Entry> layout = {{"dup", u"first", std::nullopt},
                                          {"dup", u"second", std::nullopt}};
  for (int i = 0; i < 40; ++i) layout.push_back({"k" + std::to_string(i), u"v", std::nullopt});
  const fixture::V2Fields fields = fixture::Version2Fields(layout);
  const Keys keys(fields);
  const KeyIndex built = fixture::IndexOf(fields);
  const auto slot_of = [](const KeyIndex::Slots& s, std::uint32_t number) {
    return static_cast<std::size_t>(
        std::find_if(s.begin(), s.end(),
                     [&](const KeyIndex::Item& i) { return i.number == number; }) -
        s.begin());
  };
  struct Case {
    const char* name;
    void (*forge)(KeyIndex::Slots&, std::size_t (*)(const KeyIndex::Slots&, std::uint32_t));
    const char* reason;  // empty: agrees
  };
  const Case cases[] = {
      {"as built", [](KeyIndex::Slots&, auto) {}, ""},
      {"two entries of one key the other way round",
       [](KeyIndex::Slots& s, auto at) { std::swap(s[at(s, 0)].number, s[at(s, 1)].number); },
       "of the same key, which lookups meet first"},
      {"an entry no record lists", [](KeyIndex::Slots& s, auto at) { s[at(s, 5)].number = 1000; },
       "which no index record lists"},
      {"an entry twice", [](KeyIndex::Slots& s, auto at) { s[at(s, 5)] = s[at(s, 6)]; },
       "entry 6"},
      {"a wrong hash", [](KeyIndex::Slots& s, auto at) { s[at(s, 7)].hash += 1; },
       "does not hold the hash"},
      {"every slot taken",
       [](KeyIndex::Slots& s, auto) {
         for (auto& slot : s) slot = {0, 0};
       },
       "no slot is empty"},
      {"a slot count that is no power of two",
       [](KeyIndex::Slots& s, auto) { s.resize(s.size() - 1); }, "power of two"},
  };
  using Forge = std::size_t (*)(const KeyIndex::Slots&, std::uint32_t);
  const Forge at = slot_of;
  for (const Case& c : cases) {
    KeyIndex::Slots slots = built.SlotArray();
    c.forge(slots, at);
    const std::string reason = KeyIndexDisagreement(slots, keys.keys);
    if (std::string(c.reason).empty()) {
      EXPECT_EQ(reason, "") << c.name;
    } else {
      EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
    }
  }
}

// A slot no probe from its hash reaches, and items far from where their
// hashes start: named.
TEST(KeyIndexAgreementTest, UnreachableSlotsAndOverlongRunsDisagree) {
  std::vector<fixture::V2Entry> layout;
  for (int i = 0; i < 3000; ++i) layout.push_back({"key" + std::to_string(i), u"v", std::nullopt});
  const fixture::V2Fields fields = fixture::Version2Fields(layout);
  const Keys keys(fields);
  const KeyIndex built = fixture::IndexOf(fields);
  ASSERT_EQ(KeyIndexDisagreement(built.SlotArray(), keys.keys), "");

  KeyIndex::Slots unreachable = built.SlotArray();
  for (std::size_t i = 0; i + 2 < unreachable.size(); ++i) {
    if (unreachable[i].number != KeyIndex::kEmpty &&
        unreachable[i + 1].number == KeyIndex::kEmpty &&
        unreachable[i + 2].number == KeyIndex::kEmpty) {
      std::swap(unreachable[i], unreachable[i + 2]);
      break;
    }
  }
  EXPECT_NE(KeyIndexDisagreement(unreachable, keys.keys).find("no lookup reaches entry"),
            std::string::npos);

  // All items packed into one run from slot 0 with their true hashes: far
  // from home, or out of reach of a probe.
  KeyIndex::Slots packed(built.SlotArray().size(), KeyIndex::Item{0, KeyIndex::kEmpty});
  std::size_t next = 0;
  for (const KeyIndex::Item& item : built.SlotArray()) {
    if (item.number != KeyIndex::kEmpty) packed[next++] = item;
  }
  const std::string reason = KeyIndexDisagreement(packed, keys.keys);
  EXPECT_FALSE(reason.empty());
}

}  // namespace
}  // namespace varnel_private
