/*
 * Resolves a request by storing each default first and then letting the lookup replace it, so an
 * absent name leaves the default standing. The mode decides which names are read, and fields of
 * the other mode stay empty.
 */
#include "launcher/launch_request.h"

namespace qarn {

const char* const kDefaultLocale = "en_US";

LaunchRequest resolve_launch_request(LaunchMode mode, const ParameterSet& parameters) {
  LaunchRequest request;
  request.mode = mode;
  request.application_name = "Morvent Product";
  parameters.Find("AppName", request.application_name);
  request.locale = kDefaultLocale;
  if (mode == LaunchMode::kUpdater) {
    parameters.Find("--appLocale=", request.locale);
    request.product_identifier = "Lumetra-R7-Win-GM";
    parameters.Find("--appLEID=", request.product_identifier);
  } else {
    parameters.Find("AppRunningLocale", request.locale);
    request.product_code = "dummy_code";
    parameters.Find("MorventCode", request.product_code);
    // Joined after the lookup so that it follows a given code: "1234" yields "Provisioning_1234".
    request.applet_workflow = "Provisioning_" + request.product_code;
  }
  return request;
}

}  // namespace qarn
