// The one part of the screenshots that knows a PNG library: libpng on Linux, the system's
// imaging component on Windows. Any thread.
#pragma once

#include <ostream>
#include <string>

#include "console/picture.hpp"

namespace ravenmoor {

// Writes picture, a whole screen of colour numbers, into out as a PNG with the 16 colours as its
// palette and each pixel a square of scale x scale (scale 1 or more); false, with the reason in
// whyNot, when it cannot be made. A write that fails shows in out's state.
bool encodePalettePng(std::ostream& out, const Picture& picture, int scale, std::string& whyNot);

}  // namespace ravenmoor
