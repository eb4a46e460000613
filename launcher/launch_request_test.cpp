/*
 * Runs two tables of cases: one maps workflow texts to launch modes, the other compares a resolved
 * request with the expected one field by field. The second table feeds the selected mode into the
 * resolver, so it covers both steps together, and a wrong mode also shows up as wrong fields.
 */
#include "launcher/launch_request.h"

#include <gtest/gtest.h>

#include <vector>

#include "launcher/launch_mode.h"

namespace qarn {
namespace {

TEST(LaunchModeTest, WorkflowNameInsideUpdaterSelectsTheUpdater) {
  struct Case {
    const char* workflow;
    LaunchMode mode;
  };
  // The workflow must occur inside "Updater", not the other way round. "date" is found at offset 2
  // and the empty text at offset 0, while "AutoUpdater" is longer than the text searched and
  // "updater" differs in its first letter.
  const Case cases[] = {
      {"Updater", LaunchMode::kUpdater},
      {"Update", LaunchMode::kUpdater},
      {"pdate", LaunchMode::kUpdater},
      {"date", LaunchMode::kUpdater},
      {"", LaunchMode::kUpdater},
      {"Updater_Silent", LaunchMode::kProductApplet},
      {"AutoUpdater", LaunchMode::kProductApplet},
      {"updater", LaunchMode::kProductApplet},
      {"First_Launch", LaunchMode::kProductApplet},
  };
  for (const Case& c : cases) EXPECT_EQ(select_launch_mode(c.workflow), c.mode) << c.workflow;
}

TEST(LaunchRequestTest, ParametersAndDefaultsPerMode) {
  struct Case {
    const char* what;
    const char* workflow;
    std::vector<NameValuePair> parameters;
    LaunchRequest expected;
  };
  // The set receives a bare pointer without a length, so each list has to finish with this null
  // record.
  const NameValuePair end{nullptr, nullptr};
  // The expected requests are filled by position: the mode, then five strings. Reordering the
  // members of LaunchRequest would still compile but would put these texts into the wrong fields.
  const std::vector<Case> cases = {
      {"updater defaults",
       "Updater",
       {end},
       {LaunchMode::kUpdater, "Morvent Product", "en_US", "Lumetra-R7-Win-GM", "", ""}},
      {"product-applet defaults",
       "First_Launch",
       {end},
       {LaunchMode::kProductApplet, "Morvent Product", "en_US", "", "dummy_code",
        "Provisioning_dummy_code"}},
      {"updater reads its own names",
       "Update",
       {{"--appLocale=", "de_DE"},
        {"--appLEID=", "X-1"},
        {"AppRunningLocale", "fr_FR"},
        {"AppName", "Suite"},
        end},
       {LaunchMode::kUpdater, "Suite", "de_DE", "X-1", "", ""}},
      {"product applet ignores the updater's names",
       "MorventID",
       {{"--appLocale=", "de_DE"}, {"AppRunningLocale", "ja_JP"}, {"MorventCode", "1234"}, end},
       {LaunchMode::kProductApplet, "Morvent Product", "ja_JP", "", "1234", "Provisioning_1234"}},
      {"near-miss names are not found",
       "Updater",
       {{"appLocale", "de_DE"}, {"--appLocale", "fr_FR"}, end},
       {LaunchMode::kUpdater, "Morvent Product", "en_US", "Lumetra-R7-Win-GM", "", ""}},
      {"empty values stay empty",
       "EULA",
       {{"AppName", ""}, {"MorventCode", ""}, end},
       {LaunchMode::kProductApplet, "", "en_US", "", "", "Provisioning_"}},
  };
  for (const Case& c : cases) {
    const ParameterSet set(c.parameters.data());
    // The mode comes from the workflow text as in the first table, so the "Update" row reaches the
    // updater through a partial match.
    const LaunchRequest r = resolve_launch_request(select_launch_mode(c.workflow), set);
    EXPECT_EQ(r.mode, c.expected.mode) << c.what;
    EXPECT_EQ(r.application_name, c.expected.application_name) << c.what;
    EXPECT_EQ(r.locale, c.expected.locale) << c.what;
    EXPECT_EQ(r.product_identifier, c.expected.product_identifier) << c.what;
    EXPECT_EQ(r.product_code, c.expected.product_code) << c.what;
    EXPECT_EQ(r.applet_workflow, c.expected.applet_workflow) << c.what;
  }
}

}  // namespace
}  // namespace qarn
