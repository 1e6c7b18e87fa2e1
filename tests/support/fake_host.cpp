#include "tests/support/fake_host.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace ravenmoor::testing {

namespace {

// A game still waiting after two virtual days is stuck: end it rather than hang the test run.
constexpr double kGiveUpAfterMs = 2.0 * 86'400'000;

}  // namespace

FakeHost::FakeHost(std::int64_t timeOfDayMs) : timeOfDayMs_(timeOfDayMs) {}

void FakeHost::attach(Console& console) {
  console_ = &console;
  translator_ = std::make_unique<KeyTranslator>(console, false, false);
}

void FakeHost::sleepMs(int durationMs) {
  sleeps_.push_back(durationMs);
  if (!wakePending_) runDueUntil(nowMs_ + std::max(durationMs, 1), true);
  wakePending_ = false;
  if (nowMs_ > kGiveUpAfterMs && console_ != nullptr && !console_->closeWasRequested()) {
    ADD_FAILURE() << "the game was still waiting after two virtual days; closing it";
    console_->closeRequested();
  }
}

void FakeHost::showPicture(const Picture& picture) {
  window_ = picture;
  ++picturesShown_;
}

void FakeHost::at(double timeMs, std::function<void(Console&)> action) {
  script_.emplace(timeMs, std::move(action));
}

void FakeHost::keysAt(double timeMs, const std::vector<KeyboardEvent>& events) {
  at(timeMs, [this, events](Console&) {
    for (const KeyboardEvent& event : events) translator_->handle(event);
  });
}

void FakeHost::closeAt(double timeMs) {
  at(timeMs, [](Console& console) { console.closeRequested(); });
}

void FakeHost::advance(double durationMs) { runDueUntil(nowMs_ + durationMs, false); }

void FakeHost::runDueUntil(double untilMs, bool stopOnWake) {
  while (true) {
    const bool scriptNext = !script_.empty() && script_.begin()->first <= nextRefreshMs_;
    const double nextMs = scriptNext ? script_.begin()->first : nextRefreshMs_;
    if (nextMs > untilMs) break;
    nowMs_ = std::max(nowMs_, nextMs);
    if (scriptNext) {
      auto action = std::move(script_.begin()->second);
      script_.erase(script_.begin());
      if (console_ != nullptr) action(*console_);
    } else {
      nextRefreshMs_ += kRefreshPeriodMs;
      if (console_ != nullptr) {
        if (std::optional<Picture> picture = console_->takeRefreshPicture()) {
          window_ = std::move(picture);
          ++picturesShown_;
        }
      }
    }
    if (stopOnWake && wakePending_) return;
  }
  nowMs_ = std::max(nowMs_, untilMs);
}

int runHeadless(FakeHost& host, Console& console, const std::function<void(Console&)>& gameMain) {
  host.attach(console);
  return console.run(gameMain);
}

}  // namespace ravenmoor::testing
