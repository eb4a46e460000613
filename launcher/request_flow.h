#pragma once

#include "morvent_qarn_launcher.h"

namespace qarn {

// One launch request: MORVENT_QARN_STARTED, MORVENT_QARN_NOT_INSTALLED (after
// the message) or MORVENT_QARN_START_FAILED. May throw (out of memory); the
// export contains that.
int run_launch_request(const NameValuePair* parameters, void* owner, const char* workflow);

}  // namespace qarn
