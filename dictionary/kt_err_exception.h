// The exception by which the engine's code-page conversions report failure.
#pragma once

#include <cstdint>
#include <exception>

namespace varnel_private {

class KtErrException : public std::exception {
 public:
  // Four ASCII characters, the first in the most significant byte.
  static constexpr std::uint32_t kBufferTooSmall = 0x42554646;    // "BUFF"
  static constexpr std::uint32_t kConversionFailed = 0x6875683F;  // "huh?"

  explicit KtErrException(std::uint32_t code) noexcept;

  std::uint32_t Code() const noexcept { return code_; }
  // The four characters of the code.
  const char* what() const noexcept override { return text_; }

 private:
  std::uint32_t code_;
  char text_[5];
};

}  // namespace varnel_private
