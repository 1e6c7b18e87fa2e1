// The fuzzed game run: the script's key batches and clock jumps become scripted actions of the
// fake host, each batch preceded by a look at the location screen; the run's end is then checked
// for how the program ended. Test thread (the game and the scripted actions run on it).
#include "tests/fuzz/fuzzed_game.hpp"

#include <exception>
#include <string>
#include <typeinfo>
#include <vector>

#include "adventure/game_main.hpp"
#include "adventure/texts.hpp"
#include "console/console.hpp"
#include "console/key_translation.hpp"
#include "console/program_end.hpp"
#include "tests/fuzz/location_watch.hpp"
#include "tests/support/fake_host.hpp"
#include "tests/support/key_script.hpp"
#include "tests/support/screen_text.hpp"

namespace ravenmoor::fuzzing {
namespace {

using testing::FakeHost;
using testing::trimmedScreenRow;

constexpr std::string_view kEndPrompt = "Press any key to continue";
constexpr int kEndPromptRow = 30;
constexpr int kUsageEnter = 40;

// Looks between batches catch what the screen shows while nobody types.
constexpr double kLookPeriodMs = 1000;
// The tail: after the script, the clock jumps past any deadline, then keys come, and a second
// jump follows the first keys (the first key may only have started the ten minutes). Every state
// of the game reaches an ending within a few keys of that. The keys are far enough apart for the
// command input to take each press and release before the next.
constexpr double kTailStartMs = 500;
constexpr double kTailJumpMs = 11 * 60'000;
constexpr double kTailKeySpacingMs = 300;
constexpr int kTailKeysBeforeSecondJump = 2;
constexpr int kTailKeysAfterSecondJump = 8;

void lookPeriodically(FakeHost& host, LocationWatch& watch, double atMs) {
  host.at(atMs, [&host, &watch](Console&) {
    watch.look();
    lookPeriodically(host, watch, host.nowMs() + kLookPeriodMs);
  });
}

GameEnding endingShown(const ScreenPage& page) {
  const std::string firstRow = trimmedScreenRow(page, 1);
  if (firstRow == kVictoryText[0]) return GameEnding::victory;
  if (firstRow == kDeathText[0]) return GameEnding::death;
  if (firstRow == kTimeOutText[0]) return GameEnding::timeOut;
  return GameEnding::quit;
}

}  // namespace

std::string_view endingName(GameEnding ending) {
  switch (ending) {
    case GameEnding::quit:
      return "quit";
    case GameEnding::victory:
      return "victory";
    case GameEnding::death:
      return "death";
    case GameEnding::timeOut:
      return "time-out";
    case GameEnding::ranOutOfScript:
      return "ran out of script";
  }
  return "?";
}

FuzzedGameResult playFuzzScript(const FuzzScript& script) {
  FakeHost host(script.timeOfDayMs);
  Console console(host);
  KeyTranslator keyboard(console, script.capsLockOn, script.numLockOn);
  LocationWatch watch(console);
  bool closedByHarness = false;

  const auto feedKeys = [&](double atMs, std::vector<KeyboardEvent> events) {
    host.at(atMs, [&watch, &keyboard, events = std::move(events)](Console&) {
      watch.look();
      for (const KeyboardEvent& event : events) keyboard.handle(event);
    });
  };
  // The jump runs inside the game's sleep: the game is held while the clock moves on.
  const auto jumpClock = [&](double atMs, double jumpMs) {
    host.at(atMs, [&watch, &host, jumpMs](Console&) {
      watch.look();
      host.advance(jumpMs);
    });
  };

  for (const ScriptStep& step : script.steps) {
    if (step.kind == ScriptStep::Kind::keys) {
      feedKeys(step.atMs, step.events);
    } else {
      jumpClock(step.atMs, step.jumpMs);
    }
  }

  double tailMs = script.endMs + kTailStartMs;
  jumpClock(tailMs, kTailJumpMs);
  tailMs += kTailJumpMs;
  for (int i = 0; i < kTailKeysBeforeSecondJump; ++i) {
    tailMs += kTailKeySpacingMs;
    feedKeys(tailMs, testing::tapKey(kUsageEnter));
  }
  tailMs += kTailKeySpacingMs / 2;
  jumpClock(tailMs, kTailJumpMs);
  tailMs += kTailJumpMs;
  for (int i = 0; i < kTailKeysAfterSecondJump; ++i) {
    tailMs += kTailKeySpacingMs;
    feedKeys(tailMs, testing::tapKey(kUsageEnter));
  }
  // The last resort: a game still running now did not end by itself within its time.
  host.at(tailMs + kTailKeySpacingMs, [&closedByHarness](Console& c) {
    closedByHarness = true;
    c.closeRequested();
  });
  lookPeriodically(host, watch, kLookPeriodMs);

  int exitStatus = -1;
  try {
    exitStatus = testing::runHeadless(host, console, ravenmoor::main);
  } catch (const std::exception& error) {
    failRun(std::string("the game threw ") + typeid(error).name() + ": " + error.what(), console);
  } catch (...) {
    failRun("the game threw something other than ProgramEnded", console);
  }

  if (exitStatus != 0) failRun("exit status " + std::to_string(exitStatus), console);
  if (console.illegalCallCount() != 0) failRun("\"Illegal function call\" was raised", console);
  if (console.closeWasRequested() && !closedByHarness) {
    failRun("the program was closed, but the script never asked to close it", console);
  }
  FuzzedGameResult result{GameEnding::ranOutOfScript, watch.locationsSeen(), host.nowMs()};
  if (closedByHarness) return result;

  const ScreenPage page = console.screen().page0();
  if (trimmedScreenRow(page, kEndPromptRow) != kEndPrompt) {
    failRun("the program ended without the end prompt on row 30", console);
  }
  result.ending = endingShown(page);
  return result;
}

FuzzedGameResult playFuzzInput(std::span<const std::uint8_t> input) {
  return playFuzzScript(decodeFuzzInput(input));
}

}  // namespace ravenmoor::fuzzing
