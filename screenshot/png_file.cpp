/*
 * Checks a picture and has it encoded, either into a caller's stream or into a file that is
 * committed only after the encoding succeeded.
 */
#include "screenshot/png_file.hpp"

#include <ostream>

#include "files/whole_file_writer.hpp"
#include "screenshot/png_encoder.hpp"

namespace ravenmoor {

bool writePng(const std::string& path, const Picture& picture, int scale, ExistingFile existing,
              std::string& whyNot) {
  WholeFileWriter file(path, existing);
  if (!file.good()) {
    whyNot = file.failure();
    return false;
  }
  // A failure here leaves without commit, with whyNot already filled in.
  if (!writePng(file.out(), picture, scale, whyNot)) return false;
  if (!file.commit()) {
    whyNot = file.failure();
    return false;
  }
  return true;
}

bool writePng(std::ostream& out, const Picture& picture, int scale, std::string& whyNot) {
  // The encoders read a full screen of pixels without checking the size themselves.
  if (picture.pixels.size() != std::size_t{kScreenWidthPx} * kScreenHeightPx || scale < 1) {
    whyNot = "no picture to save";
    return false;
  }
  return encodePalettePng(out, picture, scale, whyNot);
}

}  // namespace ravenmoor
