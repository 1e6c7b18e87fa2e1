// Which window system the game asks SDL for, and starting SDL's video on it. Main thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ravenmoor {

// The SDL video driver for the window system the environment names: "x11" when DISPLAY is set
// (also when WAYLAND_DISPLAY is: X11 then wins), "wayland" when only WAYLAND_DISPLAY is, nothing
// when neither is. An empty value names nothing. Either argument may be null.
constexpr std::optional<std::string_view> windowSystemNamedBy(const char* display,
                                                              const char* waylandDisplay) {
  const auto named = [](const char* value) { return value != nullptr && *value != '\0'; };
  if (named(display)) return "x11";
  if (named(waylandDisplay)) return "wayland";
  return std::nullopt;
}

// Starts SDL's video and event subsystems on the window system the environment names, or on the
// driver the user names in SDL_VIDEODRIVER. Returns false, with the reason in whyNot, when there
// is no window system: SDL would otherwise fall back to an invisible driver and the game would
// run where nobody can see it. On X11, a connection to the display that breaks later ends the
// process with one line on standard error and status 1.
bool startWindowSystem(std::string& whyNot);

}  // namespace ravenmoor
