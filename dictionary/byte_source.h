// What the engine's readers read from: bytes taken in runs straight from the
// source's own buffer, with a state as a standard stream keeps one, so that
// a dictionary file and a caller's stream are read alike.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/input_file.h"

namespace varnel_private {

// Bytes a source hands over whole (ByteSource::Map); whoever views arrays
// in them keeps them.
using HeldBytes = platform::FileBytes;

class ByteSource {
 public:
  // State bits: a read met the end, an operation failed, the source is lost.
  static constexpr unsigned kEnd = 1;
  static constexpr unsigned kFail = 2;
  static constexpr unsigned kBad = 4;
  // What Next() gives instead of a byte.
  static constexpr int kEndOfInput = -1;
  static constexpr int kReadError = -2;

  ByteSource() = default;
  ByteSource(const ByteSource&) = delete;
  ByteSource& operator=(const ByteSource&) = delete;
  virtual ~ByteSource();

  virtual unsigned State() const noexcept = 0;
  virtual void SetState(unsigned bits) = 0;  // adds to the state
  virtual void Clear() = 0;                  // back to good
  bool Good() const noexcept { return State() == 0; }
  bool Failed() const noexcept { return (State() & (kFail | kBad)) != 0; }
  bool Bad() const noexcept { return (State() & kBad) != 0; }

  // Bytes available without a read, from `next` on; 0 when a read is needed.
  virtual std::size_t Available(const char*& next) = 0;
  // Moves past `count` bytes, at most what Available() gave.
  virtual void Consume(std::size_t count) = 0;
  // The next byte (0-255), reading when needed; kEndOfInput or kReadError.
  // The state is left alone.
  virtual int Next() = 0;
  // Up to `count` bytes, reading as needed; the number that came. A failed
  // read adds kBad; nothing else changes the state.
  virtual std::size_t Get(void* out, std::size_t count) = 0;
  // Bytes that certainly follow the position without a wait; 0 when unknown.
  virtual std::uint64_t Left() = 0;
  // The position from byte 0, or -1 when the source has failed or cannot tell.
  virtual std::int64_t Tell() = 0;
  // The source's size in bytes, or -1 when it cannot tell; the position is
  // kept.
  virtual std::int64_t Size() = 0;
  // Back to byte 0: the end bit goes; kFail is added when it cannot move.
  virtual void Rewind() = 0;
  // As a stream's read(): nothing (and kFail) unless the source is good;
  // fewer than `count` bytes add kEnd and kFail. The number read.
  virtual std::size_t Read(void* out, std::size_t count);
  // `count` bytes from the position as a private mapping, the position moved
  // past them; none when the source does not map (the caller reads them).
  virtual HeldBytes Map(std::size_t count);

  // One byte as a stream's single-character read: false at the end (kEnd
  // and kFail added) or when the read fails (kBad added).
  bool Bump(char& byte);
  // Whether bytes can be read at all: when not, kFail is added, as a
  // stream's sentry adds it.
  bool Ready();
};

}  // namespace varnel_private
