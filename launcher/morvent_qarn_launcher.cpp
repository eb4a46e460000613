// The library's one export.
#include "morvent_qarn_launcher.h"

#include "launcher/request_flow.h"

extern "C" MORVENT_QARN_API int MORVENT_QARN_CALL
morvent_qarn_launcher(const NameValuePair* parameters, void* owner_window, const char* workflow) {
  // No exception may cross into the host. Out of memory before the message is
  // "not started"; the message path contains its own failures.
  try {
    return qarn::run_launch_request(parameters, owner_window, workflow);
  } catch (...) {
    return MORVENT_QARN_START_FAILED;
  }
}
