#include "dictionary/file_stream.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace varnel {
namespace {

// Bytes read at a time into the window; larger reads bypass it. One system
// call per 64 KiB costs little against parsing them, and the window stays
// in the processor's cache while it is parsed.
constexpr std::size_t kWindowBytes = std::size_t{1} << 16;

}  // namespace

basic_ifstream<char>::basic_ifstream() noexcept = default;

basic_ifstream<char>::basic_ifstream(const platform::utf16_char* path,
                                     platform::FileBytesForm form) {
  open(path, form);
}

basic_ifstream<char>::~basic_ifstream() = default;

void basic_ifstream<char>::open(const platform::utf16_char* path, platform::FileBytesForm form) {
  // Closed first, so that a path that does not open leaves a failed stream,
  // never the file opened before.
  close();
  form_ = form;
  file_ = platform::InputFile(path);
  state_ = file_.is_open() ? 0 : kFail;
}

// The window's memory is kept for a later open; the pointers are cleared so that none of the old
// file's bytes can be read.
void basic_ifstream<char>::close() noexcept {
  file_ = platform::InputFile();
  next_ = end_ = nullptr;
  file_position_ = 0;
  state_ = kFail;
}

// Shows the unread bytes without copying or reading the file, so 0 means an empty window, not the
// end of the file. Consume must not be given more than this count.
std::size_t basic_ifstream<char>::Available(const char*& next) {
  next = next_;
  return static_cast<std::size_t>(end_ - next_);
}

void basic_ifstream<char>::Consume(std::size_t count) { next_ += count; }

bool basic_ifstream<char>::Fill() {
  if (!file_.is_open()) return false;
  // Made on first use: a binary file handed over whole never needs one.
  if (!window_) window_ = platform::FileBytes::Allocate(kWindowBytes);
  const std::int64_t got = file_.Read(window_.data(), kWindowBytes);
  if (got < 0) {
    SetState(kBad);
    return false;
  }
  next_ = reinterpret_cast<const char*>(window_.data());
  end_ = next_ + got;
  file_position_ += static_cast<std::uint64_t>(got);
  // False stands for both end of file and a read error; kBad tells them apart.
  return got != 0;
}

int basic_ifstream<char>::Next() {
  if (next_ == end_ && !Fill()) return Bad() ? kReadError : kEndOfInput;
  return static_cast<unsigned char>(*next_++);
}

std::size_t basic_ifstream<char>::Get(void* out, std::size_t count) {
  auto* to = static_cast<char*>(out);
  std::size_t got = 0;
  while (got < count) {
    const auto buffered = static_cast<std::size_t>(end_ - next_);
    if (buffered != 0) {
      const std::size_t n = std::min(buffered, count - got);
      std::memcpy(to + got, next_, n);
      next_ += n;
      got += n;
      continue;
    }
    // The window is empty here, so order is kept. With 10 bytes buffered, a request for 70000
    // copies 10 and reads the other 69990 directly.
    if (count - got >= kWindowBytes && file_.is_open()) {
      // Large reads go straight into the caller's memory.
      const std::int64_t n = file_.Read(to + got, count - got);
      if (n < 0) SetState(kBad);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
      file_position_ += static_cast<std::uint64_t>(n);
      continue;
    }
    if (!Fill()) break;
  }
  return got;
}

// From the size when the file was opened: another program may change the
// file meanwhile, so readers take this to size their work, and the reads
// themselves say where the file ends.
std::uint64_t basic_ifstream<char>::Left() {
  const auto buffered = static_cast<std::uint64_t>(end_ - next_);
  const std::uint64_t size = file_.size();
  // The comparison keeps the unsigned subtraction from wrapping if the file is now shorter than
  // the position reached.
  return buffered + (size > file_position_ ? size - file_position_ : 0);
}

std::int64_t basic_ifstream<char>::Tell() {
  if (Failed() || !file_.is_open()) return -1;
  // The system's position is the window's end; the bytes not yet consumed
  // lie before it.
  return static_cast<std::int64_t>(file_position_ - static_cast<std::uint64_t>(end_ - next_));
}

std::int64_t basic_ifstream<char>::Size() {
  return file_.is_open() ? static_cast<std::int64_t>(file_.size()) : -1;
}

bool basic_ifstream<char>::MoveTo(std::uint64_t offset) {
  // Buffered bytes belong to the old offset and are dropped even when the seek fails; Rewind and
  // Map record such a failure in the state.
  next_ = end_ = nullptr;
  if (!file_.Seek(offset)) return false;
  file_position_ = offset;
  return true;
}

// The end flag goes, so that the file reads again from its start; a failed
// stream stays failed.
void basic_ifstream<char>::Rewind() {
  // Clears the end mark alone, so a stream that failed for another reason stays where it is.
  state_ &= ~kEnd;
  if (Failed()) return;
  if (!MoveTo(0)) SetState(kFail);
}

varnel_private::HeldBytes basic_ifstream<char>::Map(std::size_t count) {
  // No bytes means "read them": the caller then reads the range itself.
  // kBest maps only where a mapping survives whatever others do to the
  // file, so that no change by another program can fault a later read.
  const std::int64_t at = Tell();
  // Empty bytes returned before the move leave the position unchanged, so the caller can still
  // read the same range with Get.
  if (at < 0 || form_ == platform::FileBytesForm::kRead) return varnel_private::HeldBytes();
  const auto offset = static_cast<std::uint64_t>(at);
  if (form_ == platform::FileBytesForm::kBest && !platform::InputFile::kMappingsSurviveTruncation) {
    return varnel_private::HeldBytes();
  }
  varnel_private::HeldBytes bytes = file_.Bytes(offset, count, platform::FileBytesForm::kMapped);
  // The stream goes on after the range, as if it had been read.
  if (bytes && !MoveTo(offset + count)) SetState(kBad);
  return bytes;
}

}  // namespace varnel
