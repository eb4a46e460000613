// The outcome of reading a binary dictionary: success, a file the engine does
// not read (unknown version), or damage with its reason and the file offset
// where the reader found it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace varnel_private {

class LoadStatus {
 public:
  enum class Code : std::uint8_t { kOk, kCorruption, kNotSupported };

  LoadStatus() noexcept = default;  // success
  static LoadStatus Ok() noexcept { return LoadStatus(); }
  // `reason` in lower case, without the offset ("value pool ends beyond the
  // file"); `offset` counts bytes from the file's start.
  static LoadStatus Corruption(std::string reason, std::uint64_t offset) {
    return LoadStatus(Code::kCorruption, std::move(reason), offset);
  }
  static LoadStatus NotSupported(std::string reason, std::uint64_t offset) {
    return LoadStatus(Code::kNotSupported, std::move(reason), offset);
  }

  bool ok() const noexcept { return code_ == Code::kOk; }
  bool IsCorruption() const noexcept { return code_ == Code::kCorruption; }
  bool IsNotSupported() const noexcept { return code_ == Code::kNotSupported; }
  Code code() const noexcept { return code_; }
  const std::string& reason() const noexcept { return reason_; }
  std::uint64_t offset() const noexcept { return offset_; }

  // "OK", or e.g. "Corruption: value pool ends beyond the file (byte 1234)".
  std::string ToString() const;

 private:
  LoadStatus(Code code, std::string reason, std::uint64_t offset)
      : code_(code), reason_(std::move(reason)), offset_(offset) {}

  Code code_ = Code::kOk;
  std::string reason_;
  std::uint64_t offset_ = 0;
};

}  // namespace varnel_private
