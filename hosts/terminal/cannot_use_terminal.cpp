#include "hosts/terminal/cannot_use_terminal.hpp"

#include <cstdio>
#include <cstring>

#include "console/printable_text.hpp"

namespace ravenmoor {

int cannotUseTerminal(const std::string& reason) {
  // The reason may name the terminal type, which comes from outside.
  std::fprintf(stderr, "ravenmoor: cannot play in this terminal: %s\n", printable(reason).c_str());
  return 1;
}

int cannotWakeTerminal(int error) {
  std::fprintf(stderr,
               "ravenmoor: cannot make the descriptor that wakes the terminal's screen: %s\n",
               std::strerror(error));
  return 1;
}

int cannotWriteLines(int error) {
  std::fprintf(stderr, "ravenmoor: cannot write to standard output: %s\n", std::strerror(error));
  return 1;
}

}  // namespace ravenmoor
