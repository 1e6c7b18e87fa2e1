// Saves pictures of the screen as PNG files: the 16 colours as a palette, each pixel of the
// picture as a square of scale x scale pixels, as the window shows it. Any thread.
#pragma once

#include <ostream>
#include <string>

#include "console/picture.hpp"
#include "files/existing_file.hpp"

namespace ravenmoor {

// Writes picture to path at scale (1 or more), whole or not at all; false, with the reason in
// whyNot, when it cannot. A file already at path is replaced only when existing says so.
bool writePng(const std::string& path, const Picture& picture, int scale, ExistingFile existing,
              std::string& whyNot);

// Writes picture as PNG into out; false, with the reason in whyNot, when it cannot be made. A
// write that fails shows in out's state.
bool writePng(std::ostream& out, const Picture& picture, int scale, std::string& whyNot);

}  // namespace ravenmoor
