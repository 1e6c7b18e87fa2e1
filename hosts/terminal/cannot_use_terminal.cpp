/*
 * Reports on standard error why the terminal cannot be used, with a status the caller can return
 * as its own, as ReaderLoop::finish does.
 */
#include "hosts/terminal/cannot_use_terminal.hpp"

#include <cstdio>
#include <cstring>

#include "console/printable_text.hpp"
#include "host_kit/program_name.hpp"

namespace ravenmoor {

int cannotUseTerminal(const std::string& reason) {
  // The reason may name the terminal type, which comes from outside.
  std::fprintf(stderr, "%scannot play in this terminal: %s\n", messagePrefix().c_str(),
               printable(reason).c_str());
  return 1;
}

int cannotWakeTerminal(int error) {
  std::fprintf(stderr, "%scannot make the descriptor that wakes the terminal's screen: %s\n",
               messagePrefix().c_str(), std::strerror(error));
  return 1;
}

// Takes the errno as a value, so the caller can keep it across later calls that would overwrite
// it.
int cannotWriteLines(int error) {
  std::fprintf(stderr, "%scannot write to standard output: %s\n", messagePrefix().c_str(),
               std::strerror(error));
  return 1;
}

}  // namespace ravenmoor
