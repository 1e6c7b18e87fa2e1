// Where Print Screen saves the screen: the user's Pictures folder (on Linux the XDG one,
// XDG_PICTURES_DIR from the environment or from user-dirs.dirs; on Windows the system's known
// folder), or the current folder when there is none, under a name with the date and time. Any
// thread.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>

namespace ravenmoor {

// The folder screenshots go to; it exists.
std::filesystem::path screenshotFolder();

// "ravenmoor-2026-12-15-13-04-59.png" for that local time.
std::string screenshotName(const std::tm& localTime);

// A path in screenshotFolder() named after the time now that names no file yet ("-2", "-3" ...
// added for several in one second).
std::filesystem::path newScreenshotPath();

}  // namespace ravenmoor
