// The program in a web page: plays a game and offers its recording afterwards, or replays a
// recording the page was given, at its pace or as fast as the page goes, and then whatever the
// player asks for next. The page's one thread runs everything; the game's sleeps give it back to
// the browser.
#include <emscripten.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "adventure/game_main.hpp"
#include "host_kit/replay_controls.hpp"
#include "hosts/web/web_host.hpp"
#include "ravenmoor_version.hpp"
#include "recordings/game_recording.hpp"
#include "recordings/headless_replay.hpp"
#include "recordings/page_digest.hpp"
#include "recordings/recording_format.hpp"

namespace {

using ravenmoor::Console;
using ravenmoor::GameRecording;
using ravenmoor::Picture;
using ravenmoor::WebHost;

// What to run next, once the page has it: the run its address asks for first, then each one the
// player asks for. The program waits for it with the thread given back to the browser.
enum class Run { play = 0, replay = 1, replayAtMaxPace = 2 };

EM_ASYNC_JS(int, awaitNextRun, (), { return await Module["ravenmoorPage"].nextRun(); });

// The run the page has asked for already, or -1. The first run is taken this way: waiting for it
// would unwind and rewind the whole program before its first picture, half a millisecond.
EM_JS(int, askedRun, (), { return Module["ravenmoorPage"].askedRun(); });

Run nextRun() {
  const int asked = askedRun();
  return static_cast<Run>(asked >= 0 ? asked : awaitNextRun());
}

// The recording the page was given for this run, in memory the caller frees; its size in size.
EM_JS(char*, takeReplayBytes, (int* size),
      { return Module["ravenmoorPage"].takeReplayBytes(size); });

EM_JS(void, pageGameEnded,
      (int status, const char* digest, int problemLine, const char* problem, const char* recording),
      {
        Module["ravenmoorPage"].gameEnded(status, UTF8ToString(digest), problemLine,
                                          UTF8ToString(problem), UTF8ToString(recording));
      });

EM_JS(void, pageReplayRefused, (int line, const char* message),
      { Module["ravenmoorPage"].replayRefused(line, UTF8ToString(message)); });

EM_JS(void, pageReplayWarns, (const char* madeBy, const char* version),
      { Module["ravenmoorPage"].replayWarns(UTF8ToString(madeBy), UTF8ToString(version)); });

void ended(WebHost& host, const Picture& finalPicture, int status,
           const ravenmoor::ReplayOutcome* outcome, const std::string& recording) {
  host.showFinalPicture(finalPicture);
  const bool stoppedEarly = outcome != nullptr && !outcome->problem.empty();
  pageGameEnded(status, ravenmoor::pageDigest(finalPicture).c_str(),
                stoppedEarly ? outcome->problemLine : 0,
                stoppedEarly ? outcome->problem.c_str() : "", recording.c_str());
}

// The page says nothing on standard error: what it has to say goes to the page.
constexpr const char* kNoMessages = "";

int play(WebHost& host, Console& console) {
  GameRecording recording(ravenmoor::RecordInMemory{host.timeOfDayMsAtStart()}, ravenmoor::kVersion,
                          kNoMessages);
  const int status = recording.finish(console.run(recording.game(ravenmoor::main)));
  ended(host, console.screen().snapshotPage0(), status, nullptr, recording.recorded());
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
  int size = 0;
  const std::unique_ptr<char, decltype(&std::free)> bytes(takeReplayBytes(&size), &std::free);
  ravenmoor::ReadResult read =
      ravenmoor::readRecording(std::string_view(bytes.get(), static_cast<std::size_t>(size)));
  if (!read.recording) {
    pageReplayRefused(read.error.line, read.error.message.c_str());
    return 1;
  }
  // As the native program does, a recording made by another version of the game is replayed
  // after a warning: the replay itself says where the game no longer does what was recorded.
  if (read.recording->header.gameVersion != ravenmoor::kVersion) {
    pageReplayWarns(read.recording->header.gameVersion.c_str(), ravenmoor::kVersion);
  }
  if (atMaxPace) {
    const ravenmoor::HeadlessReplay replayed =
        ravenmoor::replayHeadless(*read.recording, ravenmoor::main);
    ended(host, replayed.finalPage0, replayed.outcome.exitStatus, &replayed.outcome, "");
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
  GameRecording replayed(ravenmoor::ReplayRecording{&*read.recording}, ravenmoor::kVersion,
                         kNoMessages);
  replayed.finish(steered.run(replayed.game(ravenmoor::main)));
  const ravenmoor::ReplayOutcome outcome = replayed.replayOutcome();
  showPageTitle(kPageTitle);
  ended(host, steered.screen().snapshotPage0(), outcome.exitStatus, &outcome, "");
  return outcome.exitStatus;
}

}  // namespace

// One run after another, each on a console and a host of its own, for as long as the page is open.
int main() {
  // What the canvas shows stays from one run to the next: the next run paints what differs.
  ravenmoor::CanvasPresenter canvas;
  for (;;) {
    const Run run = nextRun();
    WebHost host(canvas);
    Console console(host);
    host.attach(console);
    if (run == Run::play) {
      play(host, console);
    } else {
      replay(host, console, run == Run::replayAtMaxPace);
    }
  }
}
