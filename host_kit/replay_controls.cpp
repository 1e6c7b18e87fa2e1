#include "host_kit/replay_controls.hpp"

#include <algorithm>
#include <cmath>

namespace ravenmoor {

class ReplayControls::PacedHost : public Host {
 public:
  PacedHost(Host& wall, ReplayPace& pace) : wall_(wall), pace_(pace) {}

  double wallMs() { return wall_.steadyMs(); }
  double steadyMs() override { return pace_.replayMs(wall_.steadyMs()); }
  std::int64_t timeOfDayMsAtStart() override { return wall_.timeOfDayMsAtStart(); }
  // A sleep may end early (its callers look at the clock again and go on sleeping), so a change
  // of pace, which comes with a key that wakes the game, takes effect at once.
  void sleepMs(int durationMs) override {
    const std::optional<double> wallMs = pace_.wallMsFor(durationMs);
    if (!wallMs) {
      wall_.sleepUntilWoken();
      return;
    }
    wall_.sleepMs(std::max(1, static_cast<int>(std::ceil(*wallMs))));
  }
  void sleepUntilWoken() override { wall_.sleepUntilWoken(); }
  void wake() override { wall_.wake(); }
  void refreshWanted() override { wall_.refreshWanted(); }
  void showPicture(const Picture& picture) override { wall_.showPicture(picture); }
  PictureContent pictureContent() const override { return wall_.pictureContent(); }

 private:
  Host& wall_;
  ReplayPace& pace_;
};

ReplayControls::ReplayControls() = default;
ReplayControls::~ReplayControls() = default;

Host& ReplayControls::pacedHost(Host& wallHost) {
  host_ = std::make_unique<PacedHost>(wallHost, pace_);
  return *host_;
}

void ReplayControls::keyPressed(std::int32_t, const std::optional<TypedKey>& typed) {
  End held = End::held;
  if (end_.compare_exchange_strong(held, End::released)) return;
  if (!typed || host_ == nullptr) return;
  if (const std::optional<ReplayControl> control = replayControlFor(*typed)) {
    // The wall host's own counter: the one the paced clock is read against.
    pace_.apply(*control, host_->wallMs());
  }
}

void ReplayControls::closeRequested() { end_.store(End::released); }

void ReplayControls::gameEnded() {
  End running = End::running;
  end_.compare_exchange_strong(running, End::held);
}

std::optional<std::string> ReplayControls::changedTitle(std::string_view base,
                                                        std::string& shown) const {
  std::string now = title(base);
  if (now == shown) return std::nullopt;
  shown = now;
  return now;
}

}  // namespace ravenmoor
