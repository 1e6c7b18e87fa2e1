/*
 * Works out the kept games' folder from the environment and finds the newest finished game in it,
 * handing paths around as UTF-8 strings and turning them into filesystem paths only for the
 * search.
 */
#include "app/kept_runs.hpp"

#include <cstdio>
#include <cstdlib>

#include "console/printable_text.hpp"
#include "files/file_handle.hpp"
#include "recordings/game_recording.hpp"
#include "recordings/kept_games.hpp"

namespace ravenmoor {

std::optional<std::string> keptGamesFolderHere() {
#if defined(_WIN32)
  // The variable as UTF-16: the narrow environment is the local code page's, not UTF-8.
  const wchar_t* localAppData = _wgetenv(L"LOCALAPPDATA");
  const std::optional<std::filesystem::path> folder = windowsKeptGamesFolder(
      localAppData != nullptr ? std::optional(utf8Of(localAppData)) : std::nullopt);
#else
  // Either variable may be unset, and its null pointer is passed on as it is.
  const std::optional<std::filesystem::path> folder =
      keptGamesFolder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
#endif
  if (!folder) return std::nullopt;
  return utf8Of(*folder);
}

std::optional<std::string> lastKeptGame(const char* programName,
                                        const std::optional<std::string>& folder) {
  if (!folder) {
    std::fprintf(stderr, "%s: no kept game to replay: %s\n", programName, kNoKeptGamesFolder);
    return std::nullopt;
  }
  // The search uses the folder's exact name; printable is applied only to the copy shown in the
  // message, which must not be used as a path.
  const std::optional<std::filesystem::path> newest = newestFinishedKeptGame(pathOfUtf8(*folder));
  if (!newest) {
    std::fprintf(stderr, "%s: no kept game to replay in %s\n", programName,
                 printable(*folder).c_str());
    return std::nullopt;
  }
  return utf8Of(*newest);
}

}  // namespace ravenmoor
