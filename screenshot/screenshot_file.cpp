/*
 * Names screenshots by local time, to the second, and adds a number when that name is taken.
 */
#include "screenshot/screenshot_file.hpp"

namespace ravenmoor {

namespace fs = std::filesystem;

std::string screenshotName(const std::tm& localTime) {
  char name[64];
  std::strftime(name, sizeof name, "ravenmoor-%Y-%m-%d-%H-%M-%S.png", &localTime);
  return name;
}

fs::path newScreenshotPath() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const fs::path folder = screenshotFolder();
  const std::string name = screenshotName(local);
  fs::path path = folder / name;
  std::error_code error;
  for (int copy = 2; fs::exists(path, error); ++copy) {
    // Dropping the four characters of ".png" from the original name gives "...-59-2.png", then
    // "...-59-3.png", not "-2-3".
    path = folder / (name.substr(0, name.size() - 4) + "-" + std::to_string(copy) + ".png");
  }
  return path;
}

}  // namespace ravenmoor
