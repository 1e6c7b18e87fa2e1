#include "hosts/terminal/reader_loop.hpp"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>

#include "host_kit/host_loop_step.hpp"
#include "hosts/terminal/cannot_use_terminal.hpp"
#include "hosts/terminal/terminal_events.hpp"

namespace ravenmoor {

termios readerModesFrom(const termios& before) {
  termios modes = before;
  modes.c_iflag &= ~tcflag_t(ICRNL | INLCR | IGNCR | IXON | ISTRIP | BRKINT | INPCK);
  modes.c_lflag &= ~tcflag_t(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

ReaderLoop::ReaderLoop(ConsoleForHosts& console, ThreadedHost& host, SignalInbox& signals,
                       TerminalWake& wake, Narrator& narrator, int keys, int out,
                       const termios& before, ReplayControls* replay,
                       std::function<void()> giveTerminalBack)
    : console_(console),
      host_(host),
      signals_(signals),
      wake_(wake),
      narrator_(narrator),
      keysDescriptor_(keys),
      outDescriptor_(out),
      before_(before),
      replay_(replay),
      giveTerminalBack_(std::move(giveTerminalBack)),
      keyboard_(keys, console, [this] { suspend(); }) {}

void ReaderLoop::awaitEvents(int waitMs) {
  const auto onSignal = [this](int signal) { handleSignal(signal); };
  if (!awaitTerminalEvents(waitMs, wake_, signals_, onSignal, keyboard_,
                           terminalGone_ ? -1 : keysDescriptor_)) {
    loseTerminal();
  }
}

void ReaderLoop::showDue(HostLoopStep& step, double nowMs, std::optional<Picture> presented) {
  step.run(nowMs, std::move(presented), sayPresented_, sayRefreshed_);
  if (host_.takeKeyWaitBegan()) {
    // The screen the game waits on stands complete: the latest refresh first, then the words.
    step.refreshNow(host_.steadyMs(), sayRefreshed_);
    say(narrator_.keyWaitBegan());
  }
}

void ReaderLoop::sayLast(HostLoopStep& step) {
  // The game does not wait for its last presented picture to be taken: it may wait still.
  step.run(host_.steadyMs(), host_.takePresentedPicture(), sayPresented_, keep_);
  step.refreshNow(host_.steadyMs(), keep_);
  say(narrator_.finish());
}

int ReaderLoop::finish(HostLoopStep& step, int gameStatus, const std::string& failure) {
  sayLast(step);
  giveTerminalBack_();
  if (!failure.empty()) return cannotUseTerminal(failure);
  if (writeError_ != 0) return cannotWriteLines(writeError_);
  return gameStatus;
}

void ReaderLoop::say(const std::string& text) {
  std::size_t done = 0;
  while (!terminalGone_ && done < text.size()) {
    const ssize_t written = write(outDescriptor_, text.data() + done, text.size() - done);
    if (written > 0) {
      done += static_cast<std::size_t>(written);
    } else if (written < 0 && errno != EINTR) {
      // A terminal that hung up (EIO), or a listener on a pipe that went away (EPIPE), ends the
      // game quietly, as a closed window does; any other error means the lines are lost.
      if (errno != EIO && errno != EPIPE) writeError_ = errno;
      loseTerminal();
    }
  }
}

void ReaderLoop::handleSignal(int signal) {
  switch (signal) {
    case SIGTSTP:
      suspend();
      break;
    case SIGCONT:
      // Continued after a stop the program did not ask for: the modes may be anything.
      if (!terminalGone_) {
        const termios reading = readerModesFrom(before_);
        tcsetattr(keysDescriptor_, TCSANOW, &reading);
      }
      break;
    default:
      // A resize changes nothing in lines.
      break;
  }
}

void ReaderLoop::suspend() {
  if (terminalGone_) return;
  tcsetattr(keysDescriptor_, TCSANOW, &before_);
  // The game's clock runs on meanwhile, as it does on every screen.
  stopUntilContinued();
  const termios reading = readerModesFrom(before_);
  tcsetattr(keysDescriptor_, TCSANOW, &reading);
}

void ReaderLoop::loseTerminal() {
  if (terminalGone_) return;
  terminalGone_ = true;
  console_.closeRequested();
  // A presentation that waits for the main thread returns at once.
  host_.stopTakingPictures();
}

}  // namespace ravenmoor
