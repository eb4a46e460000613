/*
 * Maps the launcher's result codes to fixed texts; they are string literals, so callers may keep
 * the pointer and free nothing.
 */
#include "tools/qarn_launch/result_meaning.h"

#include "morvent_qarn_launcher.h"

namespace qarn_launch {

const char* ResultMeaning(int result) noexcept {
  switch (result) {
    case MORVENT_QARN_STARTED:
      return "the companion application's process was created (not waited for)";
    case MORVENT_QARN_NOT_INSTALLED:
      return "the companion application is not installed; the installation-damaged message was "
             "shown";
    case MORVENT_QARN_START_FAILED:
      return "the companion application is present but its process could not be created";
    // Also keeps an unexpected value from the library printable.
    default:
      return "not a result of morvent_qarn_launcher";
  }
}

}  // namespace qarn_launch
