// Reads the fields of a binary dictionary file: every read checked against
// what is left, the offset from the file's start kept for refusals.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "dictionary/byte_order.h"
#include "dictionary/byte_source.h"
#include "dictionary/load_status.h"

namespace varnel_private {

namespace field_reader_detail {

template <typename Allocator>
void SwapEach(std::vector<std::uint16_t, Allocator>& values) noexcept {
  for (std::uint16_t& v : values) v = static_cast<std::uint16_t>((v >> 8) | (v << 8));
}

template <typename Allocator>
void SwapEach(std::vector<std::uint32_t, Allocator>& values) noexcept {
  for (std::uint32_t& v : values) {
    v = (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
  }
}

}  // namespace field_reader_detail

// Reads with every read checked and keeps the offset from the file's start,
// so that a refusal can say where it was found. When the source can tell its
// size, no count from the file is trusted for an allocation beyond what is
// left; otherwise big reads go in chunks, so memory grows only with bytes
// actually read. The first failure is kept; later reads fail at once.
class FieldReader {
 public:
  explicit FieldReader(ByteSource& in);

  bool ok() const noexcept { return status_.ok(); }
  const LoadStatus& status() const noexcept { return status_; }
  std::uint64_t offset() const noexcept { return offset_; }

  // Records damage found by the caller at `at`; returns false.
  bool Corrupt(std::string reason, std::uint64_t at) {
    if (status_.ok()) status_ = LoadStatus::Corruption(std::move(reason), at);
    return false;
  }

  // `what` names the field for the refusal ("value pool").
  bool Bytes(void* out, std::size_t n, const char* what);

  // Bytes certainly left, when the source told its size; 0 otherwise.
  std::uint64_t Left() const noexcept { return known_ ? remaining_ : 0; }
  // Reads n of the bytes that Left() counts, for a part the file need not
  // have: false, with nothing recorded, when they do not all come.
  bool Optional(void* out, std::size_t n) {
    if (!ok() || !known_ || n > remaining_) return false;
    return Raw(static_cast<unsigned char*>(out), n) == n;
  }

  bool U8(std::uint8_t* v, const char* what) { return Bytes(v, 1, what); }
  bool U16(std::uint16_t* v, bool big, const char* what) {
    unsigned char b[2];
    if (!Bytes(b, 2, what)) return false;
    *v = static_cast<std::uint16_t>(big ? (b[0] << 8) | b[1] : (b[1] << 8) | b[0]);
    return true;
  }
  bool U32(std::uint32_t* v, bool big, const char* what) {
    unsigned char b[4];
    if (!Bytes(b, 4, what)) return false;
    *v = big ? (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) |
                   (std::uint32_t{b[2]} << 8) | b[3]
             : (std::uint32_t{b[3]} << 24) | (std::uint32_t{b[2]} << 16) |
                   (std::uint32_t{b[1]} << 8) | b[0];
    return true;
  }

  // Reads count bytes into out (replacing its content).
  template <typename Allocator>
  bool ByteArray(std::vector<unsigned char, Allocator>* out, std::uint64_t count,
                 const char* what) {
    out->clear();
    if (!Holds(count, 1)) return EndsEarly(what, offset_);
    if (known_) {
      out->resize(static_cast<std::size_t>(count));
      return Bytes(out->data(), out->size(), what);
    }
    return Append(out, count, what);
  }

  // One field of a run that is read whole.
  struct Field {
    std::uint64_t bytes;
    const char* what;
  };

  // Reads the fields, back to back, into out: with the refusal the fields
  // read one by one would give (the first that ends beyond the file, at its
  // own offset). When the size is known the fields are checked against it
  // first and then mapped, where the source maps, or read in one go into
  // page-aligned memory after `lead` bytes; otherwise each is read one chunk
  // at a time, so that memory grows only with what came. `mapped` tells
  // which: a mapping holds the fields from its first byte.
  bool Fields(HeldBytes* out, const Field* fields, std::size_t count, std::size_t lead,
              bool* mapped);

  // Reads count u16 or u32 values in bulk and brings them into machine order.
  // Without a known size the array grows one chunk at a time, as it is read.
  template <typename T, typename Allocator>
  bool Array(std::vector<T, Allocator>* out, std::uint64_t count, bool big, const char* what) {
    static_assert(sizeof(T) == 2 || sizeof(T) == 4, "u16 or u32 arrays");
    out->clear();
    if (!Holds(count, sizeof(T))) return EndsEarly(what, offset_);
    const std::uint64_t at = offset_;
    if (known_) {
      out->resize(static_cast<std::size_t>(count));
      if (!Bytes(out->data(), out->size() * sizeof(T), what)) return false;
    } else {
      constexpr std::size_t kChunkValues = kChunk / sizeof(T);
      while (count > 0) {
        const std::size_t chunk =
            static_cast<std::size_t>(std::min<std::uint64_t>(count, kChunkValues));
        const std::size_t size = out->size();
        out->resize(size + chunk);
        if (!Bytes(out->data() + size, chunk * sizeof(T), what)) return Restart(what, at);
        count -= chunk;
      }
    }
    if (big != kHostIsBigEndian) field_reader_detail::SwapEach(*out);
    return true;
  }

 private:
  static constexpr std::size_t kChunk = 1 << 16;
  // The largest single read (a streamsize holds it on every target).
  static constexpr std::size_t kMaxRead = std::size_t{1} << 30;

  // Reads up to n bytes; gives how many came. Keeps the offsets in step.
  std::size_t Raw(unsigned char* dst, std::size_t n);

  // Appends a field of n bytes of unknown-size input, chunk by chunk.
  template <typename Allocator>
  bool Append(std::vector<unsigned char, Allocator>* out, std::uint64_t n, const char* what) {
    const std::uint64_t at = offset_;
    if (n > SIZE_MAX - out->size()) return EndsEarly(what, at);
    while (n > 0) {
      const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(n, kChunk));
      const std::size_t size = out->size();
      out->resize(size + chunk);
      if (!Bytes(out->data() + size, chunk, what)) return Restart(what, at);
      n -= chunk;
    }
    return true;
  }

  bool Holds(std::uint64_t count, std::size_t unit) const {
    if (count > std::numeric_limits<std::size_t>::max() / unit) return false;
    return !known_ || count * unit <= remaining_;
  }
  bool EndsEarly(const char* what, std::uint64_t at);
  // A chunked read failed part-way: the field, not the chunk, is reported.
  bool Restart(const char* what, std::uint64_t at);

  ByteSource& in_;
  bool known_ = false;
  LoadStatus status_;
  std::uint64_t offset_ = 0;
  std::uint64_t remaining_ = 0;
};

}  // namespace varnel_private
