// The key translation from keyboard events to key-hit codes and typed-key entries: the key table,
// keys the table does not list, layouts and dead keys, Ctrl and Alt, repeats, the lock keys and
// focus changes.
#include "console/key_translation.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "console/usb_scan_codes.hpp"
#include "tests/support/key_script.hpp"

namespace ravenmoor {
namespace {

using testing::focusGained;
using testing::focusLost;
using testing::pressKey;
using testing::releaseKey;
using testing::repeatKey;
using testing::tapKey;
using testing::textEvent;
using testing::typeCharacter;
using Events = std::vector<KeyboardEvent>;
using Typed = std::vector<std::pair<int, int>>;  // character, scan code

// What the translation handed on, in the form the key-hit queue keeps it: presses as their code,
// releases as minus theirs.
struct Recording : KeySink {
  // Presses and releases share one list, so a comparison also checks their order relative to each
  // other.
  std::vector<std::int32_t> hits;
  // Kept apart from the hits, because a press need not type anything; how the two lists interleave
  // is not recorded.
  Typed typed;
  int closeRequests = 0;
  int pressesWithoutEntry = 0;
  // Counted by translate() from what the translator returns, as the sink has no call for it.
  int fullscreenSwitches = 0;

  // The hit code is recorded for every press, the typed entry only when there is one. Left Shift,
  // for example, adds 100304 to the hits and nothing to the typed keys.
  void keyPressed(std::int32_t hitCode, std::optional<TypedKey> typedKey) override {
    hits.push_back(hitCode);
    if (typedKey) typed.emplace_back(typedKey->character, typedKey->scanCode);
  }
  // The translator passes the code of the press as a positive number; the minus sign is added
  // here.
  void keyReleased(std::int32_t pressCode) override { hits.push_back(-pressCode); }
  void closeRequested() override { ++closeRequests; }
  void keyPressedWithoutEntry() override { ++pressesWithoutEntry; }
};

// Builds a new translator for each run, so no held key or lock state carries over from one case to
// the next. Both locks start off unless the caller says otherwise.
Recording translate(const Events& events, bool capsLockOn = false, bool numLockOn = false) {
  Recording recording;
  KeyTranslator translator(recording, capsLockOn, numLockOn);
  for (const KeyboardEvent& event : events) {
    if (translator.handle(event) == PlatformAction::toggleFullscreen)
      ++recording.fullscreenSwitches;
  }
  return recording;
}

// Keeps the order of the parts. It lets single events and the ready-made lists from tapKey stand
// in one sequence.
Events join(std::initializer_list<Events> parts) {
  Events events;
  for (const Events& part : parts) events.insert(events.end(), part.begin(), part.end());
  return events;
}

// Changes only the character the layout puts on the key and leaves its position alone, so a test
// can make the two disagree. The event is a copy; the caller's stays as it was.
KeyboardEvent withLayoutKey(KeyboardEvent event, char32_t layoutKey) {
  event.layoutKey = layoutKey;
  return event;
}

// One scenario with everything it must produce: an event that should give nothing is checked by
// its absence from both lists.
struct Case {
  const char* name;
  Events events;
  std::vector<std::int32_t> hits;
  Typed typed;
};

// Runs each case with both locks off and goes on after a failure, so one run names all the failing
// cases. It also demands that no close request and no fullscreen switch occurs; scenarios that
// cause either need their own checks.
void expectCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Recording recording = translate(c.events);
    EXPECT_EQ(recording.hits, c.hits) << "key hits (releases negative)";
    EXPECT_EQ(recording.typed, c.typed) << "typed keys as (character, scan code)";
    EXPECT_EQ(recording.closeRequests, 0);
    EXPECT_EQ(recording.fullscreenSwitches, 0);
  }
}

// These set only the modifier state carried by an event and add no press of the modifier key
// itself. That is why tapKey(usb::kF1, kShift) expects no 100304, while typeCharacter('A') does.
constexpr testing::Modifiers kShift{.shift = true};
constexpr testing::Modifiers kCtrl{.ctrl = true};
constexpr testing::Modifiers kAlt{.alt = true};

// Character keys hit as their character code, and keys without a character as 256 times their scan
// code: Up is 256 * 72 = 18432 and types (0, 72). Both Enter keys give 13 with scan code 28, so a
// program cannot tell them apart. Modifiers and locks type nothing, and a lock key's release adds
// no hit.
TEST(KeyTranslationTest, EveryRowOfTheKeyTable) {
  expectCases({
      {"a", typeCharacter('a'), {97, -97}, {{97, 30}}},
      {"A with Shift", typeCharacter('A'), {100304, 65, -65, -100304}, {{65, 30}}},
      {"space", typeCharacter(' '), {32, -32}, {{32, 57}}},
      {"digit 7", typeCharacter('7'), {55, -55}, {{55, 8}}},
      {"? with Shift", typeCharacter('?'), {100304, 63, -63, -100304}, {{63, 53}}},
      {"Enter", typeCharacter('\n'), {13, -13}, {{13, 28}}},
      {"keypad Enter", tapKey(usb::kKeypadEnter), {13, -13}, {{13, 28}}},
      {"Backspace", typeCharacter('\b'), {8, -8}, {{8, 14}}},
      {"Tab", typeCharacter('\t'), {9, -9}, {{9, 15}}},
      {"Escape", typeCharacter('\x1b'), {27, -27}, {{27, 1}}},
      {"Up", tapKey(usb::kUp), {18432, -18432}, {{0, 72}}},
      {"Down", tapKey(usb::kDown), {20480, -20480}, {{0, 80}}},
      {"Left", tapKey(usb::kLeft), {19200, -19200}, {{0, 75}}},
      {"Right", tapKey(usb::kRight), {19712, -19712}, {{0, 77}}},
      {"Home", tapKey(usb::kHome), {18176, -18176}, {{0, 71}}},
      {"End", tapKey(usb::kEnd), {20224, -20224}, {{0, 79}}},
      {"Page Up", tapKey(usb::kPageUp), {18688, -18688}, {{0, 73}}},
      {"Page Down", tapKey(usb::kPageDown), {20736, -20736}, {{0, 81}}},
      {"Insert", tapKey(usb::kInsert), {20992, -20992}, {{0, 82}}},
      {"Delete", tapKey(usb::kDelete), {21248, -21248}, {{0, 83}}},
      {"F11", tapKey(usb::kF11), {34048, -34048}, {{0, 133}}},
      {"F12", tapKey(usb::kF12), {34304, -34304}, {{0, 134}}},
      {"Right Shift", tapKey(usb::kRightShift), {100303, -100303}, {}},
      {"Left Shift", tapKey(usb::kLeftShift), {100304, -100304}, {}},
      {"Right Ctrl", tapKey(usb::kRightCtrl), {100305, -100305}, {}},
      {"Left Ctrl", tapKey(usb::kLeftCtrl), {100306, -100306}, {}},
      {"Right Alt", tapKey(usb::kRightAlt), {100307, -100307}, {}},
      {"Left Alt", tapKey(usb::kLeftAlt), {100308, -100308}, {}},
      {"Num Lock turning on", tapKey(usb::kNumLock), {100300}, {}},
      {"Caps Lock turning on", tapKey(usb::kCapsLock), {100301}, {}},
  });
}

TEST(KeyTranslationTest, FunctionKeysOneToTenFollowTheirScanCodes) {
  for (int n = 1; n <= 10; ++n) {
    SCOPED_TRACE("F" + std::to_string(n));
    // F1 has scan code 59 and hit code 256 * 59 = 15104; F10 has 68 and 17408. F11 and F12
    // continue at 133 and 134 instead of 69, so they cannot join this loop.
    const int scanCode = 58 + n;
    const Recording recording = translate(tapKey(usb::kF1 + n - 1));
    EXPECT_EQ(recording.hits, (std::vector<std::int32_t>{256 * scanCode, -256 * scanCode}));
    EXPECT_EQ(recording.typed, (Typed{{0, scanCode}}));
  }
}

// A program reading key hits sees F1 as 15104 whatever modifier is down, while one reading typed
// keys sees scan code 84, 94 or 104 for Shift, Ctrl or Alt. Alt with a letter types character 0
// with the letter's scan code. The text that follows such a press must be ignored, or the letter
// would be typed as well.
TEST(KeyTranslationTest, CombinationsFollowTheEnhancedKeyboardTable) {
  // The key-hit code stays the key's own; only the typed entry changes.
  expectCases({
      {"Shift+F1", tapKey(usb::kF1, kShift), {15104, -15104}, {{0, 84}}},
      {"Ctrl+F1", tapKey(usb::kF1, kCtrl), {15104, -15104}, {{0, 94}}},
      {"Alt+F1", tapKey(usb::kF1, kAlt), {15104, -15104}, {{0, 104}}},
      {"Shift+F12", tapKey(usb::kF12, kShift), {34304, -34304}, {{0, 136}}},
      {"Alt+F11", tapKey(usb::kF11, kAlt), {34048, -34048}, {{0, 139}}},
      {"Shift+Up", tapKey(usb::kUp, kShift), {18432, -18432}, {{0, 72}}},
      {"Ctrl+Up", tapKey(usb::kUp, kCtrl), {18432, -18432}, {{0, 141}}},
      {"Ctrl+Home", tapKey(usb::kHome, kCtrl), {18176, -18176}, {{0, 119}}},
      {"Alt+Delete", tapKey(usb::kDelete, kAlt), {21248, -21248}, {{0, 163}}},
      {"Shift+Tab", tapKey(usb::kTab, kShift), {9, -9}, {{0, 15}}},
      {"Ctrl+Backspace", tapKey(usb::kBackspace, kCtrl), {8, -8}, {{127, 14}}},
      {"Alt+a, with the text X11 sends anyway",
       {pressKey(usb::kLeftAlt, kAlt), pressKey(usb::kA, kAlt), textEvent("a"), releaseKey(usb::kA),
        releaseKey(usb::kLeftAlt)},
       {100308, 97, -97, -100308},
       {{0, 30}}},
      {"Alt+Shift+a", tapKey(usb::kA, {.shift = true, .alt = true}), {65, -65}, {{0, 30}}},
      {"Alt+1", tapKey(usb::kDigit1, kAlt), {49, -49}, {{0, 120}}},
      {"Alt+space keeps the space", tapKey(usb::kSpace, kAlt), {32, -32}, {{32, 57}}},
  });
}

// The switch belongs to a fresh press of Enter with Alt down and no Ctrl. Its release has to be
// swallowed along with the press, or the queue would get a -13 with no 13 before it. An Enter
// already reported before Alt went down keeps its release, but its repeats under Alt add no
// further 13.
TEST(KeyTranslationTest, AltEnterSwitchesFullscreenAndEntersNoKey) {
  struct SwitchCase {
    const char* name;
    Events events;
    std::vector<std::int32_t> hits;  // Alt's own codes still reach the queue
    int switches;                    // each also sets the key-press signal
    // Last and with a default, so that cases which type nothing can leave it out of their braces.
    Typed typed = {};
  };
  // The event says only that some Alt is down, so the same one serves the left and the right Alt
  // cases.
  const KeyboardEvent altEnter = pressKey(usb::kEnter, kAlt);
  const std::vector<SwitchCase> cases = {
      {"Alt+Enter",
       {pressKey(usb::kLeftAlt, kAlt), altEnter, releaseKey(usb::kEnter),
        releaseKey(usb::kLeftAlt)},
       {100308, -100308},
       1},
      {"Alt+keypad Enter", tapKey(usb::kKeypadEnter, kAlt), {}, 1},
      {"Right Alt+Enter",
       {pressKey(usb::kRightAlt, kAlt), altEnter, releaseKey(usb::kEnter),
        releaseKey(usb::kRightAlt)},
       {100307, -100307},
       1},
      {"Shift+Alt+Enter", tapKey(usb::kEnter, {.shift = true, .alt = true}), {}, 1},
      {"held down, its repeats switch nothing",
       {altEnter, repeatKey(usb::kEnter, kAlt), repeatKey(usb::kEnter, kAlt),
        releaseKey(usb::kEnter)},
       {},
       1},
      {"Enter held, then Alt: its repeats switch nothing and it still ends as Enter",
       {pressKey(usb::kEnter), repeatKey(usb::kEnter, kAlt), releaseKey(usb::kEnter)},
       {13, -13},
       0,
       {{13, 28}}},
      {"Ctrl+Alt+Enter is no switch",
       tapKey(usb::kEnter, {.ctrl = true, .alt = true}),
       {13, -13},
       0,
       {{10, 28}}},
  };
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Recording recording = translate(c.events);
    EXPECT_EQ(recording.hits, c.hits) << "key hits (releases negative)";
    EXPECT_EQ(recording.typed, c.typed) << "typed keys as (character, scan code)";
    EXPECT_EQ(recording.fullscreenSwitches, c.switches);
    // A switching press is reported by this call in place of keyPressed, once per switch: repeats
    // add none, and Ctrl+Alt+Enter, an ordinary key, gives 0.
    EXPECT_EQ(recording.pressesWithoutEntry, c.switches);
  }
}

// The code of a character key depends on the text event that follows its press. Text that is one
// character up to 255 becomes the code, as 233 for e acute. Other text falls back to the position,
// so the A key with the euro sign gives 256 * 30 = 7680. With Right Alt down, @ from the key
// marked q is typed as a character, but a plain a from the A key gives the Alt entry (0, 30).
TEST(KeyTranslationTest, TheLayoutsTextDecidesTheCharacterAndThePositionTheScanCode) {
  // Position 28 supplies scan code 21 and the layout supplies z, so the hit is 122 and the typed
  // entry (122, 21).
  const KeyboardEvent germanZ = withLayoutKey(pressKey(28), U'z');  // the key marked Y in the US
  const KeyboardEvent frenchEAcute = withLayoutKey(pressKey(31), U'\u00e9');  // US 2
  expectCases({
      {"Caps Lock gives upper case",
       {pressKey(usb::kA), textEvent("A"), releaseKey(usb::kA)},
       {65, -65},
       {{65, 30}}},
      {"Shift with Caps Lock gives lower case",
       {pressKey(usb::kA, kShift), textEvent("a"), releaseKey(usb::kA)},
       {97, -97},
       {{97, 30}}},
      {"z where the US has Y", {germanZ, textEvent("z"), releaseKey(28)}, {122, -122}, {{122, 21}}},
      {"a character above 127",
       {frenchEAcute, textEvent("\u00e9"), releaseKey(31)},
       {233, -233},
       {{233, 3}}},
      // Keys that give no character of the table are pressed all the same, as 256 times the
      // scan code of their position, and type nothing.
      {"a character beyond 255 is a press that types nothing",
       {pressKey(usb::kA), textEvent("\u20ac"), releaseKey(usb::kA)},
       {7680, -7680},
       {}},
      {"text of two characters is a press that types nothing",
       {pressKey(usb::kA), textEvent("ab"), releaseKey(usb::kA)},
       {7680, -7680},
       {}},
      {"dead key, then a letter it composes with",
       {pressKey(46), releaseKey(46), pressKey(8), textEvent("\u00e9"), releaseKey(8)},
       {3328, -3328, 233, -233},
       {{233, 18}}},
      {"dead key held while the letter comes",
       {pressKey(46), pressKey(8), textEvent("\u00e9"), releaseKey(8), releaseKey(46)},
       {3328, 233, -233, -3328},
       {{233, 18}}},
      {"composed text with no key waiting is typed without a scan code and released at once",
       {textEvent("\u00e9")},
       {233, -233},
       {{233, 0}}},
      {"AltGr gives the layout's character",
       {pressKey(usb::kRightAlt, kAlt), withLayoutKey(pressKey(20, kAlt), U'q'), textEvent("@"),
        releaseKey(20), releaseKey(usb::kRightAlt)},
       {100307, 64, -64, -100307},
       {{64, 16}}},
      {"AltGr on a key without a character is a press that types nothing",
       {pressKey(usb::kRightAlt, kAlt), pressKey(48, kAlt), releaseKey(48),
        releaseKey(usb::kRightAlt)},
       {100307, 6912, -6912, -100307},
       {}},
      {"Right Alt that acts as Alt gives the Alt combination",
       {pressKey(usb::kRightAlt, kAlt), pressKey(usb::kA, kAlt), textEvent("a"),
        releaseKey(usb::kA), releaseKey(usb::kRightAlt)},
       {100307, 97, -97, -100307},
       {{0, 30}}},
  });
}

// The code of a press is remembered until its key up and not worked out again from the modifiers.
// Were it recomputed, an A whose Shift went up first would end as -97 and leave 65 pressed for
// good. After a repeat has changed the code from 97 to 65, only -65 follows. A key up with no
// press on record gives nothing.
TEST(KeyTranslationTest, AReleaseGivesMinusItsOwnPressCode) {
  expectCases({
      {"Shift let go before the letter",
       {pressKey(usb::kLeftShift, kShift), pressKey(usb::kA, kShift), textEvent("A"),
        releaseKey(usb::kLeftShift), releaseKey(usb::kA)},
       {100304, 65, -100304, -65},
       {{65, 30}}},
      {"Shift pressed while the letter is held",
       {pressKey(usb::kA), textEvent("a"), pressKey(usb::kLeftShift, kShift), releaseKey(usb::kA),
        releaseKey(usb::kLeftShift)},
       {97, 100304, -97, -100304},
       {{97, 30}}},
      {"a repeat that Shift changed: the release ends the latest press",
       {pressKey(usb::kA), textEvent("a"), pressKey(usb::kLeftShift, kShift),
        repeatKey(usb::kA, kShift), textEvent("A"), releaseKey(usb::kA),
        releaseKey(usb::kLeftShift)},
       {97, 100304, 65, -65, -100304},
       {{97, 30}, {65, 30}}},
      {"a key that was never pressed", {releaseKey(usb::kA), releaseKey(usb::kUp)}, {}, {}},
      {"a second key up of the same key",
       {pressKey(usb::kUp), releaseKey(usb::kUp), releaseKey(usb::kUp)},
       {18432, -18432},
       {{0, 72}}},
  });
}

// The typed character is the letter's place in the alphabet, with or without Shift: c is 99 - 96 =
// 3 and z is 26. The hit stays the letter itself, 99 or with Shift 67. The exception is j, whose
// control character 10 is a line feed, so its hit is 13 as for Enter. Text arriving after a Ctrl
// press is dropped, or the c would count twice.
TEST(KeyTranslationTest, CtrlBuildsControlCharactersAndIgnoresStrayText) {
  // The layout's letter wins over the position: a gives character 1, while the scan code 16 still
  // comes from the key.
  const KeyboardEvent frenchA = withLayoutKey(pressKey(20, kCtrl), U'a');             // US Q
  // This letter is beyond 255 and has no control character, so both the hit 99 and the entry (3,
  // 46) come from the US key at that position.
  const KeyboardEvent cyrillicEs = withLayoutKey(pressKey(6, kCtrl), U'\u0441');      // US C
  // Here the two results part: the hit is the layout's own character, 252, but the typed entry
  // (27, 26) is that of the US bracket key.
  const KeyboardEvent germanUUmlaut = withLayoutKey(pressKey(47, kCtrl), U'\u00fc');  // US [
  expectCases({
      {"Ctrl+c with stray text",
       {pressKey(usb::kLeftCtrl, kCtrl), pressKey(6, kCtrl), textEvent("c"), releaseKey(6),
        releaseKey(usb::kLeftCtrl)},
       {100306, 99, -99, -100306},
       {{3, 46}}},
      {"Ctrl+Shift+c", tapKey(6, {.shift = true, .ctrl = true}), {67, -67}, {{3, 46}}},
      {"Ctrl+a", tapKey(usb::kA, kCtrl), {97, -97}, {{1, 30}}},
      {"Ctrl+z", tapKey(usb::kZ, kCtrl), {122, -122}, {{26, 44}}},
      {"Ctrl+j is a line feed that counts as Enter", tapKey(13, kCtrl), {13, -13}, {{10, 36}}},
      {"Ctrl+Enter", tapKey(usb::kEnter, kCtrl), {13, -13}, {{10, 28}}},
      {"Ctrl with the layout's letter", {frenchA, releaseKey(20)}, {97, -97}, {{1, 16}}},
      {"Ctrl on a layout without Latin letters uses the key's position",
       {cyrillicEs, releaseKey(6)},
       {99, -99},
       {{3, 46}}},
      {"Ctrl with a non-letter that has an entry",
       {germanUUmlaut, releaseKey(47)},
       {252, -252},
       {{27, 26}}},
      {"Ctrl+2", tapKey(31, kCtrl), {50, -50}, {{0, 3}}},
      {"Ctrl+1 has no typed entry", tapKey(usb::kDigit1, kCtrl), {49, -49}, {}},
  });
}

TEST(KeyTranslationTest, CtrlBreakRequestsCloseAndEntersNoKey) {
  const Recording ctrlBreak =
      translate({pressKey(usb::kLeftCtrl, kCtrl), pressKey(usb::kPause, kCtrl),
                 releaseKey(usb::kPause), releaseKey(usb::kLeftCtrl)});
  EXPECT_EQ(ctrlBreak.closeRequests, 1);
  // Only Ctrl's own codes remain; Pause leaves neither a press nor a release in the queue.
  EXPECT_EQ(ctrlBreak.hits, (std::vector<std::int32_t>{100306, -100306}));
  EXPECT_TRUE(ctrlBreak.typed.empty());

  const Recording pause = translate(tapKey(usb::kPause));
  EXPECT_EQ(pause.closeRequests, 0) << "Pause without Ctrl is not Break";
  // Without Ctrl the key is ordinary and has the code 256 * 69 = 17664.
  EXPECT_EQ(pause.hits, (std::vector<std::int32_t>{17664, -17664}));
}

// Each repeat counts as another press, with its own typed entry if the key has one, but the key up
// gives a single release however many came before. A held thus yields 97 three times and -97 once.
// Repeats of Shift are dropped, since its state has not changed.
TEST(KeyTranslationTest, KeysRepeatExceptModifiersAndLocks) {
  expectCases({
      {"a held",
       {pressKey(usb::kA), textEvent("a"), repeatKey(usb::kA), textEvent("a"), repeatKey(usb::kA),
        textEvent("a"), releaseKey(usb::kA)},
       {97, 97, 97, -97},
       {{97, 30}, {97, 30}, {97, 30}}},
      {"Up held",
       {pressKey(usb::kUp), repeatKey(usb::kUp), releaseKey(usb::kUp)},
       {18432, 18432, -18432},
       {{0, 72}, {0, 72}}},
      {"Ctrl+c held",
       {pressKey(6, kCtrl), repeatKey(6, kCtrl), releaseKey(6)},
       {99, 99, -99},
       {{3, 46}, {3, 46}}},
      {"Shift held",
       {pressKey(usb::kLeftShift, kShift), repeatKey(usb::kLeftShift, kShift),
        repeatKey(usb::kLeftShift, kShift), releaseKey(usb::kLeftShift)},
       {100304, -100304},
       {}},
      {"dead key held",
       {pressKey(46), repeatKey(46), repeatKey(46), releaseKey(46)},
       {3328, 3328, 3328, -3328},
       {}},
  });
}

// A lock key reports its state and not its movement: turning on gives the code, turning off gives
// minus the code. The state is tracked from the value given at the start and flips on each fresh
// press. Repeats must not flip it, or holding the key would leave it at random.
TEST(KeyTranslationTest, LockKeysToggleTheirOwnState) {
  struct LockCase {
    const char* name;
    int usage;
    // State of the tested lock before the first event; the other lock stays off.
    bool startsOn;
    std::int32_t onCode;
  };
  const LockCase cases[] = {
      {"Caps Lock from off", usb::kCapsLock, false, 100301},
      {"Caps Lock from on", usb::kCapsLock, true, 100301},
      {"Num Lock from off", usb::kNumLock, false, 100300},
      {"Num Lock from on", usb::kNumLock, true, 100300},
  };
  for (const LockCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Held so long that it repeats, then pressed twice more; key ups give nothing.
    const Events events = {pressKey(c.usage),   repeatKey(c.usage), repeatKey(c.usage),
                           releaseKey(c.usage), pressKey(c.usage),  releaseKey(c.usage),
                           pressKey(c.usage),   releaseKey(c.usage)};
    // Only the flag of the tested lock is passed on, so a translator that mixed up the two would
    // fail the cases that start on.
    const Recording recording = translate(events, c.usage == usb::kCapsLock && c.startsOn,
                                          c.usage == usb::kNumLock && c.startsOn);
    // Three presses alternate: Caps Lock starting on gives -100301, 100301, -100301.
    const std::int32_t first = c.startsOn ? -c.onCode : c.onCode;
    EXPECT_EQ(recording.hits, (std::vector<std::int32_t>{first, -first, first}));
    EXPECT_TRUE(recording.typed.empty());
  }
}

// Whether a keypad key is a digit or a navigation key is known only from the text that follows or
// fails to follow. A press without text must therefore be settled by the next event, be it a
// repeat, a release or another key. In the case with Shift, End's 20224 has to come before 100304
// to keep the order of the presses. Keypad 8 has scan code 72 either way, so only the character,
// 56 or 0, tells the two apart.
TEST(KeyTranslationTest, KeypadDigitsAreCharactersWithTextAndNavigationWithout) {
  expectCases({
      {"8 with Num Lock",
       {pressKey(usb::kKeypad8), textEvent("8"), releaseKey(usb::kKeypad8)},
       {56, -56},
       {{56, 72}}},
      {"8 without Num Lock is Up", tapKey(usb::kKeypad8), {18432, -18432}, {{0, 72}}},
      {"8 held without Num Lock",
       {pressKey(usb::kKeypad8), repeatKey(usb::kKeypad8), releaseKey(usb::kKeypad8)},
       {18432, 18432, -18432},
       {{0, 72}, {0, 72}}},
      {"0 without Num Lock is Insert", tapKey(usb::kKeypad0), {20992, -20992}, {{0, 82}}},
      {"1 without Num Lock before another key is End",
       {pressKey(usb::kKeypad1), pressKey(usb::kLeftShift, kShift), releaseKey(usb::kKeypad1),
        releaseKey(usb::kLeftShift)},
       {20224, 100304, -20224, -100304},
       {{0, 79}}},
      {"5 without Num Lock types nothing", tapKey(usb::kKeypad5), {19456, -19456}, {}},
      {"Ctrl+8 is Ctrl+Up", tapKey(usb::kKeypad8, kCtrl), {18432, -18432}, {{0, 141}}},
      {"keypad slash",
       {pressKey(usb::kKeypadSlash), textEvent("/"), releaseKey(usb::kKeypadSlash)},
       {47, -47},
       {{47, 53}}},
  });
}

// A lock can change while another window has the keyboard, and no key event tells of it. The
// translator has to take over the states that come with the focus, or its next code would have the
// wrong sign. Regaining the focus adds no hit itself: two taps give exactly two codes.
TEST(KeyTranslationTest, LockStatesComeBackWithTheFocus) {
  struct LockCase {
    const char* name;
    int usage;
    bool onWhenFocusLeft;
    std::int32_t onCode;
  };
  const LockCase cases[] = {
      {"Caps Lock turned on elsewhere", usb::kCapsLock, false, 100301},
      {"Caps Lock turned off elsewhere", usb::kCapsLock, true, 100301},
      {"Num Lock turned on elsewhere", usb::kNumLock, false, 100300},
      {"Num Lock turned off elsewhere", usb::kNumLock, true, 100300},
  };
  for (const LockCase& c : cases) {
    SCOPED_TRACE(c.name);
    const bool caps = c.usage == usb::kCapsLock;
    // Each case flips the lock while the focus is away, so a translator that kept its old state
    // fails all four.
    const bool onWhenBack = !c.onWhenFocusLeft;
    // The tested lock comes back in its new state and the other one off, as it was.
    const Events events = join({{focusLost(), focusGained(caps && onWhenBack, !caps && onWhenBack)},
                                tapKey(c.usage),
                                tapKey(c.usage)});
    const Recording recording =
        translate(events, caps && c.onWhenFocusLeft, !caps && c.onWhenFocusLeft);
    // The first press after the return turns off what is on now, and gives the release.
    const std::int32_t first = onWhenBack ? -c.onCode : c.onCode;
    // Caps Lock turned on elsewhere gives -100301 and then 100301; with the old state kept, the
    // signs would be swapped.
    EXPECT_EQ(recording.hits, (std::vector<std::int32_t>{first, -first}));
  }
}

// Once the focus is gone the key ups may never arrive, so losing it must release what is held, or
// those keys would stay down for the program. A key up that does arrive later finds no press on
// record and must not release the key again.
TEST(KeyTranslationTest, FocusLossReleasesEveryHeldKeyOnce) {
  const Recording recording = translate(
      {pressKey(usb::kA), textEvent("a"), pressKey(usb::kUp), pressKey(usb::kLeftShift, kShift),
       focusLost(), releaseKey(usb::kA), releaseKey(usb::kUp), releaseKey(usb::kLeftShift)});
  // Stops the test on a wrong count, because the releases are taken from the fourth hit onwards.
  ASSERT_EQ(recording.hits.size(), 6u) << "three presses, three releases, nothing after";
  // The order among keys released together is not promised.
  std::vector<std::int32_t> releases(recording.hits.begin() + 3, recording.hits.end());
  std::sort(releases.begin(), releases.end());
  // Smallest first after sorting, hence Left Shift, then Up, then the letter.
  EXPECT_EQ(releases, (std::vector<std::int32_t>{-100304, -18432, -97}));
}

TEST(KeyTranslationTest, KeysWithoutACodeOfTheirOwnArePressesThatTypeNothing) {
  // 256 times the key's scan code, as for the extended keys; 255 stands in for a key that has no
  // scan code, so that no press is ever 0, which means "no key".
  const KeyboardEvent cyrillicZhe = withLayoutKey(pressKey(51, kCtrl), U'\u0436');  // US ;
  // Held long enough to repeat once: each repeats but Scroll Lock, a lock key.
  const auto held = [](int usage) -> Events {
    // One press and one repeat make two hits for an ordinary key, followed by one release. Scroll
    // Lock gives one, but unlike Caps Lock and Num Lock it does report its release.
    return {pressKey(usage), repeatKey(usage), releaseKey(usage)};
  };
  // Print Screen is 256 * 55 = 14080, and a key with no known scan code is 256 * 255 = 65280. None
  // of these may leave a typed entry, not even Alt with a keypad digit, where the text that
  // follows is ignored. Composed text beyond 255 has no key to take a code from, so it too is
  // pressed and released as 65280.
  expectCases({
      {"Print Screen held", held(usb::kPrintScreen), {14080, 14080, -14080}, {}},
      {"Scroll Lock held", held(usb::kScrollLock), {17920, -17920}, {}},
      {"Pause held", held(usb::kPause), {17664, 17664, -17664}, {}},
      {"left Windows key held", held(usb::kLeftGui), {23296, 23296, -23296}, {}},
      {"right Windows key held", held(usb::kRightGui), {23552, 23552, -23552}, {}},
      {"Menu held", held(usb::kApplication), {23808, 23808, -23808}, {}},
      {"Ctrl with the left Windows key", tapKey(usb::kLeftGui, kCtrl), {23296, -23296}, {}},
      {"a key the platform could not name", tapKey(0), {65280, -65280}, {}},
      {"a key beyond the keyboard page", tapKey(300), {65280, -65280}, {}},
      {"Ctrl with keypad 5", tapKey(usb::kKeypad5, kCtrl), {19456, -19456}, {}},
      {"Alt with a keypad digit, with the text X11 sends anyway",
       {pressKey(usb::kLeftAlt, kAlt), pressKey(usb::kKeypad8, kAlt), textEvent("8"),
        releaseKey(usb::kKeypad8), releaseKey(usb::kLeftAlt)},
       {100308, 18432, -18432, -100308},
       {}},
      {"Ctrl with a key whose character is beyond 255",
       {cyrillicZhe, releaseKey(51)},
       {9984, -9984},
       {}},
      {"a character beyond 255 composed with no key", {textEvent("\u20ac")}, {65280, -65280}, {}},
  });
}

}  // namespace
}  // namespace ravenmoor
