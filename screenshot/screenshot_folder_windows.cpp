// The Pictures folder of Windows: the user's known folder, wherever they have moved it.
#include <windows.h>

#include "screenshot/screenshot_file.hpp"
// After windows.h, which they need.
#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

#include <system_error>

namespace ravenmoor {

namespace fs = std::filesystem;

fs::path screenshotFolder() {
  PWSTR pictures = nullptr;
  fs::path folder;
  // Not made when missing: a folder the user took away is not put back behind their back.
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Pictures, 0, nullptr, &pictures))) {
    folder = fs::path(pictures);
  }
  // Given back whether or not the call succeeded.
  CoTaskMemFree(pictures);
  std::error_code error;
  if (!folder.empty() && fs::is_directory(folder, error)) return folder;
  return fs::path(".");
}

}  // namespace ravenmoor
