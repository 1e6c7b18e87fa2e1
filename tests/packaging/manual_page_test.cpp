// The manual page as groff renders it: no warnings, and every option of --help under a heading of
// its own in OPTIONS, never run into the paragraph of the option before it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "app/command_line.hpp"

namespace ravenmoor {
namespace {

struct CommandResult {
  int status = -1;
  std::string output;
};

CommandResult run(const std::string& command) {
  CommandResult result;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char chunk[4096];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) {
    result.output.append(chunk, got);
  }
  const int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// The long options --help lists, without their dashes.
std::set<std::string> usageOptions() {
  const std::string usage = usageText("ravenmoor");
  const std::regex longOption("--([a-z][a-z-]*)");
  std::set<std::string> names;
  for (auto match = std::sregex_iterator(usage.begin(), usage.end(), longOption);
       match != std::sregex_iterator(); ++match) {
    names.insert((*match)[1]);
  }
  return names;
}

class ManualPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists("/usr/bin/groff")) GTEST_SKIP() << "groff is not installed";
  }
  const std::string page_ = MANUAL_PAGE;
};

TEST_F(ManualPageTest, RendersWithoutAWarning) {
  const CommandResult warnings = run("groff -man -ww -z " + page_ + " 2>&1");
  EXPECT_EQ(warnings.status, 0);
  EXPECT_EQ(warnings.output, "") << "groff warns about the manual page";
}

TEST_F(ManualPageTest, EveryOptionOfTheUsageStartsItsOwnParagraph) {
  const CommandResult rendered =
      run("LC_ALL=C.UTF-8 groff -man -Tutf8 -P-cbou -rLL=80n " + page_ + " 2>/dev/null");
  ASSERT_EQ(rendered.status, 0);
  const std::size_t start = rendered.output.find("\nOPTIONS\n");
  const std::size_t end = rendered.output.find("\nKEYS\n");
  ASSERT_NE(start, std::string::npos) << rendered.output;
  ASSERT_NE(end, std::string::npos) << rendered.output;
  const std::string options = rendered.output.substr(start, end - start);
  const std::set<std::string> names = usageOptions();
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    // A paragraph's heading stands at the section's indent; text run into another paragraph
    // stands further in, or after other words.
    const std::regex heading("(^|\n) {7}(-[A-Za-z], )?--" + name + "( [A-Z]+)?\n");
    EXPECT_TRUE(std::regex_search(options, heading)) << options;
  }
}

}  // namespace
}  // namespace ravenmoor
