// The benchmark's own light look at a window: reads one text row (a band of 640 x 16 console
// pixels, at whatever whole scale the window shows them) back as characters with the game's glyphs,
// so the moment a screen appears can be polled often without loading the X server with whole-window
// reads. Runs on the benchmark's thread.
#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>

namespace ravenmoor::bench {

class WindowProbe {
 public:
  explicit WindowProbe(const std::string& display);
  ~WindowProbe();
  WindowProbe(const WindowProbe&) = delete;
  WindowProbe& operator=(const WindowProbe&) = delete;

  bool connected() const { return display_ != nullptr; }

  // The text of row (from 1) without trailing spaces, or nothing when the window is gone, not
  // shown or shows a colour outside the palette there.
  std::optional<std::string> rowText(Window window, int row);

 private:
  Display* display_ = nullptr;
};

}  // namespace ravenmoor::bench
