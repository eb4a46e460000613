/*
 * Takes fields off a byte source in file order and refuses one that does not fit. Each read that
 * succeeds moves offset_ forward and, when the source told its size, remaining_ down; the checks
 * and the reported positions rest on these two. Bytes is all or nothing for its caller, while Raw
 * gives back a short count and leaves the verdict to whoever called it.
 */
#include "dictionary/binary_field_reader.h"

namespace varnel_private {

// A negative Tell, or a Size below it, leaves known_ false; the end is then found only by a read
// that comes up short.
FieldReader::FieldReader(ByteSource& in) : in_(in) {
  const std::int64_t start = in_.Tell();
  if (start < 0) return;
  const std::int64_t end = in_.Size();
  if (end < start) return;
  remaining_ = static_cast<std::uint64_t>(end - start);
  known_ = true;
}

bool FieldReader::Bytes(void* out, std::size_t n, const char* what) {
  if (!ok()) return false;
  const std::uint64_t at = offset_;
  if (known_ && n > remaining_) return EndsEarly(what, at);
  auto* dst = static_cast<char*>(out);
  while (n > 0) {
    // The buffer is there already: one read for all of it.
    const std::size_t chunk = std::min<std::size_t>(n, kMaxRead);
    if (in_.Read(dst, chunk) != chunk) return EndsEarly(what, at);
    dst += chunk;
    n -= chunk;
    offset_ += chunk;
    if (known_) remaining_ -= chunk;
  }
  return true;
}

bool FieldReader::Fields(HeldBytes* out, const Field* fields, std::size_t count, std::size_t lead,
                         bool* mapped) {
  *out = HeldBytes();
  *mapped = false;
  if (!ok()) return false;
  if (!known_) {
    std::vector<unsigned char> read(lead, 0);
    for (std::size_t i = 0; i < count; ++i) {
      if (!Append(&read, fields[i].bytes, fields[i].what)) return false;
    }
    *out = HeldBytes::Allocate(read.size());
    if (!read.empty()) std::memcpy(out->data(), read.data(), read.size());
    return true;
  }
  std::uint64_t total = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // Earlier rounds kept total within remaining_, so the subtraction cannot wrap. With 10 bytes
    // left and fields of 6 and 5, the second fails as 5 > 10 - 6 and is refused at offset_ + 6.
    if (fields[i].bytes > remaining_ - total || total + fields[i].bytes > SIZE_MAX - lead) {
      return EndsEarly(fields[i].what, offset_ + total);
    }
    total += fields[i].bytes;
  }
  const std::uint64_t at = offset_;
  if (total != 0) {
    *out = in_.Map(static_cast<std::size_t>(total));
    if (*out) {
      *mapped = true;
      offset_ += total;
      remaining_ -= total;
      return true;
    }
  }
  *out = HeldBytes::Allocate(lead + static_cast<std::size_t>(total));
  const std::size_t got = Raw(out->data() + lead, static_cast<std::size_t>(total));
  if (got == total) return true;
  // The file shrank meanwhile: the field that was cut is refused.
  std::uint64_t start = 0;
  // With fields of 4 and 6 bytes and got at 7, the first ends at 4 and the second at 10, so the
  // second is refused at at + 4.
  for (std::size_t i = 0; i < count; ++i) {
    if (fields[i].bytes != 0 && start + fields[i].bytes > got) {
      return EndsEarly(fields[i].what, at + start);
    }
    start += fields[i].bytes;
  }
  return EndsEarly(fields[count - 1].what, at);  // not reached
}

std::size_t FieldReader::Raw(unsigned char* dst, std::size_t n) {
  std::size_t got = 0;
  while (got < n) {
    const std::size_t chunk = std::min<std::size_t>(n - got, kMaxRead);
    const std::size_t read = in_.Read(dst + got, chunk);
    got += read;
    offset_ += read;
    if (known_) remaining_ -= std::min<std::uint64_t>(read, remaining_);
    if (read != chunk) break;
  }
  return got;
}

bool FieldReader::EndsEarly(const char* what, std::uint64_t at) {
  return Corrupt(std::string(what) + " ends beyond the file", at);
}

bool FieldReader::Restart(const char* what, std::uint64_t at) {
  // Corrupt keeps the first refusal, here the chunk's, so it has to be cleared before the field's
  // own start can be recorded.
  status_ = LoadStatus();
  return EndsEarly(what, at);
}

}  // namespace varnel_private
