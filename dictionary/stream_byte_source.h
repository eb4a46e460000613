// A standard input stream read as a byte source: for callers that hold their
// dictionary in a stream (the tools, tests). Every operation is the stream's
// own, so the stream ends in the state its own reads would leave.
#pragma once

#include <istream>

#include "dictionary/byte_source.h"

namespace varnel_private {

class StreamByteSource final : public ByteSource {
 public:
  // The stream is neither owned nor closed.
  explicit StreamByteSource(std::istream& stream) noexcept : stream_(stream) {}

  unsigned State() const noexcept override;
  void SetState(unsigned bits) override;
  void Clear() override;
  std::size_t Available(const char*& next) override;
  void Consume(std::size_t count) override;
  int Next() override;
  std::size_t Get(void* out, std::size_t count) override;
  std::uint64_t Left() override;
  std::int64_t Tell() override;
  std::int64_t Size() override;
  void Rewind() override;
  std::size_t Read(void* out, std::size_t count) override;

 private:
  std::istream& stream_;
};

}  // namespace varnel_private
