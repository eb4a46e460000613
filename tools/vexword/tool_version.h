// The version vexword reports: the project's.
#pragma once

namespace vexword {

extern const char* const kToolVersion;

}  // namespace vexword
