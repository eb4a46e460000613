// What in a value's text the decoding copies literally: unknown escapes and
// "#{" that is no entity.
#pragma once

#include <string>
#include <vector>

#include "tools/vexword/lint_rules.h"

namespace vexword {

struct ValueProblem {
  LintRule rule;
  std::string message;
};

// One problem per sequence, in text order; `value` is the text between the
// first "=" and the end of the entry, before decoding.
std::vector<ValueProblem> LintValue(const std::u16string& value);

}  // namespace vexword
