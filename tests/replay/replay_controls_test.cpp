// The controls of a replay a viewer steers: the pace and its title, the keys that change it, the
// replay's clock against the wall's, whole recorded games replayed on the virtual clock while
// paused and sped up, and the final picture held at the end.
#include "host_kit/replay_controls.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "adventure/game_main.hpp"
#include "host_kit/virtual_clock_host.hpp"
#include "recordings/page_digest.hpp"
#include "recordings/recording_file.hpp"
#include "recordings/replayer.hpp"

namespace ravenmoor {
namespace {

const std::string kVictory = std::string(RAVENMOOR_SOURCE_DIR) + "/tests/recordings/victory.jsonl";

TEST(ReplayControlsTest, KeysStandForTheirControls) {
  struct Case {
    TypedKey key;
    std::optional<ReplayControl> control;
  };
  const Case cases[] = {
      {{' ', 0x39}, ReplayControl::pauseOrResume},
      {{'+', 0x0D}, ReplayControl::faster},
      {{'+', 0x4E}, ReplayControl::faster},  // the keypad's
      {{0, 0x4D}, ReplayControl::faster},    // Right
      {{'-', 0x0C}, ReplayControl::slower},
      {{'-', 0x4A}, ReplayControl::slower},  // the keypad's
      {{0, 0x4B}, ReplayControl::slower},    // Left
      {{0, 0x48}, std::nullopt},             // Up
      {{0, 0x50}, std::nullopt},             // Down
      {{'p', 0x19}, std::nullopt},
      {{'\r', 0x1C}, std::nullopt},
      {{'M', 0x32}, std::nullopt},  // the character of Right's scan code
  };
  for (const Case& c : cases) {
    EXPECT_EQ(replayControlFor(c.key), c.control)
        << int(c.key.character) << " " << int(c.key.scanCode);
  }
}

TEST(ReplayControlsTest, ThePaceRunsFromAQuarterToSixteenTimesAndNamesItselfInTheTitle) {
  using C = ReplayControl;
  struct Step {
    C control;
    bool changed;
    std::string title;
  };
  const std::vector<Step> steps = {
      {C::faster, true, "Untitled \u2014 \u00d72"},
      {C::faster, true, "Untitled \u2014 \u00d74"},
      {C::pauseOrResume, true, "Untitled \u2014 paused"},
      {C::faster, true, "Untitled \u2014 paused"},  // the pace changes while paused too
      {C::pauseOrResume, true, "Untitled \u2014 \u00d78"},
      {C::faster, true, "Untitled \u2014 \u00d716"},
      {C::faster, false, "Untitled \u2014 \u00d716"},
      {C::slower, true, "Untitled \u2014 \u00d78"},
      {C::slower, true, "Untitled \u2014 \u00d74"},
      {C::slower, true, "Untitled \u2014 \u00d72"},
      {C::slower, true, "Untitled"},
      {C::slower, true, "Untitled \u2014 \u00d7\u00bd"},
      {C::slower, true, "Untitled \u2014 \u00d7\u00bc"},
      {C::slower, false, "Untitled \u2014 \u00d7\u00bc"},
      {C::faster, true, "Untitled \u2014 \u00d7\u00bd"},
  };
  ReplayPace pace;
  EXPECT_EQ(pace.title("Untitled"), "Untitled");
  double wallMs = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.title);
    EXPECT_EQ(pace.apply(step.control, wallMs += 10), step.changed);
    EXPECT_EQ(pace.title("Untitled"), step.title);
  }
}

TEST(ReplayControlsTest, TheReplaysClockStandsWhilePausedAndRunsAtThePace) {
  ReplayPace pace;
  EXPECT_EQ(pace.replayMs(1000), 1000);
  pace.apply(ReplayControl::faster, 1000);
  EXPECT_EQ(pace.replayMs(2000), 3000);
  EXPECT_EQ(pace.wallMsFor(100), 50);
  pace.apply(ReplayControl::pauseOrResume, 2000);
  EXPECT_EQ(pace.replayMs(9000), 3000);
  EXPECT_EQ(pace.wallMsFor(100), std::nullopt);
  pace.apply(ReplayControl::pauseOrResume, 9000);
  pace.apply(ReplayControl::slower, 9000);
  pace.apply(ReplayControl::slower, 9000);
  EXPECT_EQ(pace.replayMs(11000), 4000);
  EXPECT_EQ(pace.wallMsFor(100), 200);
  // A wall reading from before the last change never takes the replay's clock back.
  EXPECT_EQ(pace.replayMs(8000), 3000);
}

struct PacedReplay {
  ReplayOutcome outcome;
  std::string finalDigest;
  double wallEndMs = 0;
  std::vector<double> replayMsSeen;  // the replay's clock at each moment asked for
};

// Replays the victory on the virtual clock through the controls; keys are (wall moment, key);
// the replay's clock is read at each of lookAtMs.
PacedReplay replayVictory(const std::vector<std::pair<double, TypedKey>>& keys,
                          const std::vector<double>& lookAtMs = {}) {
  const ReadResult read = readRecordingFile(kVictory);
  EXPECT_TRUE(read.recording) << read.error.message;
  VirtualClockHost wall(read.recording->header.timeOfDayMs);
  ReplayControls controls;
  Host& paced = controls.pacedHost(wall);
  Console console(paced);
  console.watchKeys(&controls);
  wall.attach(console);
  PacedReplay result;
  for (const auto& timedKey : keys) {
    const auto key = timedKey.second;
    wall.at(timedKey.first, [key](Console& c) { c.keyPressed(key.character, key); });
  }
  for (double atMs : lookAtMs) {
    wall.at(atMs, [&result, &paced](Console&) { result.replayMsSeen.push_back(paced.steadyMs()); });
  }
  Replayer replayer(*read.recording);
  console.attachAnswerSeam(&replayer);
  console.run(ravenmoor::main);
  result.outcome = replayer.outcome();
  result.finalDigest = pageDigest(console.screen().snapshotPage0());
  result.wallEndMs = wall.nowMs();
  return result;
}

TEST(ReplayControlsTest, AReplayIsExactAtEveryPaceAndTakesTheWallTimeThePaceGives) {
  const TypedKey space{' ', 0x39};
  const TypedKey right{0, 0x4D};
  const TypedKey minus{'-', 0x0C};
  const PacedReplay plain = replayVictory({});
  ASSERT_EQ(plain.outcome.problem, "");
  ASSERT_GT(plain.wallEndMs, 2'000);

  struct Case {
    const char* name;
    std::vector<std::pair<double, TypedKey>> keys;
    double expectedWallMs;
    double slackMs;
  };
  const double t = plain.wallEndMs;
  const std::vector<Case> cases = {
      {"doubled from the start", {{0, right}}, t / 2, 0.01 * t},
      // Sleeps are whole milliseconds of the wall, sixteen of the replay's: the game's passes
      // come late, so the pace falls short of sixteen, but not below eight.
      {"sixteen times", {{0, right}, {0, right}, {0, right}, {0, right}}, t / 12, t / 24},
      {"halved after a second", {{1'000, minus}}, 1'000 + (t - 1'000) * 2, 0.01 * t},
      {"paused for a minute", {{500, space}, {60'500, space}}, t + 60'000, 0.01 * t},
      {"paused, doubled, resumed",
       {{500, space}, {600, right}, {60'500, space}},
       500 + 60'000 + (t - 500) / 2,
       0.01 * t},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PacedReplay paced = replayVictory(c.keys);
    EXPECT_EQ(paced.outcome.problem, "");
    EXPECT_EQ(paced.outcome.exitStatus, plain.outcome.exitStatus);
    EXPECT_EQ(paced.finalDigest, plain.finalDigest);
    EXPECT_NEAR(paced.wallEndMs, c.expectedWallMs, c.slackMs) << "plain: " << t;
  }
}

TEST(ReplayControlsTest, APauseHoldsTheRecordedTime) {
  const TypedKey space{' ', 0x39};
  const PacedReplay paused =
      replayVictory({{500, space}, {60'500, space}}, {499, 500, 30'000, 60'499, 61'500});
  ASSERT_EQ(paused.replayMsSeen.size(), 5u);
  EXPECT_NEAR(paused.replayMsSeen[0], 499, 1);
  EXPECT_EQ(paused.replayMsSeen[1], paused.replayMsSeen[2]);
  EXPECT_EQ(paused.replayMsSeen[2], paused.replayMsSeen[3]);
  EXPECT_NEAR(paused.replayMsSeen[3], 500, 1);
  EXPECT_NEAR(paused.replayMsSeen[4], 1'500, 1);
}

TEST(ReplayControlsTest, TheFinalPictureIsHeldUntilAKeyOrACloseRequest) {
  const TypedKey space{' ', 0x39};
  struct Case {
    const char* name;
    bool keyBeforeEnd;
    bool closedBeforeEnd;
    bool heldAtEnd;
  };
  const Case cases[] = {
      {"a replay played to its end", false, false, true},
      {"keys during the replay", true, false, true},
      {"a replay closed early", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* release : {"key", "close"}) {
      ReplayControls controls;
      EXPECT_FALSE(controls.holdingEnd());
      if (c.keyBeforeEnd) controls.keyPressed(' ', space);
      if (c.closedBeforeEnd) controls.closeRequested();
      EXPECT_FALSE(controls.holdingEnd());
      controls.gameEnded();
      EXPECT_EQ(controls.holdingEnd(), c.heldAtEnd);
      if (std::string(release) == "key") {
        controls.keyPressed(0, std::nullopt);  // any key, one without a character too
      } else {
        controls.closeRequested();
      }
      EXPECT_FALSE(controls.holdingEnd()) << release;
    }
  }
}

}  // namespace
}  // namespace ravenmoor
