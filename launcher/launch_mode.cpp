/*
 * Picks the mode by searching for the workflow inside "Updater", case-sensitively; the workflow
 * must not be null.
 */
#include "launcher/launch_mode.h"

#include <string_view>

namespace qarn {

LaunchMode select_launch_mode(const char* workflow) {
  return std::string_view("Updater").find(workflow) != std::string_view::npos
             ? LaunchMode::kUpdater
             : LaunchMode::kProductApplet;
}

}  // namespace qarn
