#include "screenshot/print_screen.hpp"

#include <cstdio>
#include <string>

#include "console/printable_text.hpp"
#include "files/file_handle.hpp"
#include "host_kit/program_name.hpp"
#include "screenshot/png_file.hpp"
#include "screenshot/screenshot_file.hpp"

namespace ravenmoor {

bool saveShownScreen(const Picture& shown, int scale) {
  // UTF-8, as the files take and the line shows it, whatever letters the folder's name has.
  const std::string path = utf8Of(newScreenshotPath());
  std::string whyNot;
  // The name was free a moment ago; a file that has taken it since is kept all the same.
  if (writePng(path, shown, scale, ExistingFile::keep, whyNot)) {
    std::fprintf(stderr, "%ssaved the screen to %s\n", messagePrefix().c_str(),
                 printable(path).c_str());
    return true;
  }
  std::fprintf(stderr, "%scannot save the screen to %s: %s\n", messagePrefix().c_str(),
               printable(path).c_str(), whyNot.c_str());
  return false;
}

}  // namespace ravenmoor
