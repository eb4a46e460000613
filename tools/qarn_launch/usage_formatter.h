// CLI11's help with a usage line of our own, for programs whose arguments
// after the options are not CLI11 positionals.
#pragma once

#include <CLI/CLI.hpp>

#include <string>
#include <utility>

namespace qarn_launch {

class UsageFormatter : public CLI::Formatter {
 public:
  explicit UsageFormatter(std::string usage) : usage_(std::move(usage)) {}
  std::string make_usage(const CLI::App*, std::string) const override {
    return "Usage: " + usage_ + "\n";
  }

 private:
  std::string usage_;
};

}  // namespace qarn_launch
