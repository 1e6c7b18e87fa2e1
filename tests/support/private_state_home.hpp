// The state folder every run of the real program gets from the tests and benchmarks: one
// temporary folder for this test process, removed when it ends, so that the games these runs
// play are kept there and never among the player's own. A run that wants another sets
// XDG_STATE_HOME itself. Call before forking; any one thread at a time.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace ravenmoor::testing {

inline const std::string& privateStateHome() {
  struct Folder {
    std::string path;
    Folder() {
      std::string pattern =
          (std::filesystem::temp_directory_path() / "ravenmoor-state-XXXXXX").string();
      if (mkdtemp(pattern.data()) != nullptr) path = pattern;
    }
    ~Folder() {
      std::error_code ignored;
      if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
  };
  static const Folder folder;
  return folder.path;
}

// The "XDG_STATE_HOME=..." entry for a run's environment.
inline std::string privateStateHomeEntry() { return "XDG_STATE_HOME=" + privateStateHome(); }

}  // namespace ravenmoor::testing
