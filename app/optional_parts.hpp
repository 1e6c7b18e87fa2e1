// The optional parts a build of the program has, and the command-line options each one carries:
// a build without a part refuses that part's options instead of ignoring them. Any thread.
#pragma once

#include <string>

#include "app/command_line.hpp"

namespace ravenmoor {

struct OptionalParts {
  bool window = true;      // the game in a window
  bool terminal = true;    // the game in a terminal, and casts, which are drawn as a terminal
  bool recordings = true;  // recording and replaying games
  bool png = true;         // screenshots saved as PNG files
};

enum class OptionalPart { window, terminal, recordings, png };

constexpr bool has(const OptionalParts& parts, OptionalPart part) {
  switch (part) {
    case OptionalPart::window:
      return parts.window;
    case OptionalPart::terminal:
      return parts.terminal;
    case OptionalPart::recordings:
      return parts.recordings;
    case OptionalPart::png:
      return parts.png;
  }
  return false;
}

// One line saying which option asks for a part that parts lacks ("this build has no window:
// --scale is not available"), or an empty string when the build can do all that was asked.
std::string missingPartError(const CommandLine& commandLine, const OptionalParts& parts);

// For the Windows program, whose game plays in its window alone: the line that refuses --reader
// or --terminal and says where the game plays instead, or an empty string when neither was asked.
std::string terminalOnWindowsError(const CommandLine& commandLine);

}  // namespace ravenmoor
