// The library's one export.
#include "morvent_qarn_launcher.h"

#include "launcher/request_flow.h"

extern "C" MORVENT_QARN_API int MORVENT_QARN_CALL
morvent_qarn_launcher(const NameValuePair* parameters, void* owner_window, const char* workflow) {
  // No exception may cross into the host: running out of memory anywhere,
  // the message included when not even it fits, is "not started".
  try {
    return qarn::run_launch_request(parameters, owner_window, workflow);
  } catch (...) {
    return MORVENT_QARN_START_FAILED;
  }
}
