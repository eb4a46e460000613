#include "tools/vexword/vexword_cli.h"

#include <CLI/CLI.hpp>

#include <functional>

#include "morvent_qarn_launcher.h"
#include "tools/vexword/compile_command.h"
#include "tools/vexword/dictionary_file.h"
#include "tools/vexword/dump_command.h"
#include "tools/vexword/get_command.h"
#include "tools/vexword/lint_command.h"
#include "tools/vexword/po_commands.h"
#include "tools/vexword/tool_output.h"
#include "tools/vexword/tool_version.h"

namespace vexword {

int RunVexword(const std::vector<std::string>& arguments, const ToolIo& io) {
  std::ostream& out = io.out;
  std::ostream& err = io.err;
  CLI::App app("Inspects, checks, converts and compiles dictionary files (.vdct) for the launcher.",
               "vexword");
  // Paths such as /tmp/x are files, never Windows-style options.
  app.allow_windows_style_options(false);
  app.require_subcommand(0, 1);
  app.set_version_flag("--version", std::string("vexword ") + kToolVersion);
  app.footer(
      "A FILE of - is standard input (an OUT of - is standard output).\n"
      "Exit status:\n"
      "  0  success (lint, check: no errors; warnings allowed unless --strict)\n"
      "  1  findings: errors (or, with --strict, warnings), an absent key (get), a refused\n"
      "     compile or import\n"
      "  2  unreadable input or usage error\n"
      "  3  output not written\n"
      "Run vexword SUBCOMMAND --help for details.");
  std::function<int()> run;
  std::string file, key, out_file, source, language;
  std::vector<std::string> files;
  LintOptions lint_options;
  CompileOptions compile_options;
  ImportOptions import_options;

  CLI::App* dump = app.add_subcommand(
      "dump",
      "Print the file's form, whether it loads, its entry count and every entry as a line "
      "of a text dictionary.");
  dump->add_option("FILE", file, "dictionary file")->required();
  dump->callback([&] { run = [&] { return RunDump(file, io); }; });

  CLI::App* get = app.add_subcommand(
      "get",
      "Print the value the launcher shows for KEY (UTF-8, a final ellipsis as three full "
      "stops); exit status 1 when KEY is absent.");
  get->add_option("FILE", file, "dictionary file")->required();
  get->add_option("KEY", key, "key, as [$$$]key[=default]")->required();
  get->callback([&] { run = [&] { return RunGet(file, key, io); }; });

  const auto add_report_options = [&](CLI::App* command) {
    command->add_option("FILE", files, "dictionary files")->required();
    command->add_flag("--strict", lint_options.strict, "warnings fail as well (for CI)");
    command->add_flag("--json", lint_options.json, "one JSON document instead of text lines");
  };
  CLI::App* lint = app.add_subcommand(
      "lint",
      "Report what a localizer should fix, by line: errors change what the user sees, "
      "warnings are probably not meant; exit status 1 when there are errors.");
  add_report_options(lint);
  lint->callback([&] {
    lint_options.launcher_keys = false;
    run = [&] { return RunLint(files, lint_options, io); };
  });

  CLI::App* check = app.add_subcommand(
      "check",
      "lint, and check the file against the keys the launcher looks up: an absent or empty "
      "key shows \"<<missing loc key>>\" to the user (error); a key the launcher never asks "
      "for is a warning.");
  add_report_options(check);
  check->callback([&] {
    lint_options.launcher_keys = true;
    run = [&] { return RunLint(files, lint_options, io); };
  });

  CLI::App* compile = app.add_subcommand(
      "compile",
      "Write IN's entries to OUT as a binary dictionary, version 2.7, checked by "
      "loading it back; refused when IN has lint errors.");
  compile->add_option("IN", file, "dictionary file, text or binary")->required();
  compile->add_option("OUT", out_file, "binary dictionary to write")->required();
  compile->add_flag("--big-endian", compile_options.big_endian,
                    "write big-endian numbers and texts");
  compile->add_flag("--force", compile_options.force,
                    "write even when IN has errors (the entries the engine loaded)");
  compile->callback([&] { run = [&] { return RunCompile(file, out_file, compile_options, io); }; });

  CLI::App* export_po = app.add_subcommand(
      "export-po",
      "Write DICT's entries as a gettext PO file: msgctxt the key, msgstr the text (escapes "
      "and entities as plain characters).");
  export_po->add_option("DICT", file, "dictionary file")->required();
  export_po->add_option("OUT", out_file, "PO file to write")->required();
  export_po->add_option("--source", source,
                        "dictionary in the source language: its texts become the msgids");
  export_po->add_option("--language", language,
                        "the header's language (default: DICT's folder name, such as de_DE)");
  export_po->callback(
      [&] { run = [&] { return RunExportPo(file, out_file, source, language, io); }; });

  CLI::App* export_pot = app.add_subcommand(
      "export-pot", "Write a PO template (.pot) of the keys the launcher looks up.");
  export_pot->add_option("OUT", out_file, "template to write")->required();
  export_pot->add_option("--source", source,
                         "dictionary in the source language: its texts become the msgids");
  export_pot->callback([&] { run = [&] { return RunExportPot(out_file, source, io); }; });

  CLI::App* import_po = app.add_subcommand(
      "import-po",
      "Write a PO file's entries (key from msgctxt, else msgid; text from msgstr) as a text "
      "dictionary in the shipped form (UTF-16 LE, CR LF), checked by loading it back.");
  import_po->add_option("IN", file, "PO file")->required();
  import_po->add_option("OUT", out_file, "dictionary to write")->required();
  import_po->add_flag("--binary", import_options.binary,
                      "write a binary dictionary (version 2.7) instead");
  import_po->add_flag("--big-endian", import_options.big_endian, "with --binary");
  import_po->add_flag("--skip-fuzzy", import_options.skip_fuzzy,
                      "leave out entries marked fuzzy, as msgfmt does");
  import_po->callback(
      [&] { run = [&] { return RunImportPo(file, out_file, import_options, io); }; });

  std::vector<const char*> argv;
  for (const std::string& a : arguments) argv.push_back(a.c_str());
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::ParseError& e) {
    return app.exit(e, out, err) == 0 ? 0 : kExitBadInput;
  }
  if (!run) {
    err << "vexword: a subcommand is required\n" << app.help();
    return kExitBadInput;
  }
  return RunWithinMemory(run, err);
}

int RunVexword(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  return RunVexword(arguments, ToolIo{out, err, nullptr});
}

}  // namespace vexword
