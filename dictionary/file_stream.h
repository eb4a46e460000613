// The engine's own input file stream, varnel::basic_ifstream<char>: a
// dictionary file read as a byte source, through the platform's input file,
// with no standard stream (nor its locale machinery) involved.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dictionary/byte_source.h"
#include "platform/input_file.h"
#include "platform/text.h"

namespace varnel {

template <typename Char>
class basic_ifstream;

// Opened by UTF-16 path, shared with other programs, never waiting: a path
// that names no regular file gives a stream on which no file is open, in its
// failed state, which delivers no bytes. Binary files hand their blocks over
// whole (Map) in the form given.
template <>
class basic_ifstream<char> final : public varnel_private::ByteSource {
 public:
  basic_ifstream() noexcept;
  explicit basic_ifstream(const platform::utf16_char* path,
                          platform::FileBytesForm form = platform::FileBytesForm::kBest);
  ~basic_ifstream() override;

  bool is_open() const noexcept { return file_.is_open(); }
  // Closes what was open first; the state is failed unless the file opened.
  void open(const platform::utf16_char* path,
            platform::FileBytesForm form = platform::FileBytesForm::kBest);
  void close() noexcept;

  unsigned State() const noexcept override { return state_; }
  void SetState(unsigned bits) override { state_ |= bits; }
  void Clear() override { state_ = 0; }
  std::size_t Available(const char*& next) override;
  void Consume(std::size_t count) override;
  int Next() override;
  std::size_t Get(void* out, std::size_t count) override;
  std::uint64_t Left() override;
  std::int64_t Tell() override;
  std::int64_t Size() override;
  void Rewind() override;
  varnel_private::HeldBytes Map(std::size_t count) override;

 private:
  // Reads the next piece of the file into the window; false at the end or
  // when the read fails (kBad added).
  bool Fill();
  bool MoveTo(std::uint64_t offset);

  platform::InputFile file_;
  platform::FileBytesForm form_ = platform::FileBytesForm::kBest;
  unsigned state_ = kFail;
  platform::FileBytes window_;  // page-aligned, made on first use
  const char* next_ = nullptr;
  const char* end_ = nullptr;
  std::uint64_t file_position_ = 0;  // of the window's end
};

using ifstream = basic_ifstream<char>;

}  // namespace varnel
