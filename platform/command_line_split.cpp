/*
 * Walks the line once with a single index: first the program, then one argument per pass of the
 * main loop. Within an argument, a run of backslashes is counted before the next character decides
 * its meaning: three and a quote give one backslash and a literal quote.
 */
#include "platform/command_line_split.h"

namespace platform {
namespace {
bool is_blank(char16_t c) { return c == u' ' || c == u'\t'; }
}  // namespace

std::vector<std::u16string> split_command_line(std::u16string_view line) {
  std::vector<std::u16string> args;
  std::size_t i = 0;
  const std::size_t n = line.size();

  std::u16string program;
  if (i < n && line[i] == u'"') {
    ++i;
    while (i < n && line[i] != u'"') program.push_back(line[i++]);
    if (i < n) ++i;
  } else {
    while (i < n && !is_blank(line[i])) program.push_back(line[i++]);
  }
  // Pushed even when empty, so the result has at least one item, also for an empty line.
  args.push_back(std::move(program));

  while (i < n && is_blank(line[i])) ++i;
  while (i < n) {
    std::u16string arg;
    bool quoted = false;
    while (i < n && (quoted || !is_blank(line[i]))) {
      std::size_t backslashes = 0;
      while (i < n && line[i] == u'\\') {
        ++backslashes;
        ++i;
      }
      if (i < n && line[i] == u'"') {
        // 2n backslashes and a quote: n backslashes and a quote that toggles;
        // 2n+1: n backslashes and a literal quote.
        arg.append(backslashes / 2, u'\\');
        if (backslashes % 2 == 1) {
          arg.push_back(u'"');
        } else if (quoted && i + 1 < n && line[i + 1] == u'"') {
          arg.push_back(u'"');  // "" inside quotes is a literal quote
          ++i;
        } else {
          quoted = !quoted;
        }
        ++i;
      } else {
        arg.append(backslashes, u'\\');
        // The run may have stopped at the end or at an unquoted blank, which stays unread so that
        // the loop condition ends the argument.
        if (i < n && (quoted || !is_blank(line[i]))) arg.push_back(line[i++]);
      }
    }
    args.push_back(std::move(arg));
    while (i < n && is_blank(line[i])) ++i;
  }
  return args;
}

}  // namespace platform
