// Saves pictures of the screen as PNG files: the 16 colours as a palette, each pixel of the
// picture as a square of scale x scale pixels, as the window shows it. Any thread.
#pragma once

#include <string>

#include "console/picture.hpp"

namespace ravenmoor {

// Writes picture to path at scale (1 or more); false, with the reason in whyNot, when it cannot.
bool writePng(const std::string& path, const Picture& picture, int scale, std::string& whyNot);

}  // namespace ravenmoor
