#pragma once

namespace qarn {

enum class LaunchMode {
  kUpdater,        // the companion's updater applet
  kProductApplet,  // the product applet with a workflow and the parameters file
};

// The updater mode when `workflow` occurs as a contiguous run inside
// "Updater" (so "Update", "date" and "" do too); the product applet otherwise.
LaunchMode select_launch_mode(const char* workflow);

}  // namespace qarn
