/*
 * Counts each illegal call, then writes its whole message line with a single fputs.
 */
#include "console/illegal_call.hpp"

#include <cstdio>
#include <string>

namespace ravenmoor {

void IllegalCallReporter::report(std::string_view operation) {
  ++count_;
  std::string line = "Illegal function call (" + std::string(operation) + ")\n";
  std::fputs(line.c_str(), stderr);
}

}  // namespace ravenmoor
