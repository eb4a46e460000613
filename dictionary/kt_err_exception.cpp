/*
 * Unpacks a four-character code, highest byte first, into terminated text: 0x42554646 gives
 * "BUFF".
 */
#include "dictionary/kt_err_exception.h"

namespace varnel_private {

KtErrException::KtErrException(std::uint32_t code) noexcept : code_(code), text_{} {
  for (int i = 0; i < 4; ++i) {
    text_[i] = static_cast<char>((code >> (8 * (3 - i))) & 0xFFu);
  }
  text_[4] = '\0';
}

}  // namespace varnel_private
