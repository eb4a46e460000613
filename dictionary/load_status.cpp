/*
 * Builds the text of a status; failures add reason and offset, and a value outside the enumerators
 * reaches the final return.
 */
#include "dictionary/load_status.h"

namespace varnel_private {

std::string LoadStatus::ToString() const {
  switch (code_) {
    case Code::kOk:
      return "OK";
    case Code::kCorruption:
      return "Corruption: " + reason_ + " (byte " + std::to_string(offset_) + ")";
    case Code::kNotSupported:
      return "Not supported: " + reason_ + " (byte " + std::to_string(offset_) + ")";
  }
  return "unknown status";
}

}  // namespace varnel_private
