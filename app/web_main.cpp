// The program in a web page: plays a game and offers its recording afterwards, or replays the
// recording the page was given, at its pace or as fast as the page goes. The page's one thread
// runs everything; the game's sleeps give it back to the browser.
#include <emscripten.h>

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>

#include "adventure/game_main.hpp"
#include "host_kit/replay_controls.hpp"
#include "recordings/headless_replay.hpp"
#include "recordings/page_digest.hpp"
#include "recordings/recorder.hpp"
#include "recordings/recording_format.hpp"
#include "recordings/replayer.hpp"
#include "host_kit/steady_clock_host.hpp"
#include "hosts/web/web_host.hpp"
#include "ravenmoor_version.hpp"

namespace {

using ravenmoor::Console;
using ravenmoor::Picture;
using ravenmoor::WebHost;

// 0: play; 1: replay at its pace; 2: replay as fast as the page goes; 3: the page refused the
// replay it was asked for and said why.
EM_JS(int, pageMode, (), {
  const page = Module["ravenmoorPage"];
  if (page.refused) return 3;
  if (page.replayText === null) return 0;
  return page.replayAtMaxPace ? 2 : 1;
});

// The recording the page fetched, in memory the caller frees.
EM_JS(char*, takeReplayText, (), {
  const text = Module["ravenmoorPage"].replayText;
  const size = lengthBytesUTF8(text) + 1;
  const pointer = _malloc(size);
  stringToUTF8(text, pointer, size);
  return pointer;
});

EM_JS(void, pageGameEnded, (int status, const char* digest, const char* problem,
                            const char* recording), {
  Module["ravenmoorPage"].gameEnded(status, UTF8ToString(digest), UTF8ToString(problem),
                                    UTF8ToString(recording));
});

EM_JS(void, pageRefuses, (const char* message), {
  Module["ravenmoorPage"].refuse(UTF8ToString(message));
});

void ended(WebHost& host, const Picture& finalPicture, int status, const std::string& problem,
           const std::string& recording) {
  host.showFinalPicture(finalPicture);
  pageGameEnded(status, ravenmoor::pageDigest(finalPicture).c_str(), problem.c_str(),
                recording.c_str());
}

std::string problemOf(const ravenmoor::ReplayOutcome& outcome) {
  if (outcome.problem.empty()) return {};
  return "line " + std::to_string(outcome.problemLine) + ": " + outcome.problem;
}

int play(WebHost& host, Console& console) {
  std::ostringstream recording;
  ravenmoor::Recorder recorder(
      recording, ravenmoor::RecordingHeader{.gameVersion = ravenmoor::kVersion,
                                            .timeOfDayMs = host.timeOfDayMsAtStart()});
  console.attachAnswerSeam(&recorder);
  const int status = console.run(ravenmoor::main);
  recorder.finish(status);
  ended(host, console.screen().snapshotPage0(), status, "", recording.str());
  return status;
}

// The page's title while a replay runs at its pace: the page's name alone at x1.
constexpr const char* kPageTitle = "Ravenmoor";

EM_JS(void, showPageTitle, (const char* title), { document.title = UTF8ToString(title); });

// The viewer's keys steer a replay whose game reads none; each one may change the pace, which
// the page's title shows.
class TitledReplayControls : public ravenmoor::KeyWatcher {
 public:
  explicit TitledReplayControls(ravenmoor::ReplayControls& controls) : controls_(controls) {}
  void keyPressed(std::int32_t hitCode, const std::optional<ravenmoor::TypedKey>& typed) override {
    controls_.keyPressed(hitCode, typed);
    showPageTitle(controls_.title(kPageTitle).c_str());
  }
  void closeRequested() override { controls_.closeRequested(); }

 private:
  ravenmoor::ReplayControls& controls_;
};

int replay(WebHost& host, Console& console, bool atMaxPace) {
  char* text = takeReplayText();
  ravenmoor::ReadResult read = ravenmoor::readRecording(text);
  std::free(text);
  if (!read.recording) {
    const std::string message = "This recording cannot be replayed: line " +
                                std::to_string(read.error.line) + ": " + read.error.message;
    pageRefuses(message.c_str());
    return 1;
  }
  if (atMaxPace) {
    const ravenmoor::HeadlessReplay replayed = ravenmoor::replayHeadless(*read.recording,
                                                                         ravenmoor::main);
    ended(host, replayed.finalPage0, replayed.outcome.exitStatus, problemOf(replayed.outcome), "");
    return replayed.outcome.exitStatus;
  }
  // At its pace the viewer steers it: Space pauses, the arrows, + and - set the pace. The game
  // runs on a console whose clock is the replay's own.
  ravenmoor::ReplayControls controls;
  Console steered(controls.pacedHost(host));
  host.attach(steered);
  TitledReplayControls watcher(controls);
  steered.watchKeys(&watcher);
  host.tellRefreshesAsTheyCome();
  ravenmoor::Replayer replayer(*read.recording);
  steered.attachAnswerSeam(&replayer);
  steered.run(ravenmoor::main);
  const ravenmoor::ReplayOutcome outcome = replayer.outcome();
  showPageTitle(kPageTitle);
  ended(host, steered.screen().snapshotPage0(), outcome.exitStatus, problemOf(outcome), "");
  return outcome.exitStatus;
}

}  // namespace

int main() {
  WebHost host;
  Console console(host);
  host.attach(console);
  switch (pageMode()) {
    case 1:
      return replay(host, console, false);
    case 2:
      return replay(host, console, true);
    case 3:
      return 1;
    default:
      return play(host, console);
  }
}
