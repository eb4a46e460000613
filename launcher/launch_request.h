// The parameters one launch request reads, each with its default.
#pragma once

#include <string>

#include "launcher/launch_mode.h"
#include "params/parameter_set.h"

namespace qarn {

// The locale of a request that names none.
extern const char* const kDefaultLocale;

struct LaunchRequest {
  LaunchMode mode = LaunchMode::kProductApplet;
  std::string application_name;    // the message box caption
  std::string locale;              // command line and dictionary folder
  std::string product_identifier;  // updater mode only
  std::string product_code;        // product-applet mode only
  std::string applet_workflow;     // "Provisioning_" + product code
};

// Reads the mode's parameters from `parameters`; absent names take defaults,
// present but empty ones stay empty.
LaunchRequest resolve_launch_request(LaunchMode mode, const ParameterSet& parameters);

}  // namespace qarn
