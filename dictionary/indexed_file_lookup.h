// One lookup in a binary dictionary that carries a key index, reading only
// the bytes that lookup needs: the header, the block's counts, its index
// records' sizes, the trailer's head, one run of slots, and the candidate's
// key and value. Nothing is mapped and nothing the size of the file is
// read, so its cost does not grow with the file.
//
// The trust model: a hit is answered from the carried index, after the key
// itself was compared, the entry found listed by an index record of its
// key's bucket, and, when the index holds several entries of the key, the
// first listed taken (as a load takes it); every offset and length read is
// checked against the file before it is used. What the view cannot see is
// the rest of the file: that the index left out no earlier entry of the key,
// and that the layout is whole elsewhere. A full load never relies on the
// index, and `vexword lint` checks both. A miss, a file without a trailer,
// or anything the view cannot confirm gives no answer: the caller then loads
// the file whole, so a miss is always the layout's answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/input_file.h"

namespace varnel_private {

// Where the view reads from: bytes at an offset.
class OffsetReader {
 public:
  OffsetReader() = default;
  OffsetReader(const OffsetReader&) = delete;
  OffsetReader& operator=(const OffsetReader&) = delete;
  virtual ~OffsetReader();

  // The size in bytes, as far as the reader knows it.
  virtual std::uint64_t Size() const noexcept = 0;
  // Up to `count` bytes at `offset`; the number read, or -1 on a failure.
  virtual std::int64_t ReadAt(std::uint64_t offset, void* out, std::size_t count) noexcept = 0;
};

// Reads from bytes in memory.
class MemoryOffsetReader final : public OffsetReader {
 public:
  MemoryOffsetReader(const void* bytes, std::size_t size) noexcept
      : bytes_(static_cast<const unsigned char*>(bytes)), size_(size) {}
  std::uint64_t Size() const noexcept override { return size_; }
  std::int64_t ReadAt(std::uint64_t offset, void* out, std::size_t count) noexcept override;

 private:
  const unsigned char* bytes_;
  std::size_t size_;
};

// Reads from an open file.
class FileOffsetReader final : public OffsetReader {
 public:
  explicit FileOffsetReader(platform::InputFile& file) noexcept : file_(file) {}
  std::uint64_t Size() const noexcept override;
  std::int64_t ReadAt(std::uint64_t offset, void* out, std::size_t count) noexcept override;

 private:
  platform::InputFile& file_;
};

// The value of `key` (its bytes, without key marker or default) as UTF-16
// units in machine order, when the file's key index has the key and the
// view could confirm every byte it read; nullopt otherwise (look the key up
// in a full load then).
std::optional<std::u16string> LookupInIndexedFile(OffsetReader& file, const unsigned char* key,
                                                  std::uint32_t key_length);

}  // namespace varnel_private
