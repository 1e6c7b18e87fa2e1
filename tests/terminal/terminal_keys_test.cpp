// A terminal's key bytes against the window's key events for the same keys: both go through the
// one key translation, and the console must get the same key-hit codes and typed keys from
// either. The window also reports Shift, Ctrl and Alt as keys of their own, which a terminal
// cannot; those presses are left out of the comparison.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/key_codes.hpp"
#include "console/key_translation.hpp"
#include "console/us_layout.hpp"
#include "console/usb_scan_codes.hpp"
#include "hosts/terminal/terminal_key_decoder.hpp"
#include "tests/support/key_script.hpp"

namespace ravenmoor {
namespace {

using testing::Modifiers;
using testing::pressKey;
using testing::releaseKey;
using testing::tapKey;
using testing::textEvent;
using testing::typeCharacter;

// What the console hears, in order, as readable lines.
class RecordingSink : public KeySink {
 public:
  // The hit code and the typed key share one line, so a press that has the right code but a wrong
  // or missing typed key still makes the two logs differ.
  void keyPressed(std::int32_t hitCode, std::optional<TypedKey> typed) override {
    // The press and release methods filter with the same test. If only one did, a chord such as
    // Ctrl+Up would leave an unmatched line for Ctrl in the window's log.
    if (isModifierCode(hitCode)) return;
    std::string line = "press " + std::to_string(hitCode);
    if (typed) {
      line += " typed " + std::to_string(typed->character) + "/" + std::to_string(typed->scanCode);
    }
    log.push_back(line);
  }
  void keyReleased(std::int32_t pressCode) override {
    // Releases are logged as well, so the terminal side has to supply one for each key, although
    // the bytes it reads carry no release.
    if (!isModifierCode(pressCode)) log.push_back("release " + std::to_string(pressCode));
  }
  void closeRequested() override { log.push_back("close"); }
  void keyPressedWithoutEntry() override { log.push_back("press without entry"); }
  // Public because terminalLog adds its "suspend" line directly, in order with the lines the
  // translator causes.
  std::vector<std::string> log;

 private:
  static bool isModifierCode(std::int32_t code) {
    // A range test: it relies on the modifier codes lying together between these two constants,
    // with no other key's code among them.
    return code >= keycode::kRightShift && code <= keycode::kLeftAlt;
  }
};

// The expected side of each comparison. Every call starts with a new sink and translator, so no
// held key or modifier carries over from one case to the next.
std::vector<std::string> windowLog(const std::vector<KeyboardEvent>& events) {
  RecordingSink sink;
  // The two flags must be the same here and in terminalLog; otherwise the logs would compare two
  // translator settings and not two sources of keys.
  KeyTranslator translator(sink, false, false);
  for (const KeyboardEvent& event : events) translator.handle(event);
  return sink.log;
}

// The bytes fed in the chunks given, then (settle) the pause after the last of them.
std::vector<std::string> terminalLog(const std::vector<std::string>& chunks, bool settle = true) {
  RecordingSink sink;
  KeyTranslator translator(sink, false, false);
  TerminalKeyDecoder decoder;
  // Turns decoded keys into sink calls. Close and suspend are kinds of key the decoder reports
  // itself, so they are logged here before the key's keyboard events, if it has any, go through
  // the translator. KeySink is not used for suspend, which is written straight to the log.
  const auto handOn = [&](const std::vector<TerminalKey>& keys) {
    for (const TerminalKey& key : keys) {
      if (key.kind == TerminalKey::Kind::close) sink.closeRequested();
      if (key.kind == TerminalKey::Kind::suspend) sink.log.push_back("suspend");
      for (const KeyboardEvent& event : keyboardEventsOf(key)) translator.handle(event);
    }
  };
  // One decoder takes all the chunks in order, so bytes it holds back from one chunk can be
  // completed by the next.
  for (const std::string& chunk : chunks) handOn(decoder.feed(chunk));
  // Settling stands for the pause without any real waiting. Without it a lone Escape byte would
  // stay held back and the log would be empty.
  if (settle) handOn(decoder.settle());
  return sink.log;
}

std::vector<std::string> terminalLog(const std::string& bytes) {
  // The vector is spelled out to reach the overload that takes chunks, since passing the bytes
  // alone would call this function again. This overload always settles.
  return terminalLog(std::vector<std::string>{bytes});
}

// A keypad key with Num Lock on: its key down, its character, its release.
std::vector<KeyboardEvent> keypadCharacter(int usage, char character) {
  return {pressKey(usage), textEvent(std::string(1, character)), releaseKey(usage)};
}

// Joins the parts into one list so that windowLog runs them through a single translator, in the
// order given.
std::vector<KeyboardEvent> concat(std::vector<std::vector<KeyboardEvent>> parts) {
  std::vector<KeyboardEvent> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Modifiers not named stay at their defaults. Designated initializers must follow the order of
// declaration, so combinations are written shift, ctrl, alt.
constexpr Modifiers kShift{.shift = true};
constexpr Modifiers kCtrl{.ctrl = true};
constexpr Modifiers kAlt{.alt = true};

// Gives the key alone; the caller adds the modifiers, as with '6' plus Shift for Ctrl+^. The
// character must have a key on the US layout, because the result is dereferenced without a check.
int usageOf(char32_t c) { return usb::usKeyStrokeOf(c)->usage; }

TEST(TerminalKeys, EachSequenceGivesTheWindowsCodesForTheSameKey) {
  struct Case {
    const char* name;
    // A std::string and not a C string, because Ctrl+Space is a zero byte, which would end a
    // literal at length nothing.
    std::string bytes;
    std::vector<KeyboardEvent> window;
  };
  // Function key usages run on from F1, so F5 is f1 + 4 and F10 is f1 + 9. The keypad digits from
  // 1 do the same: keypad 7 is kKeypad1 + 6.
  const int f1 = usb::kF1;
  // A modifier parameter is one more than the sum of Shift 1, Alt 2, Ctrl 4 and Meta 8: "1;5A" is
  // 5 - 1 = 4, Ctrl+Up, and "1;7H" is 6, Ctrl+Alt+Home. Literals such as "\x1b" "a" are split
  // because a hex escape swallows every hex digit after it. The dropped sequences end in x to show
  // where reading resumes: had the decoder stopped too early, leftover parameter bytes would be
  // typed before the x.
  const std::vector<Case> cases = {
      // Control bytes.
      {"Enter", "\r", tapKey(usb::kEnter)},
      {"Ctrl+J", "\n", tapKey(usageOf('j'), kCtrl)},
      {"Backspace as DEL", "\x7f", tapKey(usb::kBackspace)},
      {"Backspace as Ctrl+H", "\b", tapKey(usb::kBackspace)},
      {"Tab", "\t", tapKey(usb::kTab)},
      {"Ctrl+Space", std::string(1, '\0'), tapKey(usb::kSpace, kCtrl)},
      {"Ctrl+backslash", "\x1c", tapKey(usageOf('\\'), kCtrl)},
      {"Ctrl+]", "\x1d", tapKey(usageOf(']'), kCtrl)},
      {"Ctrl+^", "\x1e", tapKey(usageOf('6'), {.shift = true, .ctrl = true})},
      {"Ctrl+_", "\x1f", tapKey(usageOf('-'), {.shift = true, .ctrl = true})},
      {"Escape after the pause", "\x1b", tapKey(usb::kEscape)},
      // Cursor keys, normal and application mode.
      {"Up", "\x1b[A", tapKey(usb::kUp)},
      {"Down", "\x1b[B", tapKey(usb::kDown)},
      {"Right", "\x1b[C", tapKey(usb::kRight)},
      {"Left", "\x1b[D", tapKey(usb::kLeft)},
      {"Home", "\x1b[H", tapKey(usb::kHome)},
      {"End", "\x1b[F", tapKey(usb::kEnd)},
      {"Up, application mode", "\x1bOA", tapKey(usb::kUp)},
      {"Down, application mode", "\x1bOB", tapKey(usb::kDown)},
      {"Right, application mode", "\x1bOC", tapKey(usb::kRight)},
      {"Left, application mode", "\x1bOD", tapKey(usb::kLeft)},
      {"Home, application mode", "\x1bOH", tapKey(usb::kHome)},
      {"End, application mode", "\x1bOF", tapKey(usb::kEnd)},
      {"F1", "\x1bOP", tapKey(f1)},
      {"F2", "\x1bOQ", tapKey(f1 + 1)},
      {"F3", "\x1bOR", tapKey(f1 + 2)},
      {"F4", "\x1bOS", tapKey(f1 + 3)},
      {"Shift+F1 with a parameter", "\x1b[1;2P", tapKey(f1, kShift)},
      {"Ctrl+F4 with a parameter", "\x1b[1;5S", tapKey(f1 + 3, kCtrl)},
      {"Ctrl+Up", "\x1b[1;5A", tapKey(usb::kUp, kCtrl)},
      {"Alt+Left", "\x1b[1;3D", tapKey(usb::kLeft, kAlt)},
      {"Shift+End", "\x1b[1;2F", tapKey(usb::kEnd, kShift)},
      {"Ctrl+Alt+Home", "\x1b[1;7H", tapKey(usb::kHome, {.ctrl = true, .alt = true})},
      {"Meta+Right as Alt", "\x1b[1;9C", tapKey(usb::kRight, kAlt)},
      // The editing block and function keys as numbers.
      {"Home as 1~", "\x1b[1~", tapKey(usb::kHome)},
      {"Insert", "\x1b[2~", tapKey(usb::kInsert)},
      {"Delete", "\x1b[3~", tapKey(usb::kDelete)},
      {"End as 4~", "\x1b[4~", tapKey(usb::kEnd)},
      {"Page Up", "\x1b[5~", tapKey(usb::kPageUp)},
      {"Page Down", "\x1b[6~", tapKey(usb::kPageDown)},
      {"Home as 7~", "\x1b[7~", tapKey(usb::kHome)},
      {"End as 8~", "\x1b[8~", tapKey(usb::kEnd)},
      {"F1 as 11~", "\x1b[11~", tapKey(f1)},
      {"F2 as 12~", "\x1b[12~", tapKey(f1 + 1)},
      {"F3 as 13~", "\x1b[13~", tapKey(f1 + 2)},
      {"F4 as 14~", "\x1b[14~", tapKey(f1 + 3)},
      {"F5", "\x1b[15~", tapKey(f1 + 4)},
      {"F6", "\x1b[17~", tapKey(f1 + 5)},
      {"F7", "\x1b[18~", tapKey(f1 + 6)},
      {"F8", "\x1b[19~", tapKey(f1 + 7)},
      {"F9", "\x1b[20~", tapKey(f1 + 8)},
      {"F10", "\x1b[21~", tapKey(f1 + 9)},
      {"F11", "\x1b[23~", tapKey(usb::kF11)},
      {"F12", "\x1b[24~", tapKey(usb::kF12)},
      {"Ctrl+Page Up", "\x1b[5;5~", tapKey(usb::kPageUp, kCtrl)},
      {"Shift+Delete", "\x1b[3;2~", tapKey(usb::kDelete, kShift)},
      {"Alt+Insert", "\x1b[2;3~", tapKey(usb::kInsert, kAlt)},
      {"Ctrl+Shift+F12", "\x1b[24;6~", tapKey(usb::kF12, {.shift = true, .ctrl = true})},
      {"Shift+Tab", "\x1b[Z", tapKey(usb::kTab, kShift)},
      // The Linux console's first function keys.
      {"F1, Linux console", "\x1b[[A", tapKey(f1)},
      {"F2, Linux console", "\x1b[[B", tapKey(f1 + 1)},
      {"F3, Linux console", "\x1b[[C", tapKey(f1 + 2)},
      {"F4, Linux console", "\x1b[[D", tapKey(f1 + 3)},
      {"F5, Linux console", "\x1b[[E", tapKey(f1 + 4)},
      // The keypad in application mode.
      {"keypad Enter", "\x1bOM", tapKey(usb::kKeypadEnter)},
      {"keypad *", "\x1bOj", keypadCharacter(85, '*')},
      {"keypad +", "\x1bOk", keypadCharacter(87, '+')},
      {"keypad -", "\x1bOm", keypadCharacter(86, '-')},
      {"keypad point", "\x1bOn", keypadCharacter(99, '.')},
      {"keypad /", "\x1bOo", keypadCharacter(usb::kKeypadSlash, '/')},
      {"keypad 0", "\x1bOp", keypadCharacter(usb::kKeypad0, '0')},
      {"keypad 1", "\x1bOq", keypadCharacter(usb::kKeypad1, '1')},
      {"keypad 2", "\x1bOr", keypadCharacter(usb::kKeypad1 + 1, '2')},
      {"keypad 3", "\x1bOs", keypadCharacter(usb::kKeypad1 + 2, '3')},
      {"keypad 4", "\x1bOt", keypadCharacter(usb::kKeypad1 + 3, '4')},
      {"keypad 5", "\x1bOu", keypadCharacter(usb::kKeypad5, '5')},
      {"keypad 6", "\x1bOv", keypadCharacter(usb::kKeypad1 + 5, '6')},
      {"keypad 7", "\x1bOw", keypadCharacter(usb::kKeypad1 + 6, '7')},
      {"keypad 8", "\x1bOx", keypadCharacter(usb::kKeypad8, '8')},
      {"keypad 9", "\x1bOy", keypadCharacter(usb::kKeypad1 + 8, '9')},
      // Escape before a key is Alt.
      {"Alt+a",
       "\x1b"
       "a",
       tapKey(usageOf('a'), kAlt)},
      {"Alt+Shift+A",
       "\x1b"
       "A",
       tapKey(usageOf('a'), {.shift = true, .alt = true})},
      {"Alt+1",
       "\x1b"
       "1",
       tapKey(usageOf('1'), kAlt)},
      {"Alt+Backspace", "\x1b\x7f", tapKey(usb::kBackspace, kAlt)},
      {"Alt+Up, Escape first", "\x1b\x1b[A", tapKey(usb::kUp, kAlt)},
      {"Alt+Escape after the pause", "\x1b\x1b", tapKey(usb::kEscape, kAlt)},
      {"Alt+[ after the pause", "\x1b[", tapKey(usageOf('['), kAlt)},
      {"Alt+Shift+O after the pause", "\x1bO", tapKey(usageOf('o'), {.shift = true, .alt = true})},
      {"Alt+Enter: the window's own key, no entry", "\x1b\r", tapKey(usb::kEnter, kAlt)},
      // Text beyond the US keyboard, as an input method gives it to the window.
      {"e acute", "\xc3\xa9", {textEvent("\xc3\xa9")}},
      {"a snowman", "\xe2\x98\x83", {textEvent("\xe2\x98\x83")}},
      {"a Latin-1 byte that is no UTF-8", "\xe9", {textEvent("\xc3\xa9")}},
      // Ctrl+C stands in for Ctrl+Break.
      {"Ctrl+C", "\x03", tapKey(usb::kPause, kCtrl)},
      // Sequences of keys the console has no code for are read whole and dropped: only what
      // follows them counts.
      {"bracketed paste mark", "\x1b[200~x", typeCharacter('x')},
      {"a terminal's report", "\x1b[?1;2cx", typeCharacter('x')},
      {"a mouse report", "\x1b[<0;12;7Mx", typeCharacter('x')},
      {"an unlisted number", "\x1b[99~x", typeCharacter('x')},
      {"keypad comma", "\x1bOlx", typeCharacter('x')},
      {"a sequence with intermediates", "\x1b[1 qx", typeCharacter('x')},
      {"a sequence broken by a control byte", "\x1b[1\rx",
       concat({tapKey(usb::kEnter), typeCharacter('x')})},
      {"a byte that begins no UTF-8 character is Latin-1", "\xc3(x",
       concat({{textEvent("\xc3\x83")}, typeCharacter('('), typeCharacter('x')})},
      {"a UTF-16 surrogate", "\xed\xa0\x80x", typeCharacter('x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> expected = windowLog(c.window);
    // Two empty logs would be equal, so a case in which neither side produced anything would pass
    // without this check.
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(terminalLog(c.bytes), expected);
  }
}

TEST(TerminalKeys, EveryPrintableCharacterAndCtrlLetterGivesTheWindowsCodes) {
  // From space to tilde. 127 is DEL, which the table above covers as Backspace; stopping at 126
  // also lets the counter reach 127 and end the loop where char is signed.
  for (char c = 32; c <= 126; ++c) {
    SCOPED_TRACE(std::string("character '") + c + "'");
    EXPECT_EQ(terminalLog(std::string(1, c)), windowLog(typeCharacter(c)));
  }
  // Ctrl+C closes and Ctrl+Z suspends; Ctrl+H, Ctrl+I and Ctrl+M arrive as Backspace, Tab and
  // Enter.
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    // Ctrl+J stays in: its byte, 10, is a line feed, and is expected as Ctrl+J and not as Enter.
    if (letter == 'c' || letter == 'z' || letter == 'h' || letter == 'i' || letter == 'm') continue;
    SCOPED_TRACE(std::string("Ctrl+") + letter);
    // A control byte is the letter's place in the alphabet: 'a' gives 1, 'j' gives 10, 'y' gives
    // 25.
    EXPECT_EQ(terminalLog(std::string(1, static_cast<char>(letter - 'a' + 1))),
              windowLog(tapKey(usageOf(static_cast<char32_t>(letter)), kCtrl)));
  }
}

TEST(TerminalKeys, CtrlZSuspendsAndEntersNoKey) {
  // The expected log is written out, not taken from window events. Its single line also shows that
  // no press or release came with the suspend.
  EXPECT_EQ(terminalLog("\x1a"), std::vector<std::string>{"suspend"});
  EXPECT_EQ(terminalLog("\x1b\x1a"), std::vector<std::string>{"suspend"}) << "with Alt too";
}

TEST(TerminalKeys, AKeySplitAcrossReadsIsOneKeyAndEscapeWaitsForThePause) {
  struct Case {
    const char* name;
    std::vector<std::string> chunks;
    std::vector<KeyboardEvent> window;
  };
  // Several first chunks mean something else if the pause follows them: "\x1bO" alone settles as
  // Alt+Shift+O, yet with "A" arriving next it must become Up.
  const std::vector<Case> cases = {
      {"Up in two parts", {"\x1bO", "A"}, tapKey(usb::kUp)},
      {"Up in three parts", {"\x1b", "[", "A"}, tapKey(usb::kUp)},
      {"Ctrl+Up cut inside its parameters", {"\x1b[1;", "5A"}, tapKey(usb::kUp, kCtrl)},
      {"F5 one byte at a time", {"\x1b", "[", "1", "5", "~"}, tapKey(usb::kF1 + 4)},
      {"e acute in two parts", {"\xc3", "\xa9"}, {textEvent("\xc3\xa9")}},
      {"a snowman in three parts", {"\xe2", "\x98", "\x83"}, {textEvent("\xe2\x98\x83")}},
      {"Alt+x in two parts", {"\x1b", "x"}, tapKey(usageOf('x'), kAlt)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With no settling, each key has to be complete at its last byte. A decoder still waiting for
    // more would give an empty log and fail.
    EXPECT_EQ(terminalLog(c.chunks, false), windowLog(c.window)) << "before the pause";
  }

  // Until the pause has passed, an Escape may still begin a sequence: nothing is entered.
  TerminalKeyDecoder decoder;
  // The one key returned is the a; the Escape after it is held back.
  EXPECT_EQ(decoder.feed("a\x1b").size(), 1u);
  EXPECT_TRUE(decoder.holdsBack());
  const std::vector<TerminalKey> settled = decoder.settle();
  // Asserted, not merely expected, because the next line indexes the first element.
  ASSERT_EQ(settled.size(), 1u);
  EXPECT_EQ(settled[0].usage, usb::kEscape);
  EXPECT_FALSE(decoder.holdsBack());
  // A sequence cut short for good is dropped after the pause; what comes later is read afresh.
  EXPECT_TRUE(decoder.feed("\x1b[1;5").empty());
  // Unlike a lone "\x1b[", which settles as Alt+[, a sequence already into its parameters yields
  // no key at all.
  EXPECT_TRUE(decoder.settle().empty());
  // This byte tells whether the parameters were really forgotten: were "1;5" still held, the A
  // would complete Ctrl+Up. Read afresh, it is the a key with Shift.
  const std::vector<TerminalKey> after = decoder.feed("A");
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].usage, usageOf('a'));
  EXPECT_TRUE(after[0].shift);
}

}  // namespace
}  // namespace ravenmoor
