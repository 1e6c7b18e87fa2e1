// The console the game runs on: text screen, key queues, clock, pacing, presentation and program
// end. Every operation but the platform's entry points runs on the game thread; each one but the
// marks for hosts that speak first honours a pending close request by ending the program. The
// game sees it only through GameConsole, the hosts only through ConsoleForHosts.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "console/answer_seam.hpp"
#include "console/console_for_hosts.hpp"
#include "console/game_console.hpp"
#include "console/host.hpp"
#include "console/illegal_call.hpp"
#include "console/key_queues.hpp"
#include "console/key_translation.hpp"
#include "console/key_watcher.hpp"
#include "console/picture.hpp"
#include "console/program_end.hpp"
#include "console/text_screen.hpp"

namespace ravenmoor {

enum class AutoDisplay { on, switchingOff, off };

class Console : public GameConsole, public ConsoleForHosts {
 public:
  explicit Console(Host& host);

  // Runs gameMain on the calling thread until the program ends; returns the exit status. It is
  // handed the whole console, so the program can attach what it needs on the game thread before
  // the game starts (a recorder once the host is up); the game itself takes only its face,
  // GameConsole, into which this converts. Never inlined: it is where ProgramEnded is caught, and
  // a build may allow catching exceptions in this function alone (the page does, which keeps its
  // code much smaller).
  [[gnu::noinline]] int run(const std::function<void(Console&)>& gameMain);

  // Game thread, before the game's first call: every answer from outside goes through this seam
  // from now on (to be recorded, or replaced by a recording). Nothing: answers come from outside.
  void attachAnswerSeam(AnswerSeam* seam) { seam_ = seam; }
  // Before the game starts and before any key arrives: every key press and close request is also
  // shown to watcher from now on.
  void watchKeys(KeyWatcher* watcher) { keyWatcher_ = watcher; }

  // --- the game's face (game_console.hpp): text screen (game thread) ---
  void openScreen() override;
  void setColor(int foreground, int background) override;
  void clearScreen() override;
  void printText(std::string_view text) override;
  void printLine(std::string_view text) override;
  void moveCursor(int row, int column) override;
  int cursorRow() override;
  int cursorColumn() override;
  void printFormatted(std::string_view picture, std::initializer_list<float> values) override;
  void copyPage(int source, int destination) override;
  // Where the line the player is typing ends (row and column from 1), or no such place with 0, 0.
  // A host that has a text cursor shows it there and hides it while there is none (screen
  // readers follow it); the window draws no cursor. clearScreen and openScreen take it away.
  void setInputCursor(int row, int column) override;

  // --- marks for hosts that speak (game thread) ---
  // They tell a host that says the screen in words (the reader mode, the page's live region)
  // what the cells alone do not; nothing on the screen changes. They are not counted among the
  // calls a recording keeps, so recordings made without them replay alike, and for the same
  // reason they do not end the program on a close request: the next counted call does, as it
  // does in the replay. clearScreen and openScreen take every mark away.
  //
  // Marks cells firstColumn to lastColumn of row (from 1) as text that changes every pass, such
  // as a countdown, which is never read out: spoken is what a listener is told of it now, said
  // each time it changes (nothing while empty). Row 0 takes the mark away. A host that writes
  // only what changed holds such text back.
  void setLiveRegion(int row, int firstColumn, int lastColumn, std::string_view spoken) override;
  // Rows firstRow to lastRow are a drawing (a compass rose): never read as characters, told by
  // spoken instead, once each time it is marked.
  void markPicture(int firstRow, int lastRow, std::string_view spoken) override;
  // Rows firstRow to lastRow stand on every screen of a kind (a title block): each of their lines
  // is said the first time it stands there in a game, never again.
  void markSaidOnce(int firstRow, int lastRow) override;
  // The screen asks the player for a key in words of its own, so the host adds no reminder of
  // its own when the game waits for one.
  void markAsksForKey() override;

  // --- keyboard (game thread) ---
  // The oldest typed key: "", one character, or the two characters 0 and scan code. When none
  // waits it returns at once the first two times in a row. From the third empty poll with no
  // other console call between, the caller is waiting for a key, never emptying the queues: that
  // poll blocks until a key, a close request or a hand-over of the display wakes it, so a
  // key-wait loop built on pollKey costs nothing while the player thinks, and emptying the
  // queues never waits. The first such poll of a wait tells the host (Host::keyWaitBegan), so a
  // host that speaks can say that a key is wanted.
  std::string pollKey() override;
  // The oldest key hit, or 0 at once when none waits.
  std::int32_t nextKeyHit() override;
  // Waits for a key press that happens after the call; takes nothing from either queue. Tells
  // the host that a key wait began, as pollKey does.
  void waitForKey() override;

  // --- clock and pacing (game thread) ---
  // Seconds since local midnight, a multiple of 0.001, from 0 to 86399.999.
  double clockSeconds() override;
  // Lets a loop through at most rate times a second.
  void limitRate(double rate) override;

  // --- presentation and program end (game thread) ---
  void presentScreen() override;
  void resumeAutoDisplay() override;
  // endProgram comes from the game's face; its work is endAfterPrompt.

  // --- the face hosts see (console_for_hosts.hpp): entry points, any thread; refresh ---
  void keyPressed(std::int32_t hitCode, std::optional<TypedKey> typed) override;
  void keyReleased(std::int32_t pressCode) override;
  void keyPressedWithoutEntry() override;
  // The window's close button or Ctrl+Break: the game ends at its next console call.
  void closeRequested() override;
  bool closeWasRequested() const override { return closeRequested_.load(); }
  // The automatic refresh, at most once a refresh period: a picture of page 0 to show, or nothing
  // when automatic display is off or page 0 has not changed since the window last showed it. Also
  // completes the hand-over that presentScreen waits for.
  std::optional<Picture> takeRefreshPicture() override;
  // Whether takeRefreshPicture has something to do (a changed page 0 to show while automatic
  // display is on, or a hand-over that presentScreen waits for), whether the game asked for it,
  // and whether it answers a key. Hosts whose loops block until events refresh only then (the
  // console calls Host::refreshWanted before it sleeps).
  RefreshDue refreshDue() const override;

  // --- inspection (tests, any thread) ---
  const TextScreen& screen() const { return screen_; }
  AutoDisplay autoDisplay() const;
  int illegalCallCount() const { return errors_.count(); }

 private:
  [[noreturn]] void endAfterPrompt() override;
  // Every operation but pollKey starts here: honours a close request and ends a run of idle polls.
  void enterCall();
  // Every operation starts here: a replay may end the program at this call, else a close request.
  void beginCall();
  void endIfCloseRequested();
  // In a replay: the recorded answer of this kind, given at its recorded moment.
  std::optional<Answer> recordedAnswer(AnswerKind kind);
  void answered(const Answer& answer);
  // pollKey's live answer from the typed-key queue, blocking briefly when it is empty.
  std::string takeTypedKey();
  // Sleeps until the steady counter reaches timeMs, honouring a close request.
  void waitUntil(double timeMs);
  // Every sleep of the console goes through these two: before it sleeps, the host hears of a
  // refresh the console owes, so the window is never left behind by a game that waits.
  void sleepFor(int durationMs);
  void sleepUntilWoken();
  void askForRefreshIfOwed();
  void keyEndedWait();
  bool refreshOwedLocked() const;
  [[noreturn]] void endNow(int exitStatus);

  Host& host_;
  AnswerSeam* seam_ = nullptr;
  KeyWatcher* keyWatcher_ = nullptr;
  IllegalCallReporter errors_;
  TextScreen screen_;
  KeyQueues keys_;
  std::atomic<bool> closeRequested_{false};
  const std::int64_t timeOfDayMsAtStart_;
  Picture presentedPicture_;  // reused by presentScreen, which runs 30 times a second
  // The slot of the last pass that limitRate let through; none before the first pass (the clock
  // may read 0 then, so 0 cannot stand for none).
  std::optional<double> pacingMarkMs_;
  int idlePolls_ = 0;  // pollKey calls in a row, with nothing else between, that found nothing

  mutable std::mutex displayMutex_;
  AutoDisplay autoDisplay_ = AutoDisplay::on;
  std::uint64_t shownVersion_ = UINT64_MAX;  // page0Version of the picture the window shows
  bool refreshAsked_ = false;  // refreshWanted told the host; cleared when the refresh comes
  // A key ended one of the game's key waits since the last refresh: the player waits for what
  // the key brings. Cleared when the refresh comes.
  bool keyEndedWait_ = false;
};

}  // namespace ravenmoor
