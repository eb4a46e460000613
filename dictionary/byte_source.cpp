/*
 * Builds the stream-like reads on a source's own Get() and Next(), turning short or failed reads
 * into state bits.
 */
#include "dictionary/byte_source.h"

namespace varnel_private {

ByteSource::~ByteSource() = default;

std::size_t ByteSource::Read(void* out, std::size_t count) {
  if (!Ready()) return 0;
  const std::size_t got = Get(out, count);
  if (got < count) SetState(kEnd | kFail);
  return got;
}

HeldBytes ByteSource::Map(std::size_t) { return HeldBytes(); }

bool ByteSource::Bump(char& byte) {
  const int c = Next();
  if (c >= 0) {
    // By way of unsigned char, 233 becomes the byte E9 whatever the sign of char.
    byte = static_cast<char>(static_cast<unsigned char>(c));
    return true;
  }
  SetState(c == kEndOfInput ? kEnd | kFail : kBad);
  return false;
}

bool ByteSource::Ready() {
  if (Good()) return true;
  SetState(kFail);
  return false;
}

}  // namespace varnel_private
