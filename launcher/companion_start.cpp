/*
 * Maps the outcome of a process start to the launcher's status codes; a null command line counts
 * as a failed start.
 */
#include "launcher/companion.h"
#include "morvent_qarn_launcher.h"
#include "platform/process.h"

namespace qarn {

int start_companion(platform::Utf16Text command_line) {
  if (!command_line) return MORVENT_QARN_START_FAILED;
  return platform::start_process(command_line.get()) ? MORVENT_QARN_STARTED
                                                     : MORVENT_QARN_START_FAILED;
}

}  // namespace qarn
