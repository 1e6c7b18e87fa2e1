// The browser's key events on their way to the key translator: every KeyboardEvent.code the page
// knows, the text that follows a key down, and what Ctrl, Alt, AltGr, repeats and focus carry.
#include "hosts/web/dom_keyboard.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "console/us_layout.hpp"

namespace ravenmoor {
namespace {

TEST(DomKeyCodes, EveryCodeGivesItsUsbUsage) {
  // Usages follow the key's position in the USB keyboard table. Letters run on from 4, so KeyM is
  // 4 + 12 = 16. Digits start at 1 and put 0 last, so Digit1 is 30, Digit9 is 38 and Digit0 is 39;
  // the number pad does the same from 89 to 98. The cases take both ends of each such run, where
  // an offset that is one out would show.
  const std::vector<std::pair<std::string_view, int>> cases = {
      {"KeyA", 4},
      {"KeyM", 16},
      {"KeyZ", 29},
      {"Digit1", 30},
      {"Digit5", 34},
      {"Digit9", 38},
      {"Digit0", 39},
      {"Enter", 40},
      {"Escape", 41},
      {"Backspace", 42},
      {"Tab", 43},
      {"Space", 44},
      {"Minus", 45},
      {"Equal", 46},
      {"BracketLeft", 47},
      {"BracketRight", 48},
      {"Backslash", 49},
      {"Semicolon", 51},
      {"Quote", 52},
      {"Backquote", 53},
      {"Comma", 54},
      {"Period", 55},
      {"Slash", 56},
      {"CapsLock", 57},
      {"F1", 58},
      {"F10", 67},
      {"F12", 69},
      {"PrintScreen", 70},
      {"ScrollLock", 71},
      {"Pause", 72},
      {"Insert", 73},
      {"Home", 74},
      {"PageUp", 75},
      {"Delete", 76},
      {"End", 77},
      {"PageDown", 78},
      {"ArrowRight", 79},
      {"ArrowLeft", 80},
      {"ArrowDown", 81},
      {"ArrowUp", 82},
      {"NumLock", 83},
      {"NumpadDivide", 84},
      {"NumpadMultiply", 85},
      {"NumpadSubtract", 86},
      {"NumpadAdd", 87},
      {"NumpadEnter", 88},
      {"Numpad1", 89},
      {"Numpad9", 97},
      {"Numpad0", 98},
      {"NumpadDecimal", 99},
      {"IntlBackslash", 100},
      {"ContextMenu", 101},
      {"ControlLeft", 224},
      {"ShiftLeft", 225},
      {"AltLeft", 226},
      {"MetaLeft", 227},
      {"ControlRight", 228},
      {"ShiftRight", 229},
      {"AltRight", 230},
      {"MetaRight", 231},
  };
  for (const auto& [code, usage] : cases) {
    SCOPED_TRACE(code);
    EXPECT_EQ(usageOfDomCode(code), usage);
  }
}

TEST(DomKeyCodes, CodesWithoutAConsoleKeyGiveNothing) {
  // Most of these are near misses of a known pattern: the prefix with nothing after it, a small
  // letter, one character too many, a number just outside the range (F0, F13) or a leading zero.
  // Matching is exact, capitals included, so "enter" is not Enter.
  for (const std::string_view code :
       {"", "Key", "Keya", "KeyAB", "Digit", "Digit10", "Digit01", "F0", "F13", "F01", "Numpad",
        "Numpad10", "Lang1", "Fn", "enter"}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(usageOfDomCode(code), std::nullopt);
  }
}

// Modifiers, locks and repeat keep the event's defaults; a test that needs one sets it on the
// returned event.
DomKeyEvent domEvent(DomKeyEvent::Kind kind, std::string_view code = "",
                     std::string_view key = "") {
  DomKeyEvent event;
  event.kind = kind;
  event.code = code;
  event.key = key;
  return event;
}

DomKeyEvent keyDown(std::string_view code, std::string_view key) {
  return domEvent(DomKeyEvent::Kind::keyDown, code, key);
}

struct Translated {
  int usage;
  char32_t layoutKey;
  bool ctrl;
  bool alt;
  std::optional<std::string> text;  // the text event after the key down, if any
};

// Folds the events of one key down into a single value to compare. The key down has to come first
// and at most one text event may follow it, so a text sent ahead of its key fails here.
Translated translate(const DomKeyEvent& event) {
  const std::vector<KeyboardEvent> events = keyboardEventsFrom(event);
  EXPECT_FALSE(events.empty());
  EXPECT_LE(events.size(), 2u);
  EXPECT_EQ(events[0].kind, KeyboardEvent::Kind::keyDown);
  // The text starts out absent and stays so unless a second event brings one.
  Translated translated{events[0].usage, events[0].layoutKey, events[0].ctrl, events[0].alt, {}};
  if (events.size() == 2) {
    EXPECT_EQ(events[1].kind, KeyboardEvent::Kind::text);
    translated.text = events[1].text;
  }
  return translated;
}

TEST(DomKeyEvents, KeyDownsCarryTheLayoutsTextAndCharacter) {
  struct Case {
    const char* name;
    DomKeyEvent event;
    int usage;
    char32_t layoutKey;
    bool ctrl;
    bool alt;
    std::optional<std::string> text;
  };
  DomKeyEvent shifted = keyDown("KeyA", "A");
  shifted.shift = true;
  DomKeyEvent shiftedDigit = keyDown("Digit1", "!");
  shiftedDigit.shift = true;
  DomKeyEvent ctrlC = keyDown("KeyC", "c");
  ctrlC.ctrl = true;
  DomKeyEvent altX = keyDown("KeyX", "x");
  altX.alt = true;
  // A German layout's AltGr+Q, which some systems report with Ctrl and Alt held as well.
  DomKeyEvent altGraphQ = keyDown("KeyQ", "@");
  // All three flags are set, yet the expected result has neither Ctrl nor Alt: altGraph overrules
  // both, otherwise the "@" would be lost as a Ctrl or Alt combination.
  altGraphQ.ctrl = altGraphQ.alt = altGraphQ.altGraph = true;
  // The usage says where the key is and layoutKey what the layout puts there, so KeyY giving "z"
  // keeps usage 28 and gets U'z'. A layoutKey of 0 means the key's plain character is not known
  // from the event. "A" can be turned into 'a', but "!" does not tell which character the key
  // gives without Shift, and neither does the "@" typed with AltGr. Letters beyond ASCII give 0
  // too, though their text still passes.
  const std::vector<Case> cases = {
      {"a letter", keyDown("KeyA", "a"), 4, U'a', false, false, "a"},
      {"with Shift the letter's small form stays on the key", shifted, 4, U'a', false, false, "A"},
      {"a shifted symbol hides the key's own", shiftedDigit, 30, 0, false, false, "!"},
      {"a layout's own letter", keyDown("KeyY", "z"), 28, U'z', false, false, "z"},
      {"a letter beyond ASCII", keyDown("Semicolon", "\xC3\xB6"), 51, 0, false, false, "\xC3\xB6"},
      {"a named key types nothing", keyDown("Enter", "Enter"), 40, 0, false, false, {}},
      {"a dead key types nothing yet", keyDown("Equal", "Dead"), 46, 0, false, false, {}},
      {"Space", keyDown("Space", " "), 44, U' ', false, false, " "},
      {"Ctrl gives no text", ctrlC, 6, U'c', true, false, {}},
      {"Alt gives no text", altX, 27, U'x', false, true, {}},
      {"AltGr types, without Ctrl and Alt", altGraphQ, 20, 0, false, false, "@"},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.name);
    const Translated translated = translate(entry.event);
    EXPECT_EQ(translated.usage, entry.usage);
    EXPECT_EQ(translated.layoutKey, entry.layoutKey);
    EXPECT_EQ(translated.ctrl, entry.ctrl);
    EXPECT_EQ(translated.alt, entry.alt);
    // Comparing optionals keeps "no text event" apart from a text event with an empty string.
    EXPECT_EQ(translated.text, entry.text);
  }
}

TEST(DomKeyEvents, RepeatsReleasesAndFocusPassThrough) {
  DomKeyEvent repeated = keyDown("KeyB", "b");
  repeated.repeat = true;
  EXPECT_TRUE(keyboardEventsFrom(repeated).at(0).repeat);

  const std::vector<KeyboardEvent> up =
      keyboardEventsFrom(domEvent(DomKeyEvent::Kind::keyUp, "ArrowUp", "ArrowUp"));
  ASSERT_EQ(up.size(), 1u);
  EXPECT_EQ(up[0].kind, KeyboardEvent::Kind::keyUp);
  EXPECT_EQ(up[0].usage, 82);

  DomKeyEvent focus = domEvent(DomKeyEvent::Kind::focusGained);
  // Only Caps Lock is set, so the two lock checks below would also notice the flags being swapped
  // or both set.
  focus.capsLockOn = true;
  const std::vector<KeyboardEvent> gained = keyboardEventsFrom(focus);
  ASSERT_EQ(gained.size(), 1u);
  EXPECT_EQ(gained[0].kind, KeyboardEvent::Kind::focusGained);
  EXPECT_TRUE(gained[0].capsLockOn);
  EXPECT_FALSE(gained[0].numLockOn);

  EXPECT_EQ(keyboardEventsFrom(domEvent(DomKeyEvent::Kind::focusLost)).at(0).kind,
            KeyboardEvent::Kind::focusLost);
  // A key the console has no key for is not passed on at all.
  EXPECT_TRUE(keyboardEventsFrom(keyDown("Lang1", "HangulMode")).empty());
  EXPECT_TRUE(keyboardEventsFrom(domEvent(DomKeyEvent::Kind::keyUp, "Lang1")).empty());
}

// The soft keyboard's committed text: per character the key a US keyboard types it with, its
// text between the press and the release, as a terminal's characters; text alone otherwise.
TEST(DomKeyEvents, TypedTextIsOneKeyPressForEachCharacter) {
  using Kind = KeyboardEvent::Kind;
  // One expected event. Text events have usage 0 and key events have empty text, so each field is
  // compared whatever the kind.
  struct Event {
    Kind kind;
    int usage;
    bool shift;
    std::string text;
  };
  struct Case {
    const char* text;
    std::vector<Event> events;
  };
  // Shift is marked on the press only: "N" is usage 17 with Shift going down and without it coming
  // up. Text is split by character and not by byte, so the five bytes of the third case make two
  // events, one of two bytes and one of three. In the broken sequence, \xC3 announces a second
  // byte that "z" cannot be; it becomes the replacement character U+FFFD (\xEF\xBF\xBD), and "z"
  // is then read afresh as a key of its own.
  const std::vector<Case> cases = {
      {"go",
       {{Kind::keyDown, 10, false, ""},
        {Kind::text, 0, false, "g"},
        {Kind::keyUp, 10, false, ""},
        {Kind::keyDown, 18, false, ""},
        {Kind::text, 0, false, "o"},
        {Kind::keyUp, 18, false, ""}}},
      {"N ?",
       {{Kind::keyDown, 17, true, ""},
        {Kind::text, 0, false, "N"},
        {Kind::keyUp, 17, false, ""},
        {Kind::keyDown, 44, false, ""},
        {Kind::text, 0, false, " "},
        {Kind::keyUp, 44, false, ""},
        {Kind::keyDown, 56, true, ""},
        {Kind::text, 0, false, "?"},
        {Kind::keyUp, 56, false, ""}}},
      // No US key types these: text alone, as a terminal's
      {"\xC3\xA9\xE2\x82\xAC",
       {{Kind::text, 0, false, "\xC3\xA9"}, {Kind::text, 0, false, "\xE2\x82\xAC"}}},
      {"\xF0\x9F\xA6\x87", {{Kind::text, 0, false, "\xF0\x9F\xA6\x87"}}},
      // Line ends and control characters are not typed; Enter comes as a key of its own
      {"a\nb\t",
       {{Kind::keyDown, 4, false, ""},
        {Kind::text, 0, false, "a"},
        {Kind::keyUp, 4, false, ""},
        {Kind::keyDown, 5, false, ""},
        {Kind::text, 0, false, "b"},
        {Kind::keyUp, 5, false, ""}}},
      // A broken sequence loses nothing after it
      {"\xC3z",
       {{Kind::text, 0, false, "\xEF\xBF\xBD"},
        {Kind::keyDown, 29, false, ""},
        {Kind::text, 0, false, "z"},
        {Kind::keyUp, 29, false, ""}}},
      {"", {}},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.text);
    const std::vector<KeyboardEvent> events =
        keyboardEventsFrom(domEvent(DomKeyEvent::Kind::typedText, "", entry.text));
    // This has to stop the test, because the loop below uses one index for both lists and would
    // run past the shorter one.
    ASSERT_EQ(events.size(), entry.events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(events[i].kind, entry.events[i].kind);
      EXPECT_EQ(events[i].usage, entry.events[i].usage);
      EXPECT_EQ(events[i].shift, entry.events[i].shift);
      EXPECT_EQ(events[i].text, entry.events[i].text);
      if (events[i].kind == Kind::keyDown) {
        // Looked up from the usage alone, so Shift makes no difference: "N" and "n" are both usage
        // 17 and must carry the same layoutKey.
        EXPECT_EQ(events[i].layoutKey, usb::usLayoutKeyOf(events[i].usage));
      }
    }
  }
}

// The whole way, into the one translator: what the game receives from browser key events.
struct Received : KeySink {
  // Presses and releases share this list, a release as the negated code, so comparing two lists
  // also compares the order in which keys went down and up.
  std::vector<std::int32_t> hits;
  std::vector<int> typed;
  void keyPressed(std::int32_t hitCode, std::optional<TypedKey> key) override {
    hits.push_back(hitCode);
    // A press that types nothing arrives without a key; it still counts in hits but adds nothing
    // to typed.
    if (key) typed.push_back(key->character);
  }
  void keyReleased(std::int32_t pressCode) override { hits.push_back(-pressCode); }
  void closeRequested() override {}
  void keyPressedWithoutEntry() override {}
};

TEST(DomKeyEvents, TheTranslatorTypesWhatTheBrowserShows) {
  Received received;
  KeyTranslator translator(received, false, false);
  DomKeyEvent shiftedY = keyDown("KeyZ", "Y");  // a German layout's Y, on the key marked Z
  shiftedY.shift = true;
  DomKeyEvent ctrlC = keyDown("KeyC", "c");
  ctrlC.ctrl = true;
  for (const DomKeyEvent& event : {keyDown("KeyA", "a"), shiftedY, ctrlC}) {
    for (const KeyboardEvent& keyboardEvent : keyboardEventsFrom(event)) {
      translator.handle(keyboardEvent);
    }
  }
  // The second key sits where a US keyboard has Z, but the browser's text "Y" decides what is
  // typed. Ctrl+C has no text event and arrives as control character 3, the letter's place in the
  // alphabet.
  EXPECT_EQ(received.typed, (std::vector<int>{'a', 'Y', 3}));
  EXPECT_EQ(received.hits.front(), 'a');
}

TEST(DomKeyEvents, TypedTextReachesTheGameAsTheKeysWould) {
  // A soft keyboard's word and a physical keyboard's keys give the game the same presses.
  Received soft;
  // Each way of typing gets its own translator and sink, so no key state from the first can affect
  // the second.
  KeyTranslator softTranslator(soft, false, false);
  for (const KeyboardEvent& event :
       keyboardEventsFrom(domEvent(DomKeyEvent::Kind::typedText, "", "Go n"))) {
    softTranslator.handle(event);
  }
  Received keys;
  KeyTranslator keyTranslator(keys, false, false);
  DomKeyEvent capitalG = keyDown("KeyG", "G");
  capitalG.shift = true;
  for (const DomKeyEvent& down :
       {capitalG, keyDown("KeyO", "o"), keyDown("Space", " "), keyDown("KeyN", "n")}) {
    for (const KeyboardEvent& event : keyboardEventsFrom(down)) keyTranslator.handle(event);
    // Each key is released before the next goes down, the same press and release order that typed
    // text produces. The release is built without Shift even for the capital G, just as typed text
    // marks Shift on the press alone.
    for (const KeyboardEvent& event :
         keyboardEventsFrom(domEvent(DomKeyEvent::Kind::keyUp, down.code, down.key))) {
      keyTranslator.handle(event);
    }
  }
  EXPECT_EQ(soft.typed, (std::vector<int>{'G', 'o', ' ', 'n'}));
  // Equal lists mean the same codes in the same order, releases included. They cannot both be
  // empty unnoticed, since the check above requires four typed characters and each of those also
  // adds a hit.
  EXPECT_EQ(soft.hits, keys.hits);
}

}  // namespace
}  // namespace ravenmoor
