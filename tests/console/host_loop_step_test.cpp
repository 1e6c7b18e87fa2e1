// The host loop step's rules, against a console whose refresh state the test sets: when the
// refresh is taken (in its slot when the game asks, a period later when it does not, at once when
// it answers a key), how long the loop may block, and that no picture older than the one shown
// reaches the screen.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "console/console_for_hosts.hpp"
#include "host_kit/host_loop_step.hpp"

namespace ravenmoor {
namespace {

class ScriptedConsole : public ConsoleForHosts {
 public:
  void keyPressed(std::int32_t, std::optional<TypedKey>) override {}
  void keyReleased(std::int32_t) override {}
  void closeRequested() override {}
  void keyPressedWithoutEntry() override {}
  bool closeWasRequested() const override { return false; }
  RefreshDue refreshDue() const override { return due; }
  std::optional<Picture> takeRefreshPicture() override {
    due = RefreshDue::nothing;
    std::optional<Picture> picture;
    picture.swap(page);
    return picture;
  }

  // Page 0 changed to a picture of this version, with the game at this point of its drawing.
  void pageChanged(std::uint64_t version, RefreshDue dueNow) {
    page = Picture{};
    page->version = version;
    due = dueNow;
  }

  RefreshDue due = RefreshDue::nothing;
  std::optional<Picture> page;
};

Picture pictureOf(std::uint64_t version) {
  Picture picture;
  picture.version = version;
  return picture;
}

struct Shown {
  std::vector<std::uint64_t> versions;
  HostLoopStep::Show show() {
    return [this](const Picture& picture) { versions.push_back(picture.version); };
  }
};

constexpr int kPeriodMs = static_cast<int>(kRefreshPeriodMs) + 1;

TEST(HostLoopStep, AnAskedRefreshComesAtOnceAndAnUnaskedOneAPeriodLater) {
  ScriptedConsole console;
  HostLoopStep step(console);
  Shown shown;
  EXPECT_EQ(step.waitMs(), -1) << "nothing due: the loop blocks until woken";

  // The game is still drawing (a key just ended its wait): the half-drawn page is not shown.
  console.pageChanged(1, RefreshDue::owed);
  step.run(std::nullopt, shown.show());
  EXPECT_TRUE(shown.versions.empty());
  const int unaskedWait = step.waitMs();
  EXPECT_GT(unaskedWait, 0);
  EXPECT_LE(unaskedWait, kPeriodMs);

  // The game has drawn the screen and sleeps: the refresh comes in this very step.
  console.pageChanged(2, RefreshDue::asked);
  EXPECT_EQ(step.waitMs(), 0);
  step.run(std::nullopt, shown.show());
  EXPECT_EQ(shown.versions, std::vector<std::uint64_t>{2});
  EXPECT_EQ(step.waitMs(), -1);

  // Asked again at once: the refresh keeps to its slot, a period after the last one.
  console.pageChanged(3, RefreshDue::asked);
  step.run(std::nullopt, shown.show());
  EXPECT_EQ(shown.versions, std::vector<std::uint64_t>{2});
  EXPECT_GT(step.waitMs(), 0);
  EXPECT_LE(step.waitMs(), kPeriodMs);
  step.refreshNow(shown.show());
  EXPECT_EQ(shown.versions, (std::vector<std::uint64_t>{2, 3}));

  // A key ended the wait on that screen, right after it came: the answer does not wait its slot.
  console.pageChanged(4, RefreshDue::answersKey);
  EXPECT_EQ(step.waitMs(), 0);
  step.run(std::nullopt, shown.show());
  EXPECT_EQ(shown.versions, (std::vector<std::uint64_t>{2, 3, 4}));
}

TEST(HostLoopStep, APictureOlderThanTheOneShownIsDropped) {
  ScriptedConsole console;
  HostLoopStep step(console);
  Shown shown;
  step.run(pictureOf(4), shown.show());
  console.pageChanged(7, RefreshDue::asked);
  step.run(std::nullopt, shown.show());
  // A presentation that the refresh overtook on its way, then the same picture again.
  step.run(pictureOf(6), shown.show());
  step.run(pictureOf(7), shown.show());
  step.run(pictureOf(9), shown.show());
  EXPECT_EQ(shown.versions, (std::vector<std::uint64_t>{4, 7, 9}));
}

TEST(HostLoopStep, PresentedAndRefreshedPicturesGoToTheirOwnShows) {
  ScriptedConsole console;
  HostLoopStep step(console);
  Shown presented;
  Shown refreshed;
  console.pageChanged(2, RefreshDue::asked);
  step.run(pictureOf(1), presented.show(), refreshed.show());
  EXPECT_EQ(presented.versions, std::vector<std::uint64_t>{1});
  EXPECT_EQ(refreshed.versions, std::vector<std::uint64_t>{2});
}

}  // namespace
}  // namespace ravenmoor
