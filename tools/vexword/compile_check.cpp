#include "tools/vexword/compile_check.h"

#include <cstring>

#include "dictionary/dictionary_table.h"
#include "dictionary/fast_array.h"

namespace vexword {
namespace {

using varnel_private::BinaryEntryTexts;
using varnel_private::ByteView;

// A 64-bit digest over 8-byte words, each mixed in by multiplication and
// rotation; every text goes in with its length, so that no two different
// entries give the same word sequence. Two different entries collide with a
// chance of about 2^-64: what the check relies on.
class Digest {
 public:
  void Number(std::uint64_t n) noexcept {
    state_ ^= n * kMultiplier1;
    state_ = Rotate(state_, 29) * kMultiplier2 + kIncrement;
  }
  void Text(const unsigned char* data, std::size_t size) noexcept {
    Number(size);
    std::size_t at = 0;
    for (; at + 8 <= size; at += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, data + at, 8);
      Number(word);
    }
    if (at < size) {
      std::uint64_t word = 0;
      std::memcpy(&word, data + at, size - at);
      Number(word);
    }
  }
  std::uint64_t Value() const noexcept {
    std::uint64_t h = state_;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 33);
  }

 private:
  static constexpr std::uint64_t kMultiplier1 = 0x9E3779B97F4A7C15ull;
  static constexpr std::uint64_t kMultiplier2 = 0xBF58476D1CE4E5B9ull;
  static constexpr std::uint64_t kIncrement = 0x94D049BB133111EBull;
  static std::uint64_t Rotate(std::uint64_t v, int by) noexcept {
    return (v << by) | (v >> (64 - by));
  }
  std::uint64_t state_ = 0x243F6A8885A308D3ull;
};

std::uint64_t DigestOf(const BinaryEntryTexts& e) noexcept {
  Digest d;
  d.Text(e.key.data, e.key.size);
  d.Text(e.value.data, e.value.size & ~std::uint32_t{1});
  d.Number(e.extra.data != nullptr ? 1 : 0);
  if (e.extra.data != nullptr) d.Text(e.extra.data, e.extra.size & ~std::uint32_t{1});
  return d.Value();
}

}  // namespace

std::uint64_t DigestEntry(const BinaryEntryTexts& entry) noexcept { return DigestOf(entry); }

std::vector<std::uint64_t> DigestEntries(std::uint32_t count,
                                         const varnel_private::BinaryEntrySource& entries) {
  std::vector<std::uint64_t> digests;
  digests.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) digests.push_back(DigestOf(entries(i)));
  return digests;
}

bool HoldsExactly(varnel_private::VexwordDictionary& loaded,
                  const std::vector<std::uint64_t>& digests) {
  const varnel_private::DictionaryTable& table = *loaded.Table();
  if (!table.IsBlockMode()) return false;
  const varnel_private::FastArray& store = table.Blocks();
  if (store.Total() != digests.size() || store.LiveCount() != digests.size()) return false;
  for (varnel_private::EntryNumber n = 0; n < store.Total(); ++n) {
    BinaryEntryTexts texts;
    if (!store.EntryTexts(n, &texts.key, &texts.value, &texts.extra) || texts.key.data == nullptr)
      return false;
    // The look-up must reach the entry, not only the entry be there.
    if (store.Find(texts.key.data, texts.key.size) != n || DigestOf(texts) != digests[n]) {
      return false;
    }
  }
  return true;
}

}  // namespace vexword
