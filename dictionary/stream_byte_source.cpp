/*
 * Serves bytes from a standard stream in two ways. Single bytes, bulk reads and direct access to
 * buffered bytes go to the stream buffer and leave the stream's state bits alone, save when a bulk
 * read throws; the caller records the end of input through SetState(). Positioning and Read() go
 * through the stream itself, whose state they may change.
 */
#include "dictionary/stream_byte_source.h"

#include <climits>
#include <streambuf>

namespace varnel_private {
namespace {

using Traits = std::streambuf::traits_type;

// The get area of any stream buffer, reached through the members that a
// derived class may name. Taking bytes from it and advancing over them is
// what sbumpc() does one byte at a time, without a call per byte.
class GetArea : public std::streambuf {
 public:
  static std::size_t Available(std::streambuf& buffer, const char*& next) {
    // Named through GetArea, the protected member passes the access check, yet the pointer is to a
    // member of std::streambuf and so fits a buffer of any class.
    next = (buffer.*&GetArea::gptr)();
    const char* end = (buffer.*&GetArea::egptr)();
    if (next == nullptr || next >= end) return 0;
    const auto n = static_cast<std::size_t>(end - next);
    // gbump() takes an int, so a longer run is cut to what Consume() can advance over in one call.
    return n < static_cast<std::size_t>(INT_MAX) ? n : static_cast<std::size_t>(INT_MAX);
  }
  static void Consume(std::streambuf& buffer, std::size_t count) {
    (buffer.*&GetArea::gbump)(static_cast<int>(count));
  }
};

}  // namespace

unsigned StreamByteSource::State() const noexcept {
  const std::ios_base::iostate state = stream_.rdstate();
  return ((state & std::ios_base::eofbit) != 0 ? kEnd : 0u) |
         ((state & std::ios_base::failbit) != 0 ? kFail : 0u) |
         ((state & std::ios_base::badbit) != 0 || stream_.rdbuf() == nullptr ? kBad : 0u);
}

void StreamByteSource::SetState(unsigned bits) {
  std::ios_base::iostate state = std::ios_base::goodbit;
  if ((bits & kEnd) != 0) state |= std::ios_base::eofbit;
  if ((bits & kFail) != 0) state |= std::ios_base::failbit;
  if ((bits & kBad) != 0) state |= std::ios_base::badbit;
  // setstate() adds to the bits already set; only Clear() takes bits away.
  stream_.setstate(state);
}

void StreamByteSource::Clear() { stream_.clear(); }

// A result of 0 means only that nothing is buffered: Next() or Get() may still bring more.
std::size_t StreamByteSource::Available(const char*& next) {
  std::streambuf* buffer = stream_.rdbuf();
  return buffer == nullptr ? 0 : GetArea::Available(*buffer, next);
}

void StreamByteSource::Consume(std::size_t count) {
  if (count != 0) GetArea::Consume(*stream_.rdbuf(), count);
}

int StreamByteSource::Next() {
  std::streambuf* buffer = stream_.rdbuf();
  if (buffer == nullptr) return kReadError;
  try {
    const Traits::int_type c = buffer->sbumpc();
    if (Traits::eq_int_type(c, Traits::eof())) return kEndOfInput;
    // The step through unsigned char returns byte 0xFF as 255 and not as -1.
    return static_cast<unsigned char>(Traits::to_char_type(c));
  } catch (...) {
    return kReadError;
  }
}

std::size_t StreamByteSource::Get(void* out, std::size_t count) {
  std::streambuf* buffer = stream_.rdbuf();
  if (buffer == nullptr || count == 0) return 0;
  std::streamsize got = 0;
  try {
    got = buffer->sgetn(static_cast<char*>(out), static_cast<std::streamsize>(count));
  } catch (...) {
    // What the line readers do when a read fails: the input ends there.
    stream_.setstate(std::ios_base::badbit);
    got = 0;
  }
  return got > 0 ? static_cast<std::size_t>(got) : 0;
}

std::uint64_t StreamByteSource::Left() {
  std::streambuf* buffer = stream_.rdbuf();
  if (buffer == nullptr) return 0;
  std::streamsize more = 0;
  try {
    // This may be less than the rest of the input, since a buffer can know only what it holds; a
    // negative answer counts as 0.
    more = buffer->in_avail();
  } catch (...) {
    more = 0;
  }
  return more > 0 ? static_cast<std::uint64_t>(more) : 0;
}

std::int64_t StreamByteSource::Tell() {
  const std::istream::pos_type at = stream_.tellg();
  return at == std::istream::pos_type(-1) ? -1 : static_cast<std::int64_t>(at);
}

std::int64_t StreamByteSource::Size() {
  const std::istream::pos_type start = stream_.tellg();
  if (start == std::istream::pos_type(-1)) return -1;
  stream_.seekg(0, std::ios::end);
  const std::istream::pos_type end = stream_.tellg();
  stream_.seekg(start);
  if (end == std::istream::pos_type(-1) || !stream_ || end < start) {
    // seekg() moves nothing on a failed stream, so the state is cleared before the old position is
    // restored.
    stream_.clear();
    stream_.seekg(start);
    return -1;
  }
  return static_cast<std::int64_t>(end);
}

// A fail bit left by a read past the end stops the move, so Clear() comes first.
void StreamByteSource::Rewind() { stream_.seekg(0); }

std::size_t StreamByteSource::Read(void* out, std::size_t count) {
  stream_.read(static_cast<char*>(out), static_cast<std::streamsize>(count));
  return static_cast<std::size_t>(stream_.gcount());
}

}  // namespace varnel_private
