// The meaning of morvent_qarn_launcher's results, as qarn-launch prints them.
#pragma once

namespace qarn_launch {

// A one-line explanation of a result code; unknown codes say so.
const char* ResultMeaning(int result) noexcept;

}  // namespace qarn_launch
