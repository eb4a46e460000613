#pragma once

#include "morvent_qarn_launcher.h"

namespace qarn {

// One launch request: 0 started, 1 companion missing (after the message),
// 2 not started. May throw (out of memory); the export contains that.
int run_launch_request(const NameValuePair* parameters, void* owner, const char* workflow);

}  // namespace qarn
