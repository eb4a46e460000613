#include "tools/qarn_launch/launch_command.h"

#include <CLI/CLI.hpp>

#include "morvent_qarn_launcher.h"
#include "tools/usage_formatter.h"

namespace qarn_launch {

// For "--appLEID==x" the first "=" is at 9, so the name is the first 10 characters, "--appLEID=",
// and the value is "=x". Without an "=" the outputs are left untouched.
bool SplitParameter(const std::string& argument, std::string& name, std::string& value) {
  const std::size_t equals = argument.find('=');
  if (equals == std::string::npos) return false;
  const bool option_name = argument.compare(0, 2, "--") == 0;
  const std::size_t name_end = option_name ? equals + 1 : equals;
  name = argument.substr(0, name_end);
  value = argument.substr(equals + 1);
  return true;
}

namespace {

// What the command line parses into, before it becomes a LaunchCommand.
struct Options {
  std::string library;
  long long hold_ms = -1;
};

// The command line: description, usage, footer and options.
void DescribeCommandLine(CLI::App& app, Options& options) {
  app.description(
      "Calls morvent_qarn_launcher in the launcher library the way the host product does, with "
      "WORKFLOW and the NAME=VALUE parameters, and prints the result.");
  app.formatter(std::make_shared<qarn_tools::UsageFormatter>(
      "qarn-launch [OPTIONS] WORKFLOW [NAME=VALUE ...]"));
  app.footer(
      "WORKFLOW chooses the launch mode: a piece of the word Updater (Updater, Update, the empty\n"
      "name \"\") starts the updater, anything else the product applet.\n"
      "Parameters are UTF-8; a name beginning with -- keeps its first '=', so\n"
      "--appLocale=de_DE is the parameter \"--appLocale=\" with the value de_DE.\n"
      "Exit status: the launcher's result (0 started, 1 not installed, 2 start failed),\n"
      "64 for a usage error, 69 when the library cannot be loaded.\n"
      "Example: qarn-launch First_Launch MorventCode=1234 AppName=\"Lumetra Studio\"");
  app.allow_windows_style_options(false);
  app.prefix_command();
  app.set_version_flag("-V,--version", std::string("qarn-launch ") + MORVENT_QARN_VERSION_STRING,
                       "print the version and exit");
  app.add_option("--library", options.library,
                 "the launcher library (default: Morvent_QARN_Launcher beside qarn-launch)");
  app.add_option("--hold-message-box", options.hold_ms,
                 "print each message box's caption and text, keep the box open MS milliseconds, "
                 "then press its OK button")
      ->type_name("MS")
      ->check(CLI::Range(0LL, 600000LL));
}

}  // namespace

std::vector<std::string> LaunchOptionNames() {
  CLI::App app("", "qarn-launch");
  Options options;
  DescribeCommandLine(app, options);
  std::vector<std::string> names;
  for (const CLI::Option* option : app.get_options()) {
    for (const std::string& s : option->get_snames()) names.push_back("-" + s);
    for (const std::string& l : option->get_lnames()) names.push_back("--" + l);
  }
  return names;
}

std::optional<int> ParseLaunchCommand(const std::vector<std::string>& arguments,
                                      LaunchCommand& command, std::ostream& out,
                                      std::ostream& err) {
  CLI::App app("", "qarn-launch");
  Options options;
  DescribeCommandLine(app, options);

  std::vector<const char*> argv;
  for (const std::string& a : arguments) argv.push_back(a.c_str());
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::ParseError& e) {
    const int status = app.exit(e, out, err);
    return status == 0 ? 0 : kExitUsage;
  }

  std::vector<std::string> rest = app.remaining();
  // An option we do not know ends up here too; after "--" it is a workflow.
  const bool separated = !rest.empty() && rest.front() == "--";
  if (separated) rest.erase(rest.begin());
  if (rest.empty()) {
    err << "qarn-launch: a WORKFLOW is required (see --help)\n";
    return kExitUsage;
  }
  if (!separated && rest.front().size() > 1 && rest.front()[0] == '-') {
    err << "qarn-launch: unknown option " << rest.front() << " (see --help)\n";
    return kExitUsage;
  }
  command.library = options.library;
  command.workflow = rest.front();
  command.parameters.clear();
  for (std::size_t i = 1; i < rest.size(); ++i) {
    std::string name, value;
    if (!SplitParameter(rest[i], name, value)) {
      err << "qarn-launch: parameter \"" << rest[i] << "\" is not NAME=VALUE\n";
      return kExitUsage;
    }
    command.parameters.emplace_back(std::move(name), std::move(value));
  }
  if (options.hold_ms >= 0) {
    command.hold_message_box = std::chrono::milliseconds(options.hold_ms);
  }
  return std::nullopt;
}

}  // namespace qarn_launch
