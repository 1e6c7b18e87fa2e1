// The command line of the program as the tests give it: the words after the program's name, read
// by the program's own parser; a line the parser refuses fails the test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.hpp"

namespace ravenmoor::testing {

inline CommandLine parsed(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "ravenmoor");
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const ParsedCommandLine parsedLine =
      parseCommandLine(static_cast<int>(arguments.size()), argv.data());
  EXPECT_TRUE(parsedLine.commandLine) << parsedLine.error;
  return parsedLine.commandLine.value_or(CommandLine{});
}

}  // namespace ravenmoor::testing
