/*
 * Turns a command line into one subcommand's run and its exit status. A table pairs each
 * subcommand's name and help text with a function that declares its options and one that runs it;
 * the declared options write into a single shared Arguments. Parsing only records which table row
 * was named, and the row is run afterwards, under the guard that turns running out of memory into
 * a status. A plain get skips the parser altogether. The same declarations, built but not parsed,
 * also yield the lists of option and subcommand names.
 */
#include "tools/vexword/vexword_cli.h"

#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <vector>

#include "morvent_qarn_launcher.h"
#include "tools/usage_formatter.h"
#include "tools/vexword/compile_command.h"
#include "tools/vexword/dictionary_file.h"
#include "tools/vexword/dump_command.h"
#include "tools/vexword/get_command.h"
#include "tools/vexword/lint_command.h"
#include "tools/vexword/po_export_command.h"
#include "tools/vexword/po_import_command.h"
#include "tools/vexword/pseudo_command.h"
#include "tools/vexword/tool_output.h"
#include "tools/vexword/tool_version.h"

namespace vexword {
namespace {

// What the subcommands' arguments and options are parsed into.
struct Arguments {
  // The subcommands share these slots: `file` is FILE, DICT or IN depending on which one was
  // named. That works because at most one subcommand is accepted per command line. The parser
  // keeps references to the members, so the Arguments must stay alive and in place until parsing
  // is over.
  std::string file, key, out_file, source, language;
  std::vector<std::string> files;
  LintOptions lint;
  CompileOptions compile;
  ImportOptions import;
  PseudoOptions pseudo;
};

// One subcommand: its name and description for --help, the arguments and
// options it declares (bound to an Arguments), and what runs it.
struct Subcommand {
  // The parser and RunPlainGet both use this name, so a subcommand added to the table is at once
  // kept out of the short path as a plain word.
  const char* name;
  const char* description;
  void (*declare)(CLI::App& command, Arguments& a);
  // A plain function pointer: the lambdas in the table convert to it only as long as they capture
  // nothing, so whatever a subcommand needs has to come through Arguments or ToolIo.
  int (*run)(const Arguments& a, const ToolIo& io);
};

void DeclareDump(CLI::App& command, Arguments& a) {
  command.add_option("FILE", a.file, "dictionary file")->required();
}

void DeclareGet(CLI::App& command, Arguments& a) {
  command.add_option("FILE", a.file, "dictionary file")->required();
  command.add_option("KEY", a.key, "key, as [$$$]key[=default]")->required();
}

// Shared by lint and check, which report in the same way and differ in whether the launcher's keys
// are looked at.
void DeclareReportFlags(CLI::App& command, Arguments& a) {
  command.add_flag("--strict", a.lint.strict, "warnings fail as well (for CI)");
  command.add_flag("--json", a.lint.json, "one JSON document instead of text lines");
}

void DeclareLint(CLI::App& command, Arguments& a) {
  command.add_option("FILE", a.files, "dictionary files")->required();
  DeclareReportFlags(command, a);
}

void DeclareCheck(CLI::App& command, Arguments& a) {
  command
      .add_option("FILE", a.files,
                  "dictionary files, or one resource FOLDER (such as QLRes) holding "
                  "<locale>/qarn_launcher.vdct")
      ->required();
  // The usage line is given by hand because the argument is declared only as FILE, which would not
  // show that one folder may stand in place of the files.
  command.formatter(
      std::make_shared<qarn_tools::UsageFormatter>("vexword check [OPTIONS] FILE... | FOLDER"));
  DeclareReportFlags(command, a);
}

void DeclareCompile(CLI::App& command, Arguments& a) {
  command.add_option("IN", a.file, "dictionary file, text or binary")->required();
  command.add_option("OUT", a.out_file, "binary dictionary to write")->required();
  command.add_flag("--big-endian", a.compile.big_endian, "write big-endian numbers and texts");
  command.add_flag("--force", a.compile.force,
                   "write even when IN has errors (the entries the engine loaded)");
  command.add_flag("--index", a.compile.index,
                   "append a key index, from which get reads one key in a few small reads");
}

void DeclareSourceOption(CLI::App& command, Arguments& a) {
  // Optional for both exports: without it `source` stays empty, and the empty string is what the
  // run functions receive.
  command.add_option("--source", a.source,
                     "dictionary in the source language: its texts become the msgids");
}

void DeclareExportPo(CLI::App& command, Arguments& a) {
  command.add_option("DICT", a.file, "dictionary file")->required();
  command.add_option("OUT", a.out_file, "PO file to write")->required();
  DeclareSourceOption(command, a);
  // Stays empty when the option is not given; the default named in the help text is not filled in
  // here.
  command.add_option("--language", a.language,
                     "the header's language (default: DICT's folder name, such as de_DE)");
}

void DeclareExportPot(CLI::App& command, Arguments& a) {
  command.add_option("OUT", a.out_file, "template to write")->required();
  DeclareSourceOption(command, a);
}

void DeclareImportPo(CLI::App& command, Arguments& a) {
  command.add_option("IN", a.file, "PO file")->required();
  command.add_option("OUT", a.out_file, "dictionary to write")->required();
  command.add_flag("--binary", a.import.binary, "write a binary dictionary (version 2.7) instead");
  command.add_flag("--big-endian", a.import.big_endian, "with --binary");
  command.add_flag("--use-fuzzy", a.import.use_fuzzy,
                   "take entries marked fuzzy too (left out by default, as msgfmt does)");
  command.add_flag("--allow-missing", a.import.allow_missing,
                   "write even when a launcher key gets no text");
  command.add_flag("--trust-charset", a.import.trust_charset,
                   "read the text in the header's one-byte charset even where it reads as UTF-8");
  // Kept for scripts: leaving fuzzy entries out is what import does now.
  command.add_flag("--skip-fuzzy")->group("");
}

void DeclarePseudo(CLI::App& command, Arguments& a) {
  command.add_option("IN", a.file, "dictionary file, text or binary")->required();
  command.add_option("OUT", a.out_file, "text dictionary to write")->required();
  command.add_flag("--force", a.pseudo.force, "write it even when lint finds errors in IN");
}

// Works on a copy because the parsed arguments are const. launcher_keys has no option of its own:
// lint passes false and check passes true, which is the whole difference between the two here.
int RunLintWith(const Arguments& a, bool launcher_keys, const ToolIo& io) {
  LintOptions options = a.lint;
  options.launcher_keys = launcher_keys;
  return RunLint(a.files, options, io);
}

// In the order --help lists them.
const Subcommand kSubcommands[] = {
    {"dump",
     "Print the file's form, whether it loads, its entry count and every entry as a line of a "
     "text dictionary.",
     DeclareDump, [](const Arguments& a, const ToolIo& io) { return RunDump(a.file, io); }},
    {"get",
     "Print the value the launcher shows for KEY (UTF-8, a final ellipsis as three full stops); "
     "exit status 1 when KEY is absent.",
     DeclareGet, [](const Arguments& a, const ToolIo& io) { return RunGet(a.file, a.key, io); }},
    {"lint",
     "Report what a localizer should fix, by line: errors change what the user sees, warnings "
     "are probably not meant; exit status 1 when there are errors.",
     DeclareLint, [](const Arguments& a, const ToolIo& io) { return RunLintWith(a, false, io); }},
    {"check",
     "lint, and check the file against the keys the launcher looks up: an absent or empty key "
     "shows \"<<missing loc key>>\" to the user (error); a key the launcher never asks for is a "
     "warning. Given a FOLDER, checks the dictionary of every locale in it, warns of texts far "
     "longer than en_US's and prints a table of the locales by key.",
     DeclareCheck, [](const Arguments& a, const ToolIo& io) { return RunLintWith(a, true, io); }},
    {"compile",
     "Write IN's entries to OUT as a binary dictionary, version 2.7, checked by loading it back; "
     "refused when IN has lint errors.",
     DeclareCompile,
     [](const Arguments& a, const ToolIo& io) {
       return RunCompile(a.file, a.out_file, a.compile, io);
     }},
    {"export-po",
     "Write DICT's entries as a gettext PO file: msgctxt the key, msgstr the text (escapes and "
     "entities as plain characters).",
     DeclareExportPo,
     [](const Arguments& a, const ToolIo& io) {
       return RunExportPo(a.file, a.out_file, a.source, a.language, io);
     }},
    {"export-pot", "Write a PO template (.pot) of the keys the launcher looks up.",
     DeclareExportPot,
     [](const Arguments& a, const ToolIo& io) { return RunExportPot(a.out_file, a.source, io); }},
    {"import-po",
     "Write a PO file's translated entries (key from msgctxt, else from the vexword-key "
     "reference or comment, else msgid; text from msgstr), read in the charset its header "
     "declares, as a text dictionary in the shipped form (UTF-16 LE, CR LF), checked by "
     "loading it back; refused when a launcher key gets no text.",
     DeclareImportPo,
     [](const Arguments& a, const ToolIo& io) {
       return RunImportPo(a.file, a.out_file, a.import, io);
     }},
    {"pseudo",
     "Write IN's entries to OUT as a text dictionary in the shipped form with every text "
     "pseudo-localized, for the qps-ploc locale: letters accented, about 40 % longer, "
     "between [ and ]; line breaks and #{...} / &...; runs kept.",
     DeclarePseudo,
     [](const Arguments& a, const ToolIo& io) {
       return RunPseudo(a.file, a.out_file, a.pseudo, io);
     }},
};

// The program's own description, flags and footer.
void DescribeProgram(CLI::App& app) {
  app.description(
      "Inspects, checks, converts and compiles dictionary files (.vdct) for the launcher.");
  // Paths such as /tmp/x are files, never Windows-style options.
  app.allow_windows_style_options(false);
  // None at all is let through here so that RunVexword can answer a bare `vexword` with its own
  // message, the help text and kExitBadInput.
  app.require_subcommand(0, 1);
  // Asking for the version ends parsing with an exception, as --help does, so RunVexword deals
  // with it in its catch block and no subcommand runs.
  app.set_version_flag("-V,--version", std::string("vexword ") + kToolVersion,
                       "print the version and exit");
  app.footer(
      "A FILE of - is standard input (an OUT of - is standard output).\n"
      "Exit status:\n"
      "  0  success (lint, check: no errors; warnings allowed unless --strict)\n"
      "  1  findings: errors (or, with --strict, warnings), an absent key (get), a refused\n"
      "     compile or import\n"
      "  2  unreadable input or usage error\n"
      "  3  output not written\n"
      "Run vexword SUBCOMMAND --help for details.");
}

// Adds every subcommand of the table; the one the command line names is
// left in `chosen`.
void AddSubcommands(CLI::App& app, Arguments& a, const Subcommand*& chosen) {
  // Iterating by reference matters: the callback keeps a reference to the table row, which lives
  // as long as the program, whereas a copy made by the loop would be gone when parsing calls it.
  for (const Subcommand& sub : kSubcommands) {
    CLI::App* command = app.add_subcommand(sub.name, sub.description);
    sub.declare(*command, a);
    // Only notes the choice. Running the subcommand from here would put its work inside the
    // parser's try block and outside RunWithinMemory. `chosen` is captured by reference too, so
    // the caller's pointer must outlive the parsing.
    command->callback([&chosen, &sub] { chosen = &sub; });
  }
}

// The names by which a command line can give `option`: -x and --long.
std::vector<std::string> OptionNames(const CLI::Option& option) {
  // The library stores names without their dashes, so they are put back: "-V,--version" gives -V
  // and then --version. A positional argument such as FILE has neither kind of name and gives an
  // empty list.
  std::vector<std::string> names;
  for (const std::string& s : option.get_snames()) names.push_back("-" + s);
  for (const std::string& l : option.get_lnames()) names.push_back("--" + l);
  return names;
}

// Covers the options of `app` itself, not those of its subcommands; VexwordCommandLineNames calls
// it once for the program and once per subcommand.
std::vector<std::string> OptionsOf(const CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::Option* option : app.get_options()) {
    if (option->get_group().empty()) continue;  // hidden: kept for old scripts only
    for (std::string& name : OptionNames(*option)) names.push_back(std::move(name));
  }
  return names;
}

// `vexword get FILE KEY`, a lookup whose whole process is its cost, runs
// without building the parser of every subcommand: two plain words (no
// option, no standard input, no subcommand's name) parse the same either
// way. Anything else goes through the parser.
std::optional<int> RunPlainGet(const std::vector<std::string>& arguments, const ToolIo& io) {
  // The program's own name counts as the first of the four, so FILE and KEY are at 2 and 3.
  // nullopt means that the command line was not handled, not that the lookup failed.
  if (arguments.size() != 4 || arguments[1] != "get") return std::nullopt;
  for (std::size_t i = 2; i < 4; ++i) {
    const std::string& word = arguments[i];
    // A leading dash covers both options such as --help and the lone "-" for standard input. An
    // empty word is tested first, so that word[0] is a real character.
    if (word.empty() || word[0] == '-') return std::nullopt;
    for (const Subcommand& command : kSubcommands) {
      // For example, `get dump /a` goes to the parser, although a file could be named dump.
      if (word == command.name) return std::nullopt;
    }
  }
  // The same guard as on the longer way, so that a lookup that runs out of memory ends with the
  // same message and status on either.
  return RunWithinMemory([&] { return RunGet(arguments[2], arguments[3], io); }, io.err);
}

}  // namespace

int RunVexword(const std::vector<std::string>& arguments, const ToolIo& io) {
  // An absent key gives status 1, which is still a result: the optional is tested for holding a
  // value, not for the number in it.
  if (const std::optional<int> got = RunPlainGet(arguments, io)) return *got;
  CLI::App app("", "vexword");
  DescribeProgram(app);
  Arguments a;
  const Subcommand* chosen = nullptr;
  // Must come before parsing, and after `a` and `chosen` exist, since the options and callbacks
  // refer to both.
  AddSubcommands(app, a, chosen);
  std::vector<const char*> argv;
  // The pointers lead into the caller's strings, which are not changed while the parser reads
  // them.
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::ParseError& e) {
    // Requests for help or the version arrive here as well; exit() prints them and returns 0. The
    // library has its own range of codes for real errors, and these are all folded into
    // kExitBadInput to keep to the statuses in the footer.
    return app.exit(e, io.out, io.err) == 0 ? 0 : kExitBadInput;
  }
  if (chosen == nullptr) {
    io.err << "vexword: a subcommand is required\n" << app.help();
    return kExitBadInput;
  }
  // Parsing has succeeded by now, so `a` holds its final values and is passed on as const.
  return RunWithinMemory([&] { return chosen->run(a, io); }, io.err);
}

// With no reader in the ToolIo, ReadInput finds the function empty and reports that standard input
// cannot be read, so "-" as an input fails with a message instead of calling an empty function.
int RunVexword(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  return RunVexword(arguments, ToolIo{out, err, nullptr});
}

// Builds the program with the same two functions as RunVexword, so the names cannot drift from
// what is accepted. Nothing is parsed, so no callback runs and `chosen` stays null; it is there
// because AddSubcommands needs a place to refer to.
CommandLineNames VexwordCommandLineNames() {
  CLI::App app("", "vexword");
  DescribeProgram(app);
  Arguments a;
  const Subcommand* chosen = nullptr;
  AddSubcommands(app, a, chosen);
  CommandLineNames names;
  names.options = OptionsOf(app);
  // The empty filter asks for the declared subcommands. Called without an argument, the function
  // would return those met while parsing, and here that is none.
  for (const CLI::App* command : app.get_subcommands({})) {
    names.subcommands.push_back({command->get_name(), OptionsOf(*command)});
  }
  return names;
}

}  // namespace vexword
