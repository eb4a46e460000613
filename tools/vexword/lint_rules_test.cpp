// The rule ids are what CI jobs select findings by, so each is unique and
// well-formed, and docs/dictionary-files.md lists every one as the code has it.
#include "tools/vexword/lint_rules.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "platform/scratch_folder_test_util.h"
#include "tools/vexword/lint_report.h"

namespace vexword {
namespace {

struct DocumentedRule {
  std::string severity;
  std::string meaning;  // without the backticks of its code spans
  int rows = 0;
};

constexpr const char* kTableHeader = "| Rule | Severity | Meaning |";

// The rows of docs/dictionary-files.md's table of rules by id: the lines that follow its
// header and separator up to the first line that is no table row.
std::map<std::string, DocumentedRule> DocumentedRules(const std::string& readme,
                                                      std::string& problems) {
  std::map<std::string, DocumentedRule> rules;
  std::istringstream in(readme);
  std::string line;
  while (std::getline(in, line) && line != kTableHeader) {
  }
  if (!in) {
    problems += "no line \"" + std::string(kTableHeader) + "\"\n";
    return rules;
  }
  std::getline(in, line);
  if (line != "|---|---|---|") problems += "no separator after the header: " + line + "\n";
  const std::regex row("\\| `([^`]*)` \\| ([a-z]+) \\| (.*) \\|");
  while (std::getline(in, line) && !line.empty() && line[0] == '|') {
    std::smatch m;
    if (!std::regex_match(line, m, row)) {
      problems += "not a rule row: " + line + "\n";
      continue;
    }
    DocumentedRule& rule = rules[m[1]];
    rule.severity = m[2];
    rule.meaning = std::regex_replace(m[3].str(), std::regex("`"), "");
    ++rule.rows;
  }
  return rules;
}

TEST(LintRulesTest, IdsAreUniqueKebabCaseWithOneLineDescriptions) {
  const std::regex kebab("[a-z0-9]+(-[a-z0-9]+)*");
  std::set<std::string> seen;
  for (const LintRuleInfo& rule : kLintRules) {
    SCOPED_TRACE(rule.id);
    EXPECT_TRUE(std::regex_match(rule.id, kebab));
    EXPECT_TRUE(seen.insert(rule.id).second) << "used twice";
    const std::string description = rule.description;
    EXPECT_FALSE(description.empty());
    EXPECT_EQ(description.find_first_of("\n|`"), std::string::npos);
  }
}

TEST(LintRulesTest, TheReadmeListsEveryRuleAsTheCodeHasIt) {
  const std::string readme = platform::testing::ScratchFolder::read_file(
      std::string(QARN_SOURCE_DIR) + "/docs/dictionary-files.md");
  std::string problems;
  const std::map<std::string, DocumentedRule> documented = DocumentedRules(readme, problems);
  EXPECT_EQ(problems, "");

  std::set<std::string> code_ids;
  for (const LintRuleInfo& rule : kLintRules) {
    code_ids.insert(rule.id);
    const auto it = documented.find(rule.id);
    if (it == documented.end()) {
      ADD_FAILURE() << rule.id << " is not in the table of rules of docs/dictionary-files.md";
      continue;
    }
    SCOPED_TRACE(rule.id);
    EXPECT_EQ(it->second.rows, 1);
    EXPECT_EQ(it->second.severity, SeverityName(rule.severity));
    EXPECT_EQ(it->second.meaning, rule.description);
  }
  for (const auto& [id, rule] : documented) {
    EXPECT_EQ(code_ids.count(id), 1u)
        << id << " is in docs/dictionary-files.md but no rule of the code";
  }
}

}  // namespace
}  // namespace vexword
