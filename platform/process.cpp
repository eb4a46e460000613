/*
 * Sends each start through a replaceable starter, or to the system's when none is set. The pointer
 * has no lock, so replace it only while no other thread uses it.
 */
#include "platform/process.h"

namespace platform {
namespace system {
bool start_process(utf16_char* command_line);
}  // namespace system

namespace {
ProcessStarter g_starter = nullptr;
}  // namespace

bool start_process(utf16_char* command_line) {
  return g_starter != nullptr ? g_starter(command_line) : system::start_process(command_line);
}

ProcessStarter set_process_starter(ProcessStarter starter) noexcept {
  ProcessStarter previous = g_starter;
  g_starter = starter;
  return previous;
}

}  // namespace platform
