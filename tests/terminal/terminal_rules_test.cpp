// The terminal host's rules on their own: every key a terminal reports and what the console gets
// for it (checked against the window's own translation where both can have the key), the colour
// map, and when the countdown is worth writing for a screen reader.
#include <curses.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/key_translation.hpp"
#include "console/terminal/reader_throttle.hpp"
#include "console/terminal/terminal_colours.hpp"
#include "console/terminal/terminal_keys.hpp"
#include "console/usb_scan_codes.hpp"
#include "tests/support/key_script.hpp"

namespace ravenmoor {
namespace {

using Kind = TerminalKeyAction::Kind;

TerminalKeyAction pressOf(std::int32_t hitCode, std::uint8_t character, std::uint8_t scanCode) {
  return {Kind::press, hitCode, TypedKey{character, scanCode}};
}

TEST(TerminalKeys, EachReportedKeyGivesItsCodes) {
  struct Case {
    const char* name;
    bool isKeyCode;
    std::uint32_t key;
    TerminalKeyAction expected;
  };
  const std::vector<Case> cases = {
      {"Enter", false, '\r', pressOf(13, 13, 28)},
      {"keypad Enter", true, KEY_ENTER, pressOf(13, 13, 28)},
      {"Ctrl+J", false, '\n', pressOf(13, 10, 36)},
      {"Backspace as DEL", false, 127, pressOf(8, 8, 14)},
      {"Backspace as Ctrl+H", false, 8, pressOf(8, 8, 14)},
      {"Backspace from terminfo", true, KEY_BACKSPACE, pressOf(8, 8, 14)},
      {"Tab", false, '\t', pressOf(9, 9, 15)},
      {"Escape", false, 27, pressOf(27, 27, 1)},
      {"Up", true, KEY_UP, pressOf(18432, 0, 72)},
      {"Down", true, KEY_DOWN, pressOf(20480, 0, 80)},
      {"Left", true, KEY_LEFT, pressOf(19200, 0, 75)},
      {"Right", true, KEY_RIGHT, pressOf(19712, 0, 77)},
      {"Home", true, KEY_HOME, pressOf(18176, 0, 71)},
      {"End", true, KEY_END, pressOf(20224, 0, 79)},
      {"Page Up", true, KEY_PPAGE, pressOf(18688, 0, 73)},
      {"Page Down", true, KEY_NPAGE, pressOf(20736, 0, 81)},
      {"Insert", true, KEY_IC, pressOf(20992, 0, 82)},
      {"Delete", true, KEY_DC, pressOf(21248, 0, 83)},
      {"F1", true, KEY_F(1), pressOf(256 * 59, 0, 59)},
      {"F2", true, KEY_F(2), pressOf(256 * 60, 0, 60)},
      {"F3", true, KEY_F(3), pressOf(256 * 61, 0, 61)},
      {"F4", true, KEY_F(4), pressOf(256 * 62, 0, 62)},
      {"F5", true, KEY_F(5), pressOf(256 * 63, 0, 63)},
      {"F6", true, KEY_F(6), pressOf(256 * 64, 0, 64)},
      {"F7", true, KEY_F(7), pressOf(256 * 65, 0, 65)},
      {"F8", true, KEY_F(8), pressOf(256 * 66, 0, 66)},
      {"F9", true, KEY_F(9), pressOf(256 * 67, 0, 67)},
      {"F10", true, KEY_F(10), pressOf(256 * 68, 0, 68)},
      {"F11", true, KEY_F(11), pressOf(34048, 0, 133)},
      {"F12", true, KEY_F(12), pressOf(34304, 0, 134)},
      {"Ctrl+A", false, 1, pressOf('a', 1, 30)},
      {"Ctrl+S, no flow control", false, 19, pressOf('s', 19, 31)},
      {"Ctrl+Q, no flow control", false, 17, pressOf('q', 17, 16)},
      {"Ctrl+Y", false, 25, pressOf('y', 25, 21)},
      {"a", false, 'a', pressOf('a', 'a', 30)},
      {"Shift+A", false, 'A', pressOf('A', 'A', 30)},
      {"space", false, ' ', pressOf(' ', ' ', 57)},
      {"e acute (UTF-8 decoded)", false, 0xE9, pressOf(0xE9, 0xE9, 0)},
      {"Ctrl+C: the close request", false, 3, {Kind::close, 0, std::nullopt}},
      {"Ctrl+Z: suspension", false, 26, {Kind::suspend, 0, std::nullopt}},
      {"Shift+Tab: no code", true, KEY_BTAB, {}},
      {"Ctrl+backslash: no code", false, 28, {}},
      {"a snowman: no code", false, 0x2603, {}},
      {"C1 control: no code", false, 0x85, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TerminalKeyAction got = translateTerminalKey(c.isKeyCode, c.key);
    EXPECT_EQ(got.kind, c.expected.kind);
    EXPECT_EQ(got.hitCode, c.expected.hitCode);
    EXPECT_EQ(got.typed, c.expected.typed);
  }
}

// The first press the window's translation makes of some keyboard events.
class FirstPress : public KeySink {
 public:
  void keyPressed(std::int32_t hitCode, std::optional<TypedKey> typed) override {
    if (!pressed) pressed = TerminalKeyAction{Kind::press, hitCode, typed};
  }
  void keyReleased(std::int32_t) override {}
  void closeRequested() override {}
  void keyPressedWithoutEntry() override {}
  std::optional<TerminalKeyAction> pressed;
};

TerminalKeyAction windowPressOf(const std::vector<KeyboardEvent>& events) {
  FirstPress sink;
  KeyTranslator translator(sink, false, false);
  for (const KeyboardEvent& event : events) {
    if (event.kind == KeyboardEvent::Kind::keyDown && event.usage == usb::kLeftShift) continue;
    translator.handle(event);
  }
  return sink.pressed.value_or(TerminalKeyAction{});
}

TEST(TerminalKeys, EveryPrintableCharacterEntersTheQueuesAsTheWindowsUsKeyboardGivesIt) {
  for (char c = 32; c <= 126; ++c) {
    SCOPED_TRACE(std::string("character '") + c + "'");
    EXPECT_EQ(translateTerminalKey(false, static_cast<std::uint32_t>(c)),
              windowPressOf(testing::typeCharacter(c)));
  }
}

TEST(TerminalKeys, CtrlLettersAsTheWindowGivesThemWhereTheTerminalCanTellThem) {
  // Ctrl+C closes and Ctrl+Z suspends; Ctrl+H, Ctrl+I and Ctrl+M arrive as Backspace, Tab and
  // Enter, and Ctrl+J is the window's Ctrl+J.
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    if (letter == 'c' || letter == 'z' || letter == 'h' || letter == 'i' || letter == 'm') continue;
    SCOPED_TRACE(std::string("Ctrl+") + letter);
    const int usage = usb::kA + (letter - 'a');
    EXPECT_EQ(translateTerminalKey(false, static_cast<std::uint32_t>(letter - 'a' + 1)),
              windowPressOf(testing::tapKey(usage, {.ctrl = true})));
  }
}

TEST(TerminalColours, EachConsoleColourBecomesTheTerminalColourOfTheSameName) {
  // The console's colours by name, then the terminal's (ANSI) colours by name.
  const std::vector<std::string> console = {"black", "blue",    "green",  "cyan",
                                            "red",   "magenta", "yellow", "white"};
  const std::vector<std::string> terminal = {"black", "red",     "green", "yellow",
                                             "blue",  "magenta", "cyan",  "white"};
  for (int colour = 0; colour < 16; ++colour) {
    SCOPED_TRACE("colour " + std::to_string(colour));
    const TerminalColour sixteen = terminalColourFor(colour, ColourDepth::sixteen);
    EXPECT_EQ(terminal[std::size_t(sixteen.number & 7)], console[std::size_t(colour & 7)]);
    EXPECT_EQ(sixteen.number >= 8, colour >= 8) << "intensity stays the bright half";
    EXPECT_FALSE(sixteen.bold);
    const TerminalColour eight = terminalColourFor(colour, ColourDepth::eight);
    EXPECT_EQ(eight, (TerminalColour{sixteen.number & 7, colour >= 8}))
        << "eight colours: the dark one, bold for bright";
    const Rgb rgb = kPalette[std::size_t(colour)];
    EXPECT_EQ(terminalColourFor(colour, ColourDepth::direct).number,
              rgb.red * 65536 + rgb.green * 256 + rgb.blue);
  }
}

TEST(TerminalColours, DepthFollowsWhatTerminfoSays) {
  EXPECT_EQ(colourDepthFor(false, 256, false), ColourDepth::none);
  EXPECT_EQ(colourDepthFor(true, 2, false), ColourDepth::none);
  EXPECT_EQ(colourDepthFor(true, 8, false), ColourDepth::eight);
  EXPECT_EQ(colourDepthFor(true, 16, false), ColourDepth::sixteen);
  EXPECT_EQ(colourDepthFor(true, 256, false), ColourDepth::sixteen);
  EXPECT_EQ(colourDepthFor(true, 256, true), ColourDepth::sixteen) << "RGB flag without colours";
  EXPECT_EQ(colourDepthFor(true, 1 << 24, true), ColourDepth::direct);
}

TEST(ReaderThrottle, TheCountdownIsWrittenOnlyWhenItEntersANewTenSecondStep) {
  struct Case {
    const char* shown;
    const char* next;
    bool write;
  };
  const std::vector<Case> cases = {
      {"  9:59.900", "  9:59.867", false},
      {"  9:51.000", "  9:50.000", false},
      {"  9:50.001", "  9:49.999", true},
      {"  9:00.010", "  8:59.977", true},  // a whole minute crossed
      {"  0:10.001", "  0: 9.968", true},
      {"  0: 9.968", "  0: 0.035", false},
      {"  0: 0.035", "  0: 0.000", false},
      {"  9:59.900", "  9:59.900", false},
      {"           ", "  9:59.900", true},  // the countdown's first appearance
      {"  9:59.900", "           ", true},  // another screen
      {"ABCDEFGHIJK", "  9:59.900", true},
      {"  9:59.900", "TUNNELS    ", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.shown + "\" then \"" + c.next + "\"");
    EXPECT_EQ(countdownWorthWriting(c.shown, c.next), c.write);
  }
  double seconds = 0;
  ASSERT_TRUE(readCountdownSeconds("  9:59.900", seconds));
  EXPECT_DOUBLE_EQ(seconds, 599.9);
  ASSERT_TRUE(readCountdownSeconds("  0: 5.250", seconds));
  EXPECT_DOUBLE_EQ(seconds, 5.25);
  EXPECT_FALSE(readCountdownSeconds("  9 59.900", seconds));
  EXPECT_FALSE(readCountdownSeconds("   :59.900", seconds));
}

}  // namespace
}  // namespace ravenmoor
