/*
 * Copies the texts of each entry back to back into large blocks and notes their place and lengths
 * in a small record, so that an entry owns no strings of its own. Add appends the bytes and the
 * record, and Texts rebuilds the views from the record alone. Blocks and record chunks are only
 * appended, so views handed out earlier survive later calls to Add.
 */
#include "tools/vexword/packed_entries.h"

#include <algorithm>
#include <cstring>

namespace vexword {
namespace {

constexpr std::size_t kBlockSize = std::size_t{8} << 20;

}  // namespace

unsigned char* PackedEntries::Room(std::size_t size) {
  // The test for no blocks matters when the first entry is all empty: 0 - 0 < 0 is false, and
  // back() below needs a block. A 10 MiB entry gets a block of exactly its own size.
  if (room_ - used_ < size || blocks_.empty()) {
    room_ = std::max(kBlockSize, size);
    // Left unset: the pages of the room a block does not use yet stay
    // untouched, and take no memory.
    blocks_.push_back(std::unique_ptr<unsigned char[]>(new unsigned char[room_]));
    used_ = 0;
  }
  unsigned char* at = blocks_.back().get() + used_;
  used_ += size;
  return at;
}

void PackedEntries::Add(const std::string& key, const std::u16string& value,
                        const std::optional<std::u16string>& extra) {
  const std::size_t value_bytes = value.size() * 2;  // machine order
  const std::size_t extra_bytes = extra ? extra->size() * 2 : 0;
  unsigned char* at = Room(key.size() + value_bytes + extra_bytes);
  if (!key.empty()) std::memcpy(at, key.data(), key.size());
  if (value_bytes != 0) std::memcpy(at + key.size(), value.data(), value_bytes);
  if (extra_bytes != 0) std::memcpy(at + key.size() + value_bytes, extra->data(), extra_bytes);
  if ((count_ & (kRecordsPerChunk - 1)) == 0) {
    records_.push_back(std::make_unique<Record[]>(kRecordsPerChunk));
  }
  records_.back()[count_ & (kRecordsPerChunk - 1)] = Record{
      static_cast<std::uint32_t>(blocks_.size() - 1),
      static_cast<std::uint32_t>(at - blocks_.back().get()),
      static_cast<std::uint32_t>(key.size()),
      static_cast<std::uint32_t>(value_bytes),
      extra ? static_cast<std::uint32_t>(extra_bytes) : kNoExtra,
  };
  ++count_;
}

varnel_private::BinaryEntryTexts PackedEntries::Texts(std::uint32_t i) const {
  // Entry 70000 is in chunk 1 (70000 >> 16), slot 4464 (70000 - 65536). The index must be below
  // Count(), as nothing here checks it.
  const Record& r = records_[i >> kRecordsPerChunkBits][i & (kRecordsPerChunk - 1)];
  const unsigned char* at = blocks_[r.block].get() + r.offset;
  varnel_private::BinaryEntryTexts texts;
  texts.key = varnel_private::ByteView{at, r.key_bytes};
  texts.value = varnel_private::ByteView{at + r.key_bytes, r.value_bytes};
  // Never null, even when empty: a null view is no extra text.
  if (r.extra_bytes != kNoExtra) {
    texts.extra = varnel_private::ByteView{at + r.key_bytes + r.value_bytes, r.extra_bytes};
  }
  return texts;
}

}  // namespace vexword
