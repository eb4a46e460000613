#include "tools/vexword/packed_entries.h"

#include <gtest/gtest.h>

#include <string>

namespace vexword {
namespace {

std::string Bytes(const varnel_private::ByteView& view) {
  return std::string(reinterpret_cast<const char*>(view.data), view.size);
}

std::string Bytes(const std::u16string& units) {
  return std::string(reinterpret_cast<const char*>(units.data()), units.size() * 2);
}

// Entries past a chunk of records and past a block of texts, one of them
// larger than a block, with and without extra texts (an empty one is still
// an extra text): each comes back as it went in.
TEST(PackedEntriesTest, EveryEntryComesBackAsAdded) {
  const auto key = [](std::uint32_t i) { return "/key/" + std::to_string(i); };
  const auto value = [](std::uint32_t i) {
    return i == 70000 ? std::u16string(5u << 20, u'\u00E9')
                      : std::u16string(i % 97, static_cast<char16_t>(u'a' + i % 26));
  };
  const auto extra = [](std::uint32_t i) -> std::optional<std::u16string> {
    if (i % 3 == 0) return std::nullopt;
    return i % 3 == 1 ? std::u16string() : std::u16string(u"x\u2026");
  };
  constexpr std::uint32_t kCount = 140000;
  PackedEntries entries;
  for (std::uint32_t i = 0; i < kCount; ++i) entries.Add(key(i), value(i), extra(i));
  ASSERT_EQ(entries.Count(), kCount);
  for (std::uint32_t i = 0; i < kCount; ++i) {
    const varnel_private::BinaryEntryTexts texts = entries.Texts(i);
    ASSERT_EQ(Bytes(texts.key), key(i)) << i;
    ASSERT_EQ(Bytes(texts.value), Bytes(value(i))) << i;
    const std::optional<std::u16string> e = extra(i);
    ASSERT_EQ(texts.extra.data != nullptr, e.has_value()) << i;
    if (e) {
      ASSERT_EQ(Bytes(texts.extra), Bytes(*e)) << i;
    }
  }
}

}  // namespace
}  // namespace vexword
