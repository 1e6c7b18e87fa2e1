#include "app/kept_runs.hpp"

#include <cstdio>
#include <cstdlib>

#include "console/printable_text.hpp"
#include "recordings/game_recording.hpp"
#include "recordings/kept_games.hpp"

namespace ravenmoor {

std::optional<std::string> keptGamesFolderHere() {
  const std::optional<std::filesystem::path> folder =
      keptGamesFolder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
  if (!folder) return std::nullopt;
  return folder->string();
}

std::optional<std::string> lastKeptGame(const char* programName,
                                        const std::optional<std::string>& folder) {
  if (!folder) {
    std::fprintf(stderr, "%s: no kept game to replay: %s\n", programName, kNoKeptGamesFolder);
    return std::nullopt;
  }
  const std::optional<std::filesystem::path> newest = newestFinishedKeptGame(*folder);
  if (!newest) {
    std::fprintf(stderr, "%s: no kept game to replay in %s\n", programName,
                 printable(*folder).c_str());
    return std::nullopt;
  }
  return newest->string();
}

}  // namespace ravenmoor
