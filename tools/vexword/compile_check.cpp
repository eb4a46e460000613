#include "tools/vexword/compile_check.h"

#include "dictionary/bulk_hash.h"
#include "dictionary/dictionary_table.h"
#include "dictionary/fast_array.h"

namespace vexword {
namespace {

using varnel_private::BinaryEntryTexts;
using varnel_private::ByteView;

// A 64-bit digest of an entry, by the engine's byte-run hash: every text
// goes in with its length, so that no two different entries give the same
// byte sequence. Two different entries collide with a chance of about
// 2^-64: what the check relies on.
class Digest {
 public:
  void Number(std::uint64_t n) noexcept { state_ = varnel_private::BulkHash(&n, sizeof n, state_); }
  void Text(const unsigned char* data, std::size_t size) noexcept {
    Number(size);
    state_ = varnel_private::BulkHash(data, size, state_);
  }
  std::uint64_t Value() const noexcept { return state_; }

 private:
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
