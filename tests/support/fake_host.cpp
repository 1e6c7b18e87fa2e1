/*
 * The sleep overrides record each request, then leave the sleeping to the virtual clock host;
 * scripted keys and closes are queued through at() for a virtual time. runHeadless attaches the
 * console before running it, because queued keys need the translator made there.
 */
#include "tests/support/fake_host.hpp"

#include <gtest/gtest.h>

namespace ravenmoor::testing {

FakeHost::FakeHost(std::int64_t timeOfDayMs) : VirtualClockHost(timeOfDayMs) {}

void FakeHost::attach(Console& console) {
  VirtualClockHost::attach(console);
  translator_ = std::make_unique<KeyTranslator>(console, false, false);
}

void FakeHost::sleepMs(int durationMs) {
  sleeps_.push_back(durationMs);
  VirtualClockHost::sleepMs(durationMs);
}

void FakeHost::sleepUntilWoken() {
  sleeps_.push_back(kUntilWoken);
  VirtualClockHost::sleepUntilWoken();
}

void FakeHost::pictureReachedWindow(const Picture& picture, bool presented) {
  // Stored and counted before the watch is called, so a watch that reads window() or
  // picturesShown() finds this picture included.
  window_ = picture;
  ++picturesShown_;
  if (pictureWatch_) pictureWatch_(picture, presented);
}

void FakeHost::keyWaitBegan() {
  if (keyWaitWatch_) keyWaitWatch_();
}

void FakeHost::keysAt(double timeMs, const std::vector<KeyboardEvent>& events) {
  // The events are captured by copy, as the caller's vector may be gone by timeMs; translator_ is
  // looked up only then.
  at(timeMs, [this, events](Console&) {
    for (const KeyboardEvent& event : events) translator_->handle(event);
  });
}

void FakeHost::closeAt(double timeMs) {
  at(timeMs, [](Console& console) { console.closeRequested(); });
}

void FakeHost::nothingWakes() {
  // ADD_FAILURE marks the test failed without leaving the function, so the base class's step still
  // follows.
  ADD_FAILURE() << "the game was still waiting after two virtual days; closing it";
  VirtualClockHost::nothingWakes();
}

int runHeadless(FakeHost& host, Console& console,
                const std::function<void(GameConsole&)>& gameMain) {
  host.attach(console);
  const int exitStatus = console.run(gameMain);
  host.gameEnded();
  return exitStatus;
}

}  // namespace ravenmoor::testing
