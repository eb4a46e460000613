// Words for what the engine's decoding copies as it stands; the engine finds
// the sequences.
#include "tools/vexword/value_lint.h"

#include "dictionary/value_decoding.h"
#include "tools/vexword/entry_text.h"

namespace vexword {
namespace {

using Kind = varnel_private::LiteralSequence::Kind;

std::string Quoted(const std::u16string& text) { return "\"" + ToUtf8(text) + "\""; }

// Escapes are shown whole, the entity kinds through `shown`. kEntityUnknown leaves the switch for
// the general wording at the end. There is no default label, so a compiler can warn when a new
// kind is not handled.
std::string Message(const varnel_private::LiteralSequence& found) {
  const std::u16string& text = found.text;
  // substr stops at the end of a shorter text, so 16 UTF-16 units is only an upper bound that
  // keeps a long run out of the message.
  const std::string shown = Quoted(text.substr(0, 16));
  switch (found.kind) {
    case Kind::kTrailingEscape:
      return "a " + ToUtf8(text) + " at the end of the value is copied as it stands";
    case Kind::kUnknownEscape:
      // The first unit tells which escape character began the sequence, and so which doubled form
      // to advise: \q gets the hint to write \\, ^q the hint to write ^^.
      return "unknown escape " + Quoted(text) + " is copied as it stands" +
             (text[0] == u'\\' ? " (write \\\\ for a backslash)" : " (write ^^ for a caret)");
    case Kind::kEntityTooShort:
      return shown + " is too short for an entity and is copied as it stands";
    case Kind::kEntityNameNotClosed:
      return "malformed entity " + shown +
             " is copied as it stands (the name is not followed by })";
    case Kind::kEntityTooManyDigits:
      return "malformed entity " + shown +
             " is copied as it stands (at most four hex digits, one UTF-16 unit: write a "
             "character above U+FFFF as two entities, its surrogates)";
    case Kind::kEntityUnknown:
      break;
  }
  return "malformed entity " + shown +
         " is copied as it stands (neither an entity name, which is case-sensitive, nor up to "
         "four hex digits followed by })";
}

// The four entity kinds share one rule and differ only in their message, so a new entity kind
// needs wording in Message but no rule of its own.
LintRule RuleOf(Kind kind) {
  switch (kind) {
    case Kind::kTrailingEscape:
      return LintRule::kTrailingEscape;
    case Kind::kUnknownEscape:
      return LintRule::kUnknownEscape;
    case Kind::kEntityTooShort:
    case Kind::kEntityNameNotClosed:
    case Kind::kEntityTooManyDigits:
    case Kind::kEntityUnknown:
      break;
  }
  return LintRule::kMalformedEntity;
}

}  // namespace

// The engine's scan decides what counts, so lint and decoding cannot disagree about a sequence. An
// empty result means that it found none.
std::vector<ValueProblem> LintValue(const std::u16string& value) {
  std::vector<ValueProblem> problems;
  for (const varnel_private::LiteralSequence& found : varnel_private::FindLiteralSequences(
           value.data(), static_cast<std::uint32_t>(value.size()))) {
    problems.push_back({RuleOf(found.kind), Message(found)});
  }
  return problems;
}

}  // namespace vexword
