// CLI11's help with a usage line of our own, for commands whose arguments
// CLI11 cannot describe (free NAME=VALUE words, a file list or a folder).
#pragma once

#include <CLI/CLI.hpp>

#include <string>
#include <utility>

namespace qarn_tools {

class UsageFormatter : public CLI::Formatter {
 public:
  explicit UsageFormatter(std::string usage) : usage_(std::move(usage)) {}
  std::string make_usage(const CLI::App*, std::string) const override {
    return "Usage: " + usage_ + "\n";
  }

 private:
  std::string usage_;
};

}  // namespace qarn_tools
