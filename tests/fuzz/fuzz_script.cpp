// Decodes fuzzer bytes into keyboard events as a US keyboard sends them (key down, the layout's
// text, key up), keeping track of held modifiers and lock states so that the text of each key is
// the one a real keyboard would give. Runs on whichever thread decodes.
#include "tests/fuzz/fuzz_script.hpp"

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>
#include <string>

#include "tests/support/key_script.hpp"

namespace ravenmoor::fuzzing {
namespace {

using testing::Modifiers;

// The array's size is written out in its declaration, so a size larger than the number of words
// listed would fill the rest with empty strings. This stops the build then.
static_assert(std::ranges::none_of(kCommandWords, [](std::string_view w) { return w.empty(); }));

constexpr std::int64_t kMsPerDay = 86'400'000;
// The eight jump actions are multiples of this: action 248 jumps 90 s and action 255 jumps 8 * 90
// s = 12 minutes.
constexpr double kJumpStepMs = 90'000;

// USB usages named here.
constexpr int kUsageA = 4;
// Usages 4 to 29 run from A to Z without a gap, so typeWord(), ctrlLetter() and layoutText() can
// convert between letters and usages by adding and subtracting.
constexpr int kUsageZ = 29;
constexpr int kUsageEnter = 40;
constexpr int kUsageSpace = 44;
constexpr int kUsageCapsLock = 57;
constexpr int kUsageNumLock = 83;
constexpr int kUsageLeftCtrl = 224;
constexpr int kUsageLeftShift = 225;
constexpr int kUsageLeftAlt = 226;
constexpr int kUsageLeftGui = 227;
constexpr int kUsageRightCtrl = 228;
constexpr int kUsageRightShift = 229;
constexpr int kUsageRightAlt = 230;

// The characters that the US layout puts on the non-letter keys used here, plain and shifted.
struct UsCharacter {
  int usage;
  char plain;
  char shifted;
};
constexpr std::array kUsCharacters{
    UsCharacter{30, '1', '!'},  UsCharacter{31, '2', '@'}, UsCharacter{32, '3', '#'},
    UsCharacter{33, '4', '$'},  UsCharacter{34, '5', '%'}, UsCharacter{35, '6', '^'},
    UsCharacter{36, '7', '&'},  UsCharacter{37, '8', '*'}, UsCharacter{38, '9', '('},
    UsCharacter{39, '0', ')'},  UsCharacter{44, ' ', ' '}, UsCharacter{45, '-', '_'},
    UsCharacter{46, '=', '+'},  UsCharacter{47, '[', '{'}, UsCharacter{48, ']', '}'},
    UsCharacter{49, '\\', '|'}, UsCharacter{51, ';', ':'}, UsCharacter{52, '\'', '"'},
    UsCharacter{53, '`', '~'},  UsCharacter{54, ',', '<'}, UsCharacter{55, '.', '>'},
    UsCharacter{56, '/', '?'},
};

// Keypad keys that give a character: the digits and the point only while Num Lock is on.
struct KeypadCharacter {
  int usage;
  char character;
  bool needsNumLock;
};
// Keypad Enter, usage 88, is left out because it gives no character.
constexpr std::array kKeypadCharacters{
    KeypadCharacter{84, '/', false}, KeypadCharacter{85, '*', false},
    KeypadCharacter{86, '-', false}, KeypadCharacter{87, '+', false},
    KeypadCharacter{89, '1', true},  KeypadCharacter{90, '2', true},
    KeypadCharacter{91, '3', true},  KeypadCharacter{92, '4', true},
    KeypadCharacter{93, '5', true},  KeypadCharacter{94, '6', true},
    KeypadCharacter{95, '7', true},  KeypadCharacter{96, '8', true},
    KeypadCharacter{97, '9', true},  KeypadCharacter{98, '0', true},
    KeypadCharacter{99, '.', true},
};

// Reads the input front to back without owning it, so the bytes must outlive the reader. A record
// cut off by the end of the input gets 0 for what is missing.
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool atEnd() const { return next_ >= bytes_.size(); }
  std::uint8_t take() { return atEnd() ? 0 : bytes_[next_++]; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t next_ = 0;
};

// Gap 239 gives 478 ms and gap 240 the first table entry, 500 ms. The largest byte, 255, lands on
// index 15, the table's last.
double gapMs(std::uint8_t gap) {
  if (gap < kLongGapFirst) return gap * double{kGapStepMs};
  return kLongGapsMs[gap - kLongGapFirst];
}

// Builds the script, holding the keyboard's state between records.
class ScriptWriter {
 public:
  explicit ScriptWriter(FuzzScript& script) : script_(script) {}

  double nowMs() const { return nowMs_; }
  // Adds no step by itself; the new time shows in the next event or jump.
  void wait(double durationMs) { nowMs_ += durationMs; }

  // The step carries the time at which the jump begins, and the writer's clock then moves past it.
  // A 90 s jump at 1000 ms is stored at 1000, and keys that follow at once are stored at 91000.
  void jumpClock(double durationMs) {
    ScriptStep step;
    step.kind = ScriptStep::Kind::clockJump;
    step.atMs = nowMs_;
    step.jumpMs = durationMs;
    script_.steps.push_back(std::move(step));
    nowMs_ += durationMs;
  }

  // Style 0x52 means mixed case (low bits 2), 50 ms between keys (high bits 5) and Enter at the
  // end. Positions count spaces too, so "GO EAST" comes out as "gO EaSt" while no other modifier
  // or lock is on.
  void typeWord(std::string_view word, std::uint8_t style) {
    const auto wordCase = static_cast<WordCase>(style & 3);
    const double spacingMs = (style >> 4) * double{kWordSpacingStepMs};
    // Caps Lock goes on for the word and back off after it, unless it was on already.
    const bool capsLockForWord = wordCase == WordCase::capsLock && !capsLockOn_;
    if (capsLockForWord) tapLock(kUsageCapsLock, capsLockOn_);
    for (std::size_t i = 0; i < word.size(); ++i) {
      if (i > 0) nowMs_ += spacingMs;
      const char c = word[i];
      if (c == ' ') {
        tapKey(kUsageSpace, {});
        continue;
      }
      // Holds for letters only, which with spaces make up the whole word table: 'S' gives 4 + 18 =
      // 22. A word with a digit or a sign would need a case of its own.
      const int usage = kUsageA + (std::tolower(static_cast<unsigned char>(c)) - 'a');
      const bool shifted =
          wordCase == WordCase::shifted || (wordCase == WordCase::mixed && i % 2 == 1);
      tapKey(usage, {.shift = shifted});
    }
    if (capsLockForWord) tapLock(kUsageCapsLock, capsLockOn_);
    // Both bits must be set to leave Enter out; with just one of them the word is still entered.
    if ((style & kWordWithoutEnter) != kWordWithoutEnter) {
      nowMs_ += spacingMs;
      tapKey(kUsageEnter, {});
    }
  }

  // A key with the modifiers, repeats and hold that its argument byte asks for.
  void pressWithStyle(int usage, std::uint8_t style) {
    Modifiers extra;
    switch (style & 7) {
      case 4:
        extra.shift = true;
        break;
      case 5:
        extra.ctrl = true;
        break;
      case 6:
        extra.alt = true;
        break;
      case 7:
        extra.ctrl = true;
        extra.shift = true;
        break;
      default:
        break;
    }
    const bool held = (style & kKeyHeld) != 0;
    const int repeats = (style >> 4) & 3;
    holdExtraModifiers(extra, true);
    keyDown(usage, false);
    for (int i = 0; i < repeats; ++i) keyDown(usage, true);
    if (!held) keyUp(usage);
    holdExtraModifiers(extra, false);
  }

  void ctrlLetter(std::uint8_t letter) {
    // The remainder maps every byte to a letter: 28 gives 2, which is C. Style 5 is Ctrl without
    // hold or repeats.
    const int usage = kUsageA + letter % 26;
    pressWithStyle(usage, 5);
  }

  void stateEvent(StateEvent event) {
    switch (event) {
      case StateEvent::toggleLeftShift:
        return toggleModifier(kUsageLeftShift);
      case StateEvent::toggleRightShift:
        return toggleModifier(kUsageRightShift);
      case StateEvent::toggleLeftCtrl:
        return toggleModifier(kUsageLeftCtrl);
      case StateEvent::toggleRightCtrl:
        return toggleModifier(kUsageRightCtrl);
      case StateEvent::toggleLeftAlt:
        return toggleModifier(kUsageLeftAlt);
      case StateEvent::toggleRightAlt:
        return toggleModifier(kUsageRightAlt);
      case StateEvent::tapCapsLock:
        return tapLock(kUsageCapsLock, capsLockOn_);
      case StateEvent::tapNumLock:
        return tapLock(kUsageNumLock, numLockOn_);
      case StateEvent::focusLost:
        // No release events are sent, since the focus event stands for them. lastKey_ survives, so
        // a later repeat or release may name a key that is no longer held.
        held_.clear();
        return emit(testing::focusLost());
      case StateEvent::repeatLastKey:
        // 0 means that no ordinary key has been pressed yet. A repeat marks the key as held again,
        // even after its release.
        if (lastKey_ != 0) keyDown(lastKey_, true);
        return;
      case StateEvent::repeatLastKeyFour:
        for (int i = 0; lastKey_ != 0 && i < 4; ++i) keyDown(lastKey_, true);
        return;
      case StateEvent::releaseLastKey:
        if (lastKey_ != 0) keyUp(lastKey_);
        return;
      case StateEvent::strayTextQuestion:
        return emit(testing::textEvent("?"));
      case StateEvent::strayTextLetter:
        return emit(testing::textEvent("a"));
      case StateEvent::toggleLeftGui:
        return toggleModifier(kUsageLeftGui);
      case StateEvent::releaseAllHeld: {
        // keyUp() erases from held_, which would invalidate the iterator of a loop over held_
        // itself, hence the copy. The set is sorted, so ordinary keys go up before the modifiers,
        // whose usages are higher.
        const std::set<int> held = held_;
        for (int usage : held) keyUp(usage);
        return;
      }
    }
  }

  // Sets the states without sending events. They must match the lock states in the script before
  // the first record, or the texts would differ from what the keyboard's locks imply.
  void setLocks(bool capsLockOn, bool numLockOn) {
    capsLockOn_ = capsLockOn;
    numLockOn_ = numLockOn;
  }

 private:
  bool isHeld(int usage) const { return held_.contains(usage); }
  bool shiftHeld() const { return isHeld(kUsageLeftShift) || isHeld(kUsageRightShift); }
  bool ctrlHeld() const { return isHeld(kUsageLeftCtrl) || isHeld(kUsageRightCtrl); }
  bool altHeld() const { return isHeld(kUsageLeftAlt) || isHeld(kUsageRightAlt); }

  // The modifiers a key down carries: those held, as the window reports them.
  Modifiers modifiersNow() const {
    return {.shift = shiftHeld(), .ctrl = ctrlHeld(), .alt = altHeld()};
  }

  // Presses (or releases) the left modifier keys that extra asks for and that are not held yet.
  void holdExtraModifiers(Modifiers extra, bool down) {
    const std::array<std::pair<bool, int>, 3> wanted{
        {{extra.ctrl, kUsageLeftCtrl}, {extra.shift, kUsageLeftShift}, {extra.alt, kUsageLeftAlt}}};
    for (const auto& [want, usage] : wanted) {
      if (!want) continue;
      // A modifier that the script already holds is neither pressed again nor noted in
      // pressedForKey_, so the release pass leaves it down. Only the left key is checked: with
      // Right Shift held, Left Shift is still pressed.
      if (down && !isHeld(usage)) {
        keyDown(usage, false);
        pressedForKey_.insert(usage);
      } else if (!down && pressedForKey_.erase(usage) > 0) {
        keyUp(usage);
      }
    }
  }

  void toggleModifier(int usage) {
    if (isHeld(usage)) {
      keyUp(usage);
    } else {
      keyDown(usage, false);
    }
  }

  void tapLock(int usage, bool& lockOn) {
    keyDown(usage, false);
    keyUp(usage);
    lockOn = !lockOn;
  }

  void tapKey(int usage, Modifiers extra) {
    holdExtraModifiers(extra, true);
    keyDown(usage, false);
    keyUp(usage);
    holdExtraModifiers(extra, false);
  }

  // The text that the US layout gives for a key down now, if any.
  std::optional<std::string> layoutText(int usage) const {
    if (ctrlHeld() || altHeld()) return std::nullopt;
    if (usage >= kUsageA && usage <= kUsageZ) {
      const char letter = static_cast<char>('a' + (usage - kUsageA));
      // Shift and Caps Lock cancel each other for letters. The keys in the tables below ignore
      // Caps Lock.
      const bool upper = shiftHeld() != capsLockOn_;
      return std::string(1, upper ? static_cast<char>(letter - 'a' + 'A') : letter);
    }
    for (const UsCharacter& key : kUsCharacters) {
      if (key.usage == usage) return std::string(1, shiftHeld() ? key.shifted : key.plain);
    }
    for (const KeypadCharacter& key : kKeypadCharacters) {
      if (key.usage == usage && (numLockOn_ || !key.needsNumLock)) {
        return std::string(1, key.character);
      }
    }
    return std::nullopt;
  }

  void keyDown(int usage, bool repeat) {
    // Taken before the key joins held_, so a modifier's own press does not report itself: Shift
    // goes down with shift false, and the next key carries it as true.
    const Modifiers modifiers = modifiersNow();
    emit(repeat ? testing::repeatKey(usage, modifiers) : testing::pressKey(usage, modifiers));
    if (const auto text = layoutText(usage)) emit(testing::textEvent(*text));
    held_.insert(usage);
    // Caps Lock and Num Lock count as ordinary keys here, so a repeat after a lock tap repeats the
    // lock key, without flipping the lock state kept here.
    if (!isModifier(usage)) lastKey_ = usage;
  }

  void keyUp(int usage) {
    emit(testing::releaseKey(usage));
    held_.erase(usage);
  }

  static bool isModifier(int usage) { return usage >= kUsageLeftCtrl && usage <= kUsageRightAlt; }

  // Events at the same moment go into one step, fed in order.
  void emit(const KeyboardEvent& event) {
    // The exact comparison of doubles works because atMs is a copy of nowMs_, which stays the same
    // until time is added. A gap of 0 therefore joins the previous batch, while a jump always
    // separates two batches.
    if (script_.steps.empty() || script_.steps.back().kind != ScriptStep::Kind::keys ||
        script_.steps.back().atMs != nowMs_) {
      ScriptStep step;
      step.atMs = nowMs_;
      script_.steps.push_back(std::move(step));
    }
    script_.steps.back().events.push_back(event);
  }

  FuzzScript& script_;
  double nowMs_ = 0;
  bool capsLockOn_ = false;
  bool numLockOn_ = true;
  std::set<int> held_;           // keys down as far as the script has sent them
  std::set<int> pressedForKey_;  // modifiers held only for the current key
  int lastKey_ = 0;              // the last non-modifier key pressed, for repeats and release
};

}  // namespace

FuzzScript decodeFuzzInput(std::span<const std::uint8_t> input) {
  FuzzScript script;
  ByteReader reader(input);
  const std::uint8_t start = reader.take();
  // The added 1 keeps the start before midnight: bits of 0 give 20 s before it, and bits of 63
  // give 64 * 20 s = 21 min 20 s.
  if ((start & 0x80) != 0) script.timeOfDayMs = kMsPerDay - (1 + (start & 0x3f)) * 20'000LL;
  script.capsLockOn = (start & 0x40) != 0;
  // Bit 5 is also part of the distance to midnight, so when bit 7 is set, Num Lock off goes with a
  // start at least 11 minutes before midnight.
  script.numLockOn = (start & 0x20) == 0;

  ScriptWriter writer(script);
  writer.setLocks(script.capsLockOn, script.numLockOn);
  double runningMs = 0;
  double jumpsMs = 0;
  for (int record = 0; record < kMaxRecords && !reader.atEnd(); ++record) {
    const double gap = gapMs(reader.take());
    runningMs += gap;
    // Checked before the wait, so a gap that would pass the limit is dropped along with the rest
    // of the input. A word's own spacing is added afterwards and may exceed the limit by up to
    // 2.25 s (15 characters at 150 ms) before the next record ends the loop.
    if (runningMs > kMaxRunningMs) break;
    writer.wait(gap);
    const double before = writer.nowMs();
    const std::uint8_t action = reader.take();
    if (action < kActionEnter) {
      // Actions 0 to 111 go round the 36 words three times with four left over, so the first four
      // words have four action values and the others three.
      writer.typeWord(kCommandWords[action % kCommandWords.size()], reader.take());
    } else if (action < kActionKeyFirst) {
      writer.pressWithStyle(kUsageEnter, 0);
    } else if (action < kActionOtherKeyFirst) {
      // The range of 48 actions matches the table's 48 entries, as the 32 of the next range match
      // kOtherKeys; moving a range start without resizing its table would index past the end.
      writer.pressWithStyle(kCommonKeys[action - kActionKeyFirst], reader.take());
    } else if (action < kActionStateFirst) {
      writer.pressWithStyle(kOtherKeys[action - kActionOtherKeyFirst], reader.take());
    } else if (action < kActionCtrlLetterFirst) {
      writer.stateEvent(static_cast<StateEvent>(action - kActionStateFirst));
    } else if (action < kActionJumpFirst) {
      writer.ctrlLetter(reader.take());
    } else {
      const double jumpMs = (action - kActionJumpFirst + 1) * kJumpStepMs;
      // A jump that would take the total over 30 minutes is skipped, but its gap has passed and a
      // smaller one may still fit: after 24 minutes, 12 more are refused and 6 accepted.
      if (jumpsMs + jumpMs <= kMaxJumpsMs) {
        jumpsMs += jumpMs;
        writer.jumpClock(jumpMs);
      }
      // Skips the sum below, which would otherwise count the jump as running time and end the
      // script early.
      continue;
    }
    // Spaced keys of a word take time of their own while the game runs.
    runningMs += writer.nowMs() - before;
  }
  // Includes gaps whose action added no step, such as a refused jump, so the end can lie after the
  // last step.
  script.endMs = writer.nowMs();
  return script;
}

}  // namespace ravenmoor::fuzzing
