#include "tools/vexword/tool_version.h"

namespace vexword {

const char* const kToolVersion = QARN_VERSION;

}  // namespace vexword
