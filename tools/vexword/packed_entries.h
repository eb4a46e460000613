// Entries for the binary writer with their texts packed into large blocks:
// a vector of entries each owning its strings takes several times the room
// of the texts themselves.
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
  std::uint32_t Count() const { return static_cast<std::uint32_t>(entries_.size()); }
  // Views into the blocks, valid while this object lives.
  const varnel_private::BinaryEntryTexts& Texts(std::uint32_t i) const { return entries_[i]; }

 private:
  varnel_private::ByteView Store(const void* data, std::size_t size);

  std::vector<std::unique_ptr<unsigned char[]>> blocks_;
  std::size_t used_ = 0;  // of the last block
  std::size_t room_ = 0;  // the last block's size
  std::vector<varnel_private::BinaryEntryTexts> entries_;
};

}  // namespace vexword
