#include "tools/vexword/vexword_cli.h"

#include <CLI/CLI.hpp>

#include <functional>

#include "morvent_qarn_launcher.h"
#include "tools/vexword/compile_command.h"
#include "tools/vexword/dictionary_file.h"
#include "tools/vexword/dump_command.h"
#include "tools/vexword/get_command.h"
#include "tools/vexword/lint_command.h"

namespace vexword {

int RunVexword(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  CLI::App app("Inspects, checks and compiles dictionary files (.vdct) for the launcher.",
               "vexword");
  // Paths such as /tmp/x are files, never Windows-style options.
  app.allow_windows_style_options(false);
  app.require_subcommand(1);
  app.set_version_flag("--version", std::string("vexword ") + MORVENT_QARN_VERSION_STRING);
  app.footer(
      "Exit status: 0 success, 1 findings (absent key, lint errors, refused compile), 2 unreadable "
      "input or usage error, 3 output not written.\nRun vexword SUBCOMMAND --help for details.");
  std::function<int()> run;
  std::string file, key, out_file;
  bool big_endian = false;

  CLI::App* dump = app.add_subcommand(
      "dump",
      "Print the file's form, whether it loads, its entry count and every entry as a line "
      "of a text dictionary.");
  dump->add_option("FILE", file, "dictionary file")->required();
  dump->callback([&] { run = [&] { return RunDump(file, out, err); }; });

  CLI::App* get = app.add_subcommand(
      "get",
      "Print the value the launcher shows for KEY (UTF-8, a final ellipsis as three full "
      "stops); exit status 1 when KEY is absent.");
  get->add_option("FILE", file, "dictionary file")->required();
  get->add_option("KEY", key, "key, as [$$$]key[=default]")->required();
  get->callback([&] { run = [&] { return RunGet(file, key, out, err); }; });

  CLI::App* lint = app.add_subcommand(
      "lint", "Report what a localizer should fix, by line; exit status 1 when there are errors.");
  lint->add_option("FILE", file, "dictionary file")->required();
  lint->callback([&] { run = [&] { return RunLint(file, out, err); }; });

  CLI::App* compile = app.add_subcommand(
      "compile",
      "Write IN's entries to OUT as a binary dictionary, version 2.7, checked by "
      "loading it back.");
  compile->add_option("IN", file, "dictionary file, text or binary")->required();
  compile->add_option("OUT", out_file, "binary dictionary to write")->required();
  compile->add_flag("--big-endian", big_endian, "write big-endian numbers and texts");
  compile->callback(
      [&] { run = [&] { return RunCompile(file, out_file, big_endian, out, err); }; });

  std::vector<const char*> argv;
  for (const std::string& a : arguments) argv.push_back(a.c_str());
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::ParseError& e) {
    return app.exit(e, out, err) == 0 ? 0 : kExitBadInput;
  }
  return run ? run() : kExitBadInput;
}

}  // namespace vexword
