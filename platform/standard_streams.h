// The program's standard input, output and error, for command-line tools.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>

namespace platform {

// Standard input read whole, in binary (no newline translation); nullopt on
// a read error. Reading stops once more than `max_bytes` have come (the
// result is longer than `max_bytes` then), so that an endless input cannot
// fill the memory, and when `more`, asked after each piece with the bytes
// read so far, says no.
std::optional<std::string> read_standard_input(
    std::uint64_t max_bytes = std::numeric_limits<std::uint64_t>::max(),
    const std::function<bool(const std::string&)>& more = nullptr);

enum class StandardStream { kOutput, kError };

// Writes UTF-8 text: to a Windows console as UTF-16 (WriteConsoleW), so that
// it shows the characters whatever the console's code page; otherwise
// (redirected to a file or pipe, and on POSIX) the bytes unchanged. False
// when writing fails.
bool write_standard_stream(StandardStream which, const char* utf8, std::size_t size);

// A stream buffer over write_standard_stream that hands over only whole UTF-8
// sequences, so that a character is never split between two console writes.
class StandardStreamBuffer : public std::streambuf {
 public:
  explicit StandardStreamBuffer(StandardStream which);
  StandardStreamBuffer(const StandardStreamBuffer&) = delete;
  StandardStreamBuffer& operator=(const StandardStreamBuffer&) = delete;
  ~StandardStreamBuffer() override;

  // The length of `text`'s longest prefix that ends on a UTF-8 sequence
  // boundary; an incomplete sequence at the end is held back (at most three
  // bytes; a longer tail is not UTF-8 and goes as it is).
  static std::size_t CompletePrefix(const char* text, std::size_t size) noexcept;

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  bool Flush(bool everything);

  StandardStream which_;
  char buffer_[4096];
};

// A program's standard output and error as streams over those buffers: UTF-16
// to a Windows console, UTF-8 bytes when redirected. The error stream writes
// at once, so that messages appear as they are written; both are flushed when
// this goes.
class ProgramStreams {
 public:
  ProgramStreams() { err_.setf(std::ios::unitbuf); }
  ProgramStreams(const ProgramStreams&) = delete;
  ProgramStreams& operator=(const ProgramStreams&) = delete;
  ~ProgramStreams() {
    out_.flush();
    err_.flush();
  }

  std::ostream& out() { return out_; }
  std::ostream& err() { return err_; }

 private:
  StandardStreamBuffer out_buffer_{StandardStream::kOutput};
  StandardStreamBuffer err_buffer_{StandardStream::kError};
  std::ostream out_{&out_buffer_};
  std::ostream err_{&err_buffer_};
};

}  // namespace platform
