// Entries for the binary writer with their texts packed into large blocks:
// a vector of entries each owning its strings takes several times the room
// of the texts themselves, and even a vector of views (48 bytes an entry,
// with up to as much again of room it has not used yet) costs half as much
// as the texts of a typical entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dictionary/binary_writer.h"

namespace vexword {

class PackedEntries {
 public:
  void Add(const std::string& key, const std::u16string& value,
           const std::optional<std::u16string>& extra);
  std::uint32_t Count() const { return count_; }
  // Views into the blocks, valid while this object lives.
  varnel_private::BinaryEntryTexts Texts(std::uint32_t i) const;

 private:
  // One entry's texts, one after the other in a block: the key, the value,
  // then the extra text when there is one.
  struct Record {
    std::uint32_t block;
    std::uint32_t offset;
    std::uint32_t key_bytes;
    std::uint32_t value_bytes;
    std::uint32_t extra_bytes;  // kNoExtra when there is none
  };
  static constexpr std::uint32_t kNoExtra = 0xFFFFFFFFu;
  // Records are kept in fixed chunks, so that they never move and no room
  // is held that they do not use.
  static constexpr unsigned kRecordsPerChunkBits = 16;
  static constexpr std::uint32_t kRecordsPerChunk = std::uint32_t{1} << kRecordsPerChunkBits;

  // Room for `size` bytes in the last block (a new block when it lacks it).
  unsigned char* Room(std::size_t size);

  std::vector<std::unique_ptr<unsigned char[]>> blocks_;
  std::size_t used_ = 0;  // of the last block
  std::size_t room_ = 0;  // the last block's size
  std::vector<std::unique_ptr<Record[]>> records_;
  std::uint32_t count_ = 0;
};

}  // namespace vexword
