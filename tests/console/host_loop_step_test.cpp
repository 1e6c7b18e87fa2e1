// The host loop step's rules, against a console whose refresh state the test sets and on times
// the test gives: when the refresh is taken (in its slot when the game asks, a period after the
// step first saw the change when it does not, at once when it answers a key), how long the loop
// may block, and that no picture older than the one shown reaches the screen.
#include "host_kit/host_loop_step.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "console/console_for_hosts.hpp"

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

using Versions = std::vector<std::uint64_t>;
constexpr double kPeriod = kRefreshPeriodMs;

TEST(HostLoopStep, EachKindOfRefreshComesAtItsMoment) {
  struct Case {
    const char* name;
    std::optional<double> refreshedAtMs;  // a refresh before the change, if any
    RefreshDue due;
    double seenAtMs;  // the first step that sees the change
    double expectedAtMs;
  };
  const std::vector<Case> cases = {
      {"asked, the first refresh", std::nullopt, RefreshDue::asked, 100, 100},
      {"asked within the slot of the last", 100, RefreshDue::asked, 110, 100 + kPeriod},
      {"asked after the slot of the last", 100, RefreshDue::asked, 200, 200},
      {"asked at the very end of the slot", 100, RefreshDue::asked, 100 + kPeriod, 100 + kPeriod},
      {"unasked, the first change", std::nullopt, RefreshDue::owed, 100, 100 + kPeriod},
      {"unasked, seen with the last refresh", 100, RefreshDue::owed, 100, 100 + kPeriod},
      {"unasked, seen within the slot", 100, RefreshDue::owed, 110, 110 + kPeriod},
      {"unasked, seen long after", 100, RefreshDue::owed, 500, 500 + kPeriod},
      {"answering a key within the slot", 100, RefreshDue::answersKey, 101, 101},
      {"answering a key, the first refresh", std::nullopt, RefreshDue::answersKey, 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedConsole console;
    HostLoopStep step(console);
    Shown shown;
    if (c.refreshedAtMs) {
      console.pageChanged(1, RefreshDue::asked);
      step.run(*c.refreshedAtMs, std::nullopt, shown.show());
      ASSERT_EQ(shown.versions, Versions{1});
    }
    console.pageChanged(2, c.due);
    EXPECT_EQ(step.dueAtMs(c.seenAtMs), std::optional<double>(c.expectedAtMs))
        << "before the step has seen the change";
    step.run(c.seenAtMs, std::nullopt, shown.show());
    if (c.expectedAtMs > c.seenAtMs) {
      EXPECT_EQ(step.dueAtMs(c.seenAtMs), std::optional<double>(c.expectedAtMs));
      EXPECT_EQ(step.waitMs(c.seenAtMs), static_cast<int>(std::ceil(c.expectedAtMs - c.seenAtMs)));
      step.run(c.expectedAtMs - 0.01, std::nullopt, shown.show());
      EXPECT_EQ(shown.versions.size(), c.refreshedAtMs ? 1U : 0U) << "shown before its moment";
      step.run(c.expectedAtMs, std::nullopt, shown.show());
    }
    EXPECT_EQ(shown.versions.back(), 2U) << "not shown at its moment";
    EXPECT_EQ(step.dueAtMs(c.expectedAtMs), std::nullopt);
    EXPECT_EQ(step.waitMs(c.expectedAtMs), -1) << "nothing due: the loop blocks until woken";
  }
}

TEST(HostLoopStep, TheWaitIsTheTimeLeftInWholeMillisecondsRoundedUp) {
  ScriptedConsole console;
  HostLoopStep step(console);
  Shown shown;
  EXPECT_EQ(step.waitMs(0), -1);
  console.pageChanged(1, RefreshDue::asked);
  EXPECT_EQ(step.waitMs(0), 0) << "the first refresh has no slot to wait for";
  step.run(0, std::nullopt, shown.show());
  console.pageChanged(2, RefreshDue::asked);
  EXPECT_EQ(step.waitMs(0), 34);
  EXPECT_EQ(step.waitMs(10), 24);
  EXPECT_EQ(step.waitMs(kPeriod - 3), 3);
  EXPECT_EQ(step.waitMs(kPeriod), 0);
  EXPECT_EQ(step.waitMs(1'000), 0) << "a late loop does not wait at all";
}

TEST(HostLoopStep, TheUnaskedPeriodRunsFromTheChangeTheStepFirstSaw) {
  ScriptedConsole console;
  HostLoopStep step(console);
  Shown shown;

  // Seen unasked, then the game asks: the screen stands complete and comes at once.
  console.pageChanged(1, RefreshDue::owed);
  step.run(100, std::nullopt, shown.show());
  console.due = RefreshDue::asked;
  step.run(110, std::nullopt, shown.show());
  EXPECT_EQ(shown.versions, Versions{1});

  // Unasked again after that refresh: a period from when the step saw it, not from the first.
  console.pageChanged(2, RefreshDue::owed);
  step.run(200, std::nullopt, shown.show());
  step.run(220, std::nullopt, shown.show());
  EXPECT_EQ(step.dueAtMs(220), std::optional<double>(200 + kPeriod)) << "later steps keep it";

  // The change went away unshown (automatic display switched off): the next one starts afresh.
  console.due = RefreshDue::nothing;
  step.run(210, std::nullopt, shown.show());
  console.due = RefreshDue::owed;
  step.run(400, std::nullopt, shown.show());
  step.run(400 + kPeriod - 0.01, std::nullopt, shown.show());
  EXPECT_EQ(shown.versions, Versions{1});
  step.run(400 + kPeriod, std::nullopt, shown.show());
  EXPECT_EQ(shown.versions, (Versions{1, 2}));
}

TEST(HostLoopStep, ARefreshNowComesWhateverItsSlotAndStartsTheNext) {
  ScriptedConsole console;
  HostLoopStep step(console);
  Shown shown;
  console.pageChanged(1, RefreshDue::asked);
  step.run(0, std::nullopt, shown.show());
  console.pageChanged(2, RefreshDue::asked);
  step.run(5, std::nullopt, shown.show());
  EXPECT_EQ(shown.versions, Versions{1});
  step.refreshNow(5, shown.show());
  EXPECT_EQ(shown.versions, (Versions{1, 2}));
  console.pageChanged(3, RefreshDue::asked);
  EXPECT_EQ(step.dueAtMs(6), std::optional<double>(5 + kPeriod));
}

TEST(HostLoopStep, APictureOlderThanTheOneShownIsDropped) {
  ScriptedConsole console;
  HostLoopStep step(console);
  Shown shown;
  step.run(0, pictureOf(4), shown.show());
  console.pageChanged(7, RefreshDue::asked);
  step.run(1, std::nullopt, shown.show());
  // A presentation that the refresh overtook on its way, then the same picture again.
  step.run(2, pictureOf(6), shown.show());
  step.run(3, pictureOf(7), shown.show());
  step.run(4, pictureOf(9), shown.show());
  EXPECT_EQ(shown.versions, (Versions{4, 7, 9}));
}

TEST(HostLoopStep, PresentedAndRefreshedPicturesGoToTheirOwnShows) {
  ScriptedConsole console;
  HostLoopStep step(console);
  Shown presented;
  Shown refreshed;
  console.pageChanged(2, RefreshDue::asked);
  step.run(0, pictureOf(1), presented.show(), refreshed.show());
  EXPECT_EQ(presented.versions, Versions{1});
  EXPECT_EQ(refreshed.versions, Versions{2});
}

}  // namespace
}  // namespace ravenmoor
