#include "launcher/companion.h"
#include "platform/process.h"

namespace qarn {

int start_companion(platform::Utf16Text command_line) {
  if (!command_line) return 2;
  return platform::start_process(command_line.get()) ? 0 : 2;
}

}  // namespace qarn
