/*
 * Assembles the companion's command line as UTF-8 text and converts it to UTF-16 in one last step.
 * The launch mode decides which options follow the executable path. Items that carry caller values
 * pass through the quoting function, while fixed options and the two file paths are appended
 * without it.
 */
#include <string>

#include "launcher/companion.h"

namespace qarn {

std::string quote_command_line_item(const std::string& item) {
  if (item.find_first_of(" \t\"") == std::string::npos) return item;
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (const char c : item) {
    // Backslashes are held back until the next character shows how many to write: the same number
    // before an ordinary character, 2n+1 before a quote.
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count only before a quote: there they are doubled, plus one
    // more to make the quote literal.
    out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    out.push_back(c);
  }
  // The closing quote comes next, so pending backslashes are doubled to keep it a delimiter: one
  // trailing backslash is written as two.
  out.append(backslashes * 2, '\\');
  out.push_back('"');
  return out;
}

platform::Utf16Text build_command_line(LaunchMode mode, const std::string& companion_path,
                                       const std::string& applet_workflow,
                                       const std::string& locale,
                                       const std::string& product_identifier,
                                       const char* parameters_file) {
  // Quoted without escaping, so the path itself must hold no quote.
  std::string line = "\"" + companion_path + "\"";
  auto option = [&line](const std::string& text) {
    line += ' ';
    line += text;
  };
  if (mode == LaunchMode::kProductApplet) {
    option("--appletID=LWA_UI");
    option("--appletVersion=1.0");
    option(quote_command_line_item("--workflow=" + applet_workflow));
    option(quote_command_line_item("--locale=" + locale));
    // The path carries its own quotes.
    option(std::string("--ketlibXMLFile=") + (parameters_file != nullptr ? parameters_file : ""));
  } else {
    option("--appletID=UWA_UI");
    option("--appletVersion=1.0");
    option("--workflow=Updater");
    option("--mode=Manual");
    option(quote_command_line_item("--appLocale=" + locale));
    option(quote_command_line_item("--appLEID=" + product_identifier));
  }
  return platform::utf8_to_utf16(line.c_str());
}

}  // namespace qarn
