#include "console/console.hpp"

#include <algorithm>
#include <cmath>

namespace ravenmoor {

namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;
// A pass that comes later than this after its slot starts a new schedule instead of catching up.
constexpr double kPacingSlackMs = 16;
constexpr double kLongestPeriodMs = 60'000;
// Sleeps are whole milliseconds; a close request or a key wakes them early, so one sleep covers a
// whole wait and the pacing costs one wake-up a pass.
int wholeMsOf(double leftMs) {
  return std::max(1, static_cast<int>(std::min(std::ceil(leftMs), 86'400'000.0)));
}
// pollKey returns at once from the first two empty polls in a row, so that emptying the queues
// never waits; from the third it blocks until something wakes it.
constexpr int kPollsBeforeBlocking = 2;

}  // namespace

Console::Console(Host& host)
    : host_(host), screen_(errors_), timeOfDayMsAtStart_(host.timeOfDayMsAtStart()) {}

int Console::run(const std::function<void(Console&)>& gameMain) {
  try {
    gameMain(*this);
  } catch (const ProgramEnded& ended) {
    return ended.exitStatus;
  }
  return 0;
}

void Console::enterCall() {
  beginCall();
  idlePolls_ = 0;
}

void Console::beginCall() {
  if (seam_ != nullptr && seam_->callBegins()) endNow(0);
  endIfCloseRequested();
}

void Console::endIfCloseRequested() {
  if (!closeRequested_.load()) return;
  if (seam_ != nullptr) seam_->closeSeen(host_.steadyMs());
  endNow(0);
}

std::optional<Answer> Console::recordedAnswer(AnswerKind kind) {
  if (seam_ == nullptr) return std::nullopt;
  std::optional<TimedAnswer> recorded = seam_->recordedAnswer(kind);
  if (!recorded) return std::nullopt;
  waitUntil(recorded->atMs);
  return std::move(recorded->answer);
}

void Console::answered(const Answer& answer) {
  if (seam_ != nullptr) seam_->answered(answer, host_.steadyMs());
}

void Console::waitUntil(double timeMs) {
  for (double leftMs = timeMs - host_.steadyMs(); leftMs > 0; leftMs = timeMs - host_.steadyMs()) {
    sleepFor(wholeMsOf(leftMs));
    endIfCloseRequested();
  }
}

void Console::sleepFor(int durationMs) {
  askForRefreshIfOwed();
  host_.sleepMs(durationMs);
}

void Console::sleepUntilWoken() {
  askForRefreshIfOwed();
  host_.sleepUntilWoken();
}

void Console::askForRefreshIfOwed() {
  {
    std::lock_guard lock(displayMutex_);
    if (refreshAsked_ || !refreshOwedLocked()) return;
    refreshAsked_ = true;
  }
  // Outside the lock: the host may wake its loop, which takes the lock to refresh.
  host_.refreshWanted();
}

void Console::keyEndedWait() {
  std::lock_guard lock(displayMutex_);
  keyEndedWait_ = true;
}

bool Console::refreshOwedLocked() const {
  return autoDisplay_ == AutoDisplay::switchingOff ||
         (autoDisplay_ == AutoDisplay::on && screen_.page0Version() != shownVersion_);
}

void Console::endNow(int exitStatus) { throw ProgramEnded{exitStatus}; }

// --- text screen ---

void Console::openScreen() {
  enterCall();
  screen_.openScreen();
}

void Console::setColor(int foreground, int background) {
  enterCall();
  screen_.setColor(foreground, background);
}

void Console::clearScreen() {
  enterCall();
  screen_.clearScreen();
}

void Console::printText(std::string_view text) {
  enterCall();
  screen_.printText(text);
}

void Console::printLine(std::string_view text) {
  enterCall();
  screen_.printLine(text);
}

void Console::moveCursor(int row, int column) {
  enterCall();
  screen_.moveCursor(row, column);
}

int Console::cursorRow() {
  enterCall();
  return screen_.cursorRow();
}

int Console::cursorColumn() {
  enterCall();
  return screen_.cursorColumn();
}

void Console::printFormatted(std::string_view picture, std::initializer_list<float> values) {
  enterCall();
  screen_.printFormatted(picture, values);
}

void Console::copyPage(int source, int destination) {
  enterCall();
  screen_.copyPage(source, destination);
}

void Console::setInputCursor(int row, int column) {
  enterCall();
  screen_.setInputCursor(row, column);
}

// --- marks for hosts that speak: no counted call, no close honoured here (console.hpp) ---

void Console::setLiveRegion(int row, int firstColumn, int lastColumn, std::string_view spoken) {
  screen_.setLiveRegion(row, firstColumn, lastColumn, spoken);
}

void Console::markPicture(int firstRow, int lastRow, std::string_view spoken) {
  screen_.markPicture(firstRow, lastRow, spoken);
}

void Console::markSaidOnce(int firstRow, int lastRow) { screen_.markSaidOnce(firstRow, lastRow); }

void Console::markAsksForKey() { screen_.markAsksForKey(); }

// --- keyboard ---

std::string Console::pollKey() {
  beginCall();
  if (std::optional<Answer> recorded = recordedAnswer(AnswerKind::typedKey)) {
    return std::move(recorded->typedKey);
  }
  std::string typed = takeTypedKey();
  answered(Answer::typed(typed));
  return typed;
}

std::string Console::takeTypedKey() {
  std::optional<TypedKey> key = keys_.takeTyped();
  if (!key && ++idlePolls_ > kPollsBeforeBlocking) {
    // A third empty poll with no other call between is a wait, never a flush: a flush's rounds
    // are a key hit and two polls, so emptying even a full key-hit queue never sleeps, and keys
    // pressed meanwhile are not swallowed. A wait must not spin a core, nor wake for nothing:
    // it blocks until a key or a close request wakes it (the game looks at no clock in its key
    // waits, so there is nothing else to wait for).
    if (idlePolls_ == kPollsBeforeBlocking + 1) host_.keyWaitBegan();
    sleepUntilWoken();
    endIfCloseRequested();
    key = keys_.takeTyped();
  }
  if (!key) return {};
  if (idlePolls_ > kPollsBeforeBlocking) keyEndedWait();
  idlePolls_ = 0;
  if (key->character == 0) return std::string{'\0', static_cast<char>(key->scanCode)};
  return std::string(1, static_cast<char>(key->character));
}

std::int32_t Console::nextKeyHit() {
  enterCall();
  if (std::optional<Answer> recorded = recordedAnswer(AnswerKind::keyHit)) return recorded->keyHit;
  const std::int32_t hit = keys_.takeHit();
  answered(Answer::hit(hit));
  return hit;
}

void Console::waitForKey() {
  enterCall();
  if (recordedAnswer(AnswerKind::keyWaitEnd)) return;
  keys_.clearPressSignal();
  // A host that speaks says the screen that waits here now, not only at a later key wait.
  host_.keyWaitBegan();
  // Every key press wakes the sleep, so there is no need to look at the signal on a schedule.
  while (!keys_.pressSignalled()) {
    sleepUntilWoken();
    endIfCloseRequested();
  }
  keyEndedWait();
  answered(Answer::keyWaitEnded());
}

// --- clock and pacing ---

double Console::clockSeconds() {
  enterCall();
  std::int64_t msOfDay = 0;
  if (std::optional<Answer> recorded = recordedAnswer(AnswerKind::clock)) {
    msOfDay = recorded->clockMs;
  } else {
    const auto elapsedMs = static_cast<std::int64_t>(std::floor(host_.steadyMs()));
    msOfDay = (timeOfDayMsAtStart_ + elapsedMs) % kMsPerDay;
    answered(Answer::clock(msOfDay));
  }
  return static_cast<double>(msOfDay) / 1000.0;
}

void Console::limitRate(double rate) {
  enterCall();
  if (!(rate > 0) || 1000.0 / rate > kLongestPeriodMs) {
    errors_.report("limitRate");
    return;
  }
  const double periodMs = 1000.0 / rate;
  const double nowMs = host_.steadyMs();
  if (!pacingMarkMs_ || *pacingMarkMs_ > nowMs) {
    pacingMarkMs_ = nowMs;
    return;
  }
  const double elapsedMs = nowMs - *pacingMarkMs_;
  if (elapsedMs < periodMs) {
    const double slotEndMs = *pacingMarkMs_ + periodMs;
    // A key wakes the sleep early, so loop until the slot has really come.
    for (double leftMs = periodMs - elapsedMs; leftMs > 0; leftMs = slotEndMs - host_.steadyMs()) {
      sleepFor(wholeMsOf(leftMs));
      endIfCloseRequested();
    }
    *pacingMarkMs_ += periodMs;
  } else if (elapsedMs <= periodMs + kPacingSlackMs) {
    // A little late: keep the schedule, the next wait is shorter.
    *pacingMarkMs_ += periodMs;
  } else {
    // Far behind: start again from now rather than rushing through catch-up passes.
    pacingMarkMs_ = nowMs;
  }
}

// --- presentation and program end ---

void Console::presentScreen() {
  enterCall();
  std::unique_lock lock(displayMutex_);
  if (autoDisplay_ != AutoDisplay::off) {
    // Hand over: the refresh's next picture includes everything drawn so far, and the refresh
    // switches automatic display off when it has taken it and wakes this wait.
    autoDisplay_ = AutoDisplay::switchingOff;
    while (autoDisplay_ != AutoDisplay::off) {
      lock.unlock();
      sleepUntilWoken();
      endIfCloseRequested();
      lock.lock();
    }
    return;
  }
  const std::uint64_t version = screen_.page0Version();
  if (version == shownVersion_) return;  // the window already shows this page
  screen_.snapshotPage0Into(presentedPicture_, host_.pictureContent());
  shownVersion_ = version;
  lock.unlock();
  host_.showPicture(presentedPicture_);
}

void Console::resumeAutoDisplay() {
  enterCall();
  std::lock_guard lock(displayMutex_);
  autoDisplay_ = AutoDisplay::on;
}

void Console::endAfterPrompt() {
  enterCall();
  screen_.showOnLastRow("Press any key to continue");
  screen_.markAsksForKey();
  while (!pollKey().empty()) {
  }
  // On again, so the prompt shows even after the game presented its last frame itself.
  resumeAutoDisplay();
  // Modifier and lock keys have no typed entry, so they alone do not end this wait.
  while (pollKey().empty()) {
  }
  endNow(0);
}

AutoDisplay Console::autoDisplay() const {
  std::lock_guard lock(displayMutex_);
  return autoDisplay_;
}

// --- platform entry points ---

void Console::keyPressed(std::int32_t hitCode, std::optional<TypedKey> typed) {
  if (keyWatcher_ != nullptr) keyWatcher_->keyPressed(hitCode, typed);
  keys_.press(hitCode, typed);
  host_.wake();
}

void Console::keyReleased(std::int32_t pressCode) { keys_.release(pressCode); }

void Console::keyPressedWithoutEntry() {
  keys_.signalPress();
  host_.wake();
}

void Console::closeRequested() {
  if (keyWatcher_ != nullptr) keyWatcher_->closeRequested();
  closeRequested_.store(true);
  host_.wake();
}

std::optional<Picture> Console::takeRefreshPicture() {
  std::optional<Picture> picture;
  bool handedOver = false;
  {
    std::lock_guard lock(displayMutex_);
    if (autoDisplay_ == AutoDisplay::off) return std::nullopt;
    // Read the version before the pixels: a change that slips in between only makes the next
    // refresh send the page again, never lets one go unseen.
    const std::uint64_t version = screen_.page0Version();
    if (version != shownVersion_) {
      picture = screen_.snapshotPage0(host_.pictureContent());
      shownVersion_ = version;
    }
    if (autoDisplay_ == AutoDisplay::switchingOff) {
      autoDisplay_ = AutoDisplay::off;
      handedOver = true;
    }
    refreshAsked_ = false;
    keyEndedWait_ = false;
  }
  if (handedOver) host_.wake();
  return picture;
}

RefreshDue Console::refreshDue() const {
  std::lock_guard lock(displayMutex_);
  if (!refreshOwedLocked()) return RefreshDue::nothing;
  if (!refreshAsked_) return RefreshDue::owed;
  return keyEndedWait_ ? RefreshDue::answersKey : RefreshDue::asked;
}

}  // namespace ravenmoor
