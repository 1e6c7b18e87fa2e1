// What Print Screen does in the game's windows, the X11 one and the Windows one alike: saves the
// shown screen as a new PNG file in the screenshots' folder and says where on standard error, in
// one line. Any thread.
#pragma once

#include "console/picture.hpp"

namespace ravenmoor {

// shown: what the window shows, as colour numbers; scale: the whole number of times it is
// enlarged there. True when the file was saved.
bool saveShownScreen(const Picture& shown, int scale);

}  // namespace ravenmoor
