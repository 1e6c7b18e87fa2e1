// The Pictures folder of the XDG desktops (freedesktop.org's user directories).
#include <cstdlib>
#include <fstream>

#include "screenshot/screenshot_file.hpp"

namespace ravenmoor {

namespace {

namespace fs = std::filesystem;

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// XDG_PICTURES_DIR="$HOME/Pictures" in user-dirs.dirs: the value with $HOME put in, or "" when
// there is none that names a folder.
std::string picturesFromUserDirs(const std::string& home) {
  std::string configHome = environment("XDG_CONFIG_HOME");
  if (configHome.empty() && !home.empty()) configHome = home + "/.config";
  if (configHome.empty()) return {};
  std::ifstream dirs(fs::path(configHome) / "user-dirs.dirs");
  const std::string key = "XDG_PICTURES_DIR=\"";
  for (std::string line; std::getline(dirs, line);) {
    if (line.rfind(key, 0) != 0) continue;
    const std::size_t end = line.rfind('"');
    if (end <= key.size()) return {};
    const std::string value = line.substr(key.size(), end - key.size());
    // Only "$HOME" as a whole folder name stands for the home folder ("$HOMEX" does not), and
    // only a path from there or from the root counts.
    const std::string homeWord = "$HOME";
    if (value.rfind(homeWord, 0) == 0 &&
        (value.size() == homeWord.size() || value[homeWord.size()] == '/')) {
      return home.empty() ? "" : home + value.substr(homeWord.size());
    }
    return value.rfind('/', 0) == 0 ? value : "";
  }
  return {};
}

bool isFolder(const std::string& path) {
  std::error_code error;
  return !path.empty() && fs::is_directory(path, error);
}

}  // namespace

fs::path screenshotFolder() {
  const std::string home = environment("HOME");
  for (const std::string& candidate :
       {environment("XDG_PICTURES_DIR"), picturesFromUserDirs(home)}) {
    if (isFolder(candidate)) return candidate;
  }
  return fs::path(".");
}

}  // namespace ravenmoor
