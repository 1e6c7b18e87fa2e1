#include "host_kit/program_name.hpp"

namespace ravenmoor {

namespace {

// Written once before any other thread exists, read only after: starting a thread orders the two.
std::string& prefix() {
  static std::string text;
  return text;
}

}  // namespace

void nameProgram(std::string_view shownName) {
  prefix() = shownName.empty() ? std::string() : std::string(shownName) + ": ";
}

const std::string& messagePrefix() { return prefix(); }

}  // namespace ravenmoor
