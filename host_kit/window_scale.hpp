// How large the window shows the 640 x 480 picture: the whole-number scale chosen from the
// player's request and the desktop's own signals, and where the picture sits in an output of any
// size. Plain arithmetic on values the platform reads; no window library, any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ravenmoor {

// A requested scale of kScaleAuto asks for the largest whole scale whose window fits the desktop.
inline constexpr int kScaleAuto = 0;
inline constexpr int kLargestScale = 8;

// What the player asked of the window, and what the program offers when none can open.
struct WindowOptions {
  std::optional<int> scale;  // 1 to kLargestScale, or kScaleAuto; nothing: the desktop decides
  bool fullscreen = false;
  // Said in brackets after the reason no window opened: another way to play ("to play in this
  // terminal: ..."), which only the program knows; empty: nothing is offered.
  std::string otherWayToPlay;
};

// A scale as the player writes it: "1" to "8", or "auto" (kScaleAuto); nothing when malformed.
std::optional<int> scaleFromText(std::string_view text);

// The desktop's signals of how large it draws, as the platform found them.
struct DesktopSignals {
  std::optional<std::string> gdkScale;  // the GDK_SCALE variable, when set
  std::optional<double> xftDpi;         // the X resource Xft.dpi, when the desktop sets it
  int usableWidthPx = 0;                // the usable desktop area; 0 when unknown
  int usableHeightPx = 0;
};

struct ScaleChoice {
  int scale = 1;
  std::string lowered;  // when a wanted scale did not fit: one line saying so, else empty
};

// The window's scale: the request, else GDK_SCALE, else Xft.dpi / 96 rounded; at least 1, and
// lowered to the largest that fits the usable area. The screen's size alone never raises it. (A
// scaled Wayland output needs no signal here: it gives the window more pixels than its size, and
// the picture fills them at their largest whole scale.)
ScaleChoice chooseScale(std::optional<int> requested, const DesktopSignals& desktop);

// Where the picture goes in an output (a fullscreen window, or a window drawn at a finer pixel
// size): the largest whole scale that fits, at least 1, centred.
struct Placement {
  int scale = 1;
  int xPx = 0;
  int yPx = 0;
  int widthPx = 0;
  int heightPx = 0;
};
Placement placeInOutput(int outputWidthPx, int outputHeightPx);

}  // namespace ravenmoor
