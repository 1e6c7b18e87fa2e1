// Reads how large the desktop draws, for choosing the window's scale before the window exists:
// GDK_SCALE, the X resource Xft.dpi (which SDL does not read) and the usable area of the first
// display. Main thread, after the window system has started.
#pragma once

#include "host_kit/window_scale.hpp"

namespace ravenmoor {

DesktopSignals readDesktopSignals();

}  // namespace ravenmoor
