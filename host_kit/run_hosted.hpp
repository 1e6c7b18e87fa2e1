// A session of the game on a host whose outside world lives on the main thread: the one start-up,
// loop and end that the window, the terminal, the reader and the Windows window share. A new host
// of this kind writes only its event source and its presenter (a HostedWorld) and its start-up.
//
// A host's duties, in short:
// - Start-up: on POSIX take over the close signals first (CloseSignalWatch, before any thread);
//   open the outside world; make a ThreadedHost with the world's wake-up of the main thread, and
//   the Console on it (on the replay's paced host for a replay); then runHosted, which starts the
//   game on a thread of its own (GameThread), watches the close signals if it is given a watch
//   and runs the loop on the calling thread, the one that owns the outside world.
// - Events in (HostedWorld::awaitEvents): each key event goes through the one KeyTranslator
//   (console/key_translation.hpp) or a KeySink; a close request of the world (the close button,
//   Ctrl+Break) calls Console::closeRequested; a world that is lost (a hang-up) closes the game
//   and stops taking pictures. Close signals are the watch's, which asks for the close itself.
// - Pictures out (HostedWorld::showDue): the loop blocks until an event, a presented picture or
//   refreshWanted wakes it, and then runs one HostLoopStep (host_kit/host_loop_step.hpp), which
//   shows the presented picture first and then the refresh the console owes, at most once a
//   refresh period, except the screen that answers a key, which comes at once. Nothing is due
//   while the game waits for a key on a screen that does not change, so an idle game makes no
//   periodic wake-ups.
// - End: the loop ends when the game thread has ended, or for a replay once its final picture is
//   let go (a key or a close request); the world then restores what it changed and says its last
//   words (HostedWorld::finish), and the program exits with the status it returns.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "console/console.hpp"
#include "console/picture.hpp"
#include "host_kit/close_watch.hpp"
#include "host_kit/host_loop_step.hpp"
#include "host_kit/replay_controls.hpp"
#include "host_kit/threaded_host.hpp"

namespace ravenmoor {

// The outside world of a host: its event source and its presenter. Main thread only.
class HostedWorld {
 public:
  virtual ~HostedWorld() = default;

  // Blocks until the world has events, the main thread is woken (ThreadedHost::wakeMainThread)
  // or waitMs milliseconds have passed (-1: no limit), and hands what came to the console.
  virtual void awaitEvents(int waitMs) = 0;
  // After each wait, at nowMs: shows through step what is due (presented: what the game presented
  // since the last pass), and whatever else the world shows on every pass (a replay's title).
  virtual void showDue(HostLoopStep& step, double nowMs, std::optional<Picture> presented) = 0;
  // Once, when a replay's final picture begins to be held: the game has ended.
  virtual void endHeld(HostLoopStep& step) { static_cast<void>(step); }
  // When the game could not start: restores what the world changed, before the line is said.
  virtual void giveBack() = 0;
  // Once the game has ended: restores what the world changed and says its last words; failure
  // is why the session could not go on (the loop failed, the close signals could not be
  // watched), or empty. Returns the program's exit status, gameStatus when all went well.
  virtual int finish(HostLoopStep& step, int gameStatus, const std::string& failure) = 0;
};

struct HostedOptions {
  // The controls of a replay (its end held until a key), or nothing for a game played.
  ReplayControls* replay = nullptr;
  // The close signals, taken over by the host's start-up (a CloseSignalWatch); nothing where
  // every close comes through the world's own events (Windows) and in the tests' own loops.
  CloseWatch* closeSignals = nullptr;
};

// Runs gameMain on console (whose host is host, or the replay's paced host on it) on a thread of
// its own, and world's loop on the calling thread until the game has ended and no final picture is
// held; returns the exit status that world's finish gives, or 1 after one line on standard error
// when the game's thread cannot start.
int runHosted(Console& console, ThreadedHost& host, HostedWorld& world,
              const std::function<void(Console&)>& gameMain, const HostedOptions& options = {});

// A window's finish once the window is gone: the game's status, or 1 after one line on standard
// error when the window failed.
int windowEndStatus(int gameStatus, const std::string& failure);

}  // namespace ravenmoor
