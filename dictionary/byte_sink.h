// Where the write operations of keys and entries put their bytes. A caller's
// standard output stream converts to one; the conversion lives in a file of
// its own, so that a program that never writes links no stream code.
#pragma once

#include <cstddef>
#include <iosfwd>

namespace varnel_private {

class ByteSink {
 public:
  // Implicit: the write operations take a caller's stream as it stands. The
  // stream must outlive the sink.
  ByteSink(std::ostream& out) noexcept;  // NOLINT(google-explicit-constructor)

  // As the stream's write(): a failed stream takes nothing.
  void Write(const void* bytes, std::size_t count) { write_(target_, bytes, count); }
  void Put(unsigned char byte) { Write(&byte, 1); }

 private:
  void* target_;
  void (*write_)(void* target, const void* bytes, std::size_t count);
};

}  // namespace varnel_private
