/*
 * Copies the texts of entries one after another into blocks and hands out views of them. A block
 * is not moved or resized once made, so earlier views stay valid as entries are added.
 */
#include "tools/vexword/packed_entries.h"

#include <algorithm>
#include <cstring>

namespace vexword {
namespace {

constexpr std::size_t kBlockSize = std::size_t{8} << 20;

}  // namespace

varnel_private::ByteView PackedEntries::Store(const void* data, std::size_t size) {
  // A text is not split: when the rest of the block is too small it stays unused and a new block
  // begins, larger than kBlockSize for a larger text. The empty() test gives even a first text of
  // size 0 a real address.
  if (room_ - used_ < size || blocks_.empty()) {
    room_ = std::max(kBlockSize, size);
    blocks_.push_back(std::make_unique<unsigned char[]>(room_));
    used_ = 0;
  }
  unsigned char* at = blocks_.back().get() + used_;
  if (size != 0) std::memcpy(at, data, size);
  used_ += size;
  return varnel_private::ByteView{at, static_cast<std::uint32_t>(size)};
}

void PackedEntries::Add(const std::string& key, const std::u16string& value,
                        const std::optional<std::u16string>& extra) {
  varnel_private::BinaryEntryTexts texts;
  texts.key = Store(key.data(), key.size());
  texts.value = Store(value.data(), value.size() * 2);  // machine order
  // Never null, even when empty: a null view is no extra text.
  if (extra) texts.extra = Store(extra->data(), extra->size() * 2);
  entries_.push_back(texts);
}

}  // namespace vexword
