#include "app/kept_runs.hpp"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "adventure/game_main.hpp"
#include "host_kit/forced_exit.hpp"
#include "console/printable_text.hpp"
#include "recordings/kept_games.hpp"
#include "recordings/recorder.hpp"
#include "recordings/recording_output.hpp"
#include "host_kit/steady_clock_host.hpp"
#include "ravenmoor_version.hpp"

namespace ravenmoor {

namespace {

constexpr const char* kNoFolder = "neither XDG_STATE_HOME nor HOME names a folder";

std::tm localTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

}  // namespace

std::optional<std::string> keptGamesFolderHere() {
  const std::optional<std::filesystem::path> folder =
      keptGamesFolder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
  if (!folder) return std::nullopt;
  return folder->string();
}

int keepGame(const char* programName, const std::optional<std::string>& folder,
             const GameRunner& runGame) {
  // Made and written on the game thread, read here once it has ended.
  std::unique_ptr<RecordingOutput> file;
  std::optional<Recorder> recorder;
  // Set only where keeping fails, from that failure's own result.
  std::optional<std::string> whyNotKept;
  const int exitStatus = runGame([&](Console& console) {
    // Only now that the host is up: a game that never shows is not kept.
    if (!folder) {
      whyNotKept = kNoFolder;
    } else if (KeptGameFile made = makeKeptGame(*folder, localTimeNow()); !made.file) {
      whyNotKept = std::move(made.whyNot);
    } else {
      file = std::move(made.file);
      // A process ended without waiting for the game still ends the file whole; if it cannot,
      // it says so, and the status stays the game's own.
      ForcedExitTail& tail = ForcedExitTail::ofThisProcess();
      tail.arm(file->descriptor(),
               std::string(programName) + ": the kept game " + printable(file->path()) +
                   " could not be written whole: ",
               0);
      recorder.emplace(file->out(),
                       RecordingHeader{.gameVersion = kVersion, .timeOfDayMs = localTimeOfDayMs()},
                       &tail);
      if (recorder->good()) {
        console.attachAnswerSeam(&*recorder);
        pruneKeptGames(*folder);
      } else {
        whyNotKept =
            file->failure().empty() ? "its first line could not be written" : file->failure();
        tail.disarm();
        recorder.reset();
        file->discard();
        file.reset();
      }
    }
    ravenmoor::main(console);
  });
  if (recorder) {
    // Every game that got its file ends it with its closing record.
    recorder->finish(exitStatus);
    ForcedExitTail::ofThisProcess().disarm();
    if (!recorder->good()) {
      std::fprintf(stderr, "%s: the kept game %s could not be written whole: %s\n", programName,
                   printable(file->path()).c_str(), file->failure().c_str());
    }
  } else if (whyNotKept) {
    std::fprintf(stderr, "%s: this game could not be kept in %s: %s\n", programName,
                 printable(folder.value_or("a state folder")).c_str(), whyNotKept->c_str());
  }
  return exitStatus;
}

std::optional<std::string> lastKeptGame(const char* programName,
                                        const std::optional<std::string>& folder) {
  if (!folder) {
    std::fprintf(stderr, "%s: no kept game to replay: %s\n", programName, kNoFolder);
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
