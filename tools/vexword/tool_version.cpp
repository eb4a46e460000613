/*
 * Defines the reported version from the launcher header's version macro.
 */
#include "tools/vexword/tool_version.h"

#include "morvent_qarn_launcher.h"

namespace vexword {

const char* const kToolVersion = MORVENT_QARN_VERSION_STRING;

}  // namespace vexword
