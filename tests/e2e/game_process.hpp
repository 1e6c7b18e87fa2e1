// Starting the real game binary for a test, with the environment the test chooses.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "child_process.hpp"

namespace ravenmoor::e2e {

// The game with DISPLAY (and nothing else of the window system's variables) as given, plus any
// further "NAME=value" entries, without the variables named in unset; its output goes where the
// test's goes unless descriptors redirect it. arguments: its command line after the program.
inline std::unique_ptr<ChildProcess> startGame(const std::string& display,
                                               std::vector<std::pair<int, int>> descriptors = {},
                                               std::vector<std::string> environment = {},
                                               const std::vector<std::string>& unset = {},
                                               const std::vector<std::string>& arguments = {}) {
  ChildSetup setup;
  setup.arguments = {RAVENMOOR_BINARY};
  setup.arguments.insert(setup.arguments.end(), arguments.begin(), arguments.end());
  // The desktop's scale signals of the test's own session stay out, so only the test sets one.
  setup.unsetEnvironment = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "GDK_SCALE",
                            "RAVENMOOR_SCALE"};
  setup.unsetEnvironment.insert(setup.unsetEnvironment.end(), unset.begin(), unset.end());
  setup.setEnvironment = std::move(environment);
  if (!display.empty()) setup.setEnvironment.push_back("DISPLAY=" + display);
  setup.descriptors = std::move(descriptors);
  return std::make_unique<ChildProcess>(setup);
}

}  // namespace ravenmoor::e2e
