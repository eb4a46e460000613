/*
 * Hands out ranges of an open file as blocks of bytes that free themselves. Bytes() checks the
 * range, then maps it or reads it into an allocated buffer, and a FileBytes remembers which, since
 * its memory must be released the same way. Both types are move-only in effect: a move empties the
 * source, so one object releases each block or handle. A failed request gives an empty FileBytes.
 */
#include "platform/input_file.h"

#include <algorithm>
#include <utility>

namespace platform {

FileBytes::FileBytes(FileBytes&& other) noexcept
    : base_(std::exchange(other.base_, nullptr)),
      extent_(std::exchange(other.extent_, 0)),
      data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, false)) {}

FileBytes& FileBytes::operator=(FileBytes&& other) noexcept {
  if (this != &other) {
    // The block held so far goes first, or its base would be overwritten and leak; the self check
    // keeps this from freeing the block being moved.
    Release();
    base_ = std::exchange(other.base_, nullptr);
    extent_ = std::exchange(other.extent_, 0);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    mapped_ = std::exchange(other.mapped_, false);
  }
  return *this;
}

FileBytes::~FileBytes() { Release(); }

// The bytes may start inside the block: with a lead of 100, data_ is base + 100, while base and
// extent stay as Free() needs them.
FileBytes FileBytes::Hold(void* base, std::size_t extent, std::size_t lead, std::size_t size,
                          bool mapped) noexcept {
  FileBytes bytes;
  bytes.base_ = base;
  bytes.extent_ = extent;
  bytes.data_ = static_cast<unsigned char*>(base) + lead;
  bytes.size_ = size;
  bytes.mapped_ = mapped;
  return bytes;
}

void FileBytes::Release() noexcept {
  if (base_ == nullptr) return;
  Free(base_, extent_, mapped_);
  base_ = nullptr;
  data_ = nullptr;
  extent_ = size_ = 0;
  mapped_ = false;
}

InputFile::InputFile(InputFile&& other) noexcept
    : handle_(std::exchange(other.handle_, kClosed)), size_(std::exchange(other.size_, 0)) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, kClosed);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

InputFile::~InputFile() { Close(); }

void InputFile::Close() noexcept {
  if (handle_ == kClosed) return;
  CloseSystemHandle(handle_);
  handle_ = kClosed;
  size_ = 0;
}

FileBytes InputFile::Bytes(std::uint64_t offset, std::size_t count, FileBytesForm form) {
  // Testing offset first keeps size_ - offset from wrapping, and offset + count is never formed:
  // with size 100 and offset 90, a count of 11 exceeds 10 and is refused.
  if (!is_open() || offset > size_ || count > size_ - offset) return FileBytes();
  if (form == FileBytesForm::kMapped) return Map(offset, count);
  if (form == FileBytesForm::kBest && kMappingsSurviveTruncation) {
    FileBytes mapped = Map(offset, count);
    // A failed mapping falls through to reading here, whereas kMapped returns whatever Map() gave.
    if (mapped) return mapped;
  }
  return ReadBytes(offset, count);
}

FileBytes InputFile::ReadBytes(std::uint64_t offset, std::size_t count) {
  FileBytes bytes = FileBytes::Allocate(count);
  bytes.size_ = count;
  if (!Seek(offset)) return FileBytes();
  std::size_t got = 0;
  while (got < count) {
    const std::int64_t n = Read(bytes.data_ + got, count - got);
    if (n <= 0) return FileBytes();  // an error, or the file was cut meanwhile
    // Read() may deliver less than asked: for 10 bytes, a first read of 4 leaves 6 for the next
    // pass.
    got += static_cast<std::size_t>(n);
  }
  return bytes;
}

}  // namespace platform
