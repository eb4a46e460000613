/*
 * Ties a sink to a standard stream by keeping the stream's address beside a function that casts it
 * back and writes.
 */
#include "dictionary/byte_sink.h"

#include <limits>
#include <ostream>

namespace varnel_private {
namespace {

void WriteToStream(void* target, const void* bytes, std::size_t count) {
  auto& out = *static_cast<std::ostream*>(target);
  const auto* at = static_cast<const char*>(bytes);
  constexpr auto kChunk = static_cast<std::size_t>(std::numeric_limits<std::streamsize>::max());
  while (count > 0) {
    // write() takes a signed count, so a larger one goes out in pieces.
    const std::size_t n = count < kChunk ? count : kChunk;
    out.write(at, static_cast<std::streamsize>(n));
    at += n;
    count -= n;
  }
}

}  // namespace

ByteSink::ByteSink(std::ostream& out) noexcept : target_(&out), write_(WriteToStream) {}

}  // namespace varnel_private
