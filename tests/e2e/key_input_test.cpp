// The key table as the command line shows it, typed with real X key events: letters in either
// case echo in upper case, digits, punctuation and the keys without a character change nothing,
// Backspace deletes, Enter and its equivalents end the line, and a held key repeats.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "game_window.hpp"
#include "tests/support/screen_text.hpp"

namespace ravenmoor::e2e {
namespace {

using namespace std::chrono_literals;
using ravenmoor::testing::trimmedScreenRow;

// One thing the player does on the keyboard: types text, or taps one key; either with a
// modifier held down around it.
struct Keystroke {
  const char* text = nullptr;
  KeySym key = NoSymbol;
  KeySym held = NoSymbol;
};

Keystroke typed(const char* text, KeySym held = NoSymbol) { return {text, NoSymbol, held}; }
Keystroke tapped(KeySym key, KeySym held = NoSymbol) { return {nullptr, key, held}; }

class KeyInputTest : public GameWindowTest {
 protected:
  void play(const std::vector<Keystroke>& strokes) {
    for (const Keystroke& stroke : strokes) {
      const KeyCode held = stroke.held == NoSymbol ? 0 : x_->keyCodeOf(stroke.held);
      if (held != 0) x_->pressKey(held);
      if (stroke.text != nullptr) x_->typeText(stroke.text);
      if (stroke.key != NoSymbol) x_->tap(stroke.key);
      if (held != 0) x_->releaseKey(held);
      x_->sync();
    }
  }
};

struct TypingCase {
  const char* name;
  std::vector<Keystroke> strokes;
  const char* echo;
};

void PrintTo(const TypingCase& typing, std::ostream* out) { *out << typing.name; }

class TypingTest : public KeyInputTest, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(TypingTest, EchoesWhatTheCommandLineHolds) {
  ASSERT_TRUE(enterFirstLocation());
  play(GetParam().strokes);
  // The last stroke of every case adds to the line, so once the echo is complete every earlier
  // key, ignored or not, has been taken; a key that ended the line would have lost the letters
  // before it.
  EXPECT_TRUE(showsEcho(1, GetParam().echo));
}

INSTANTIATE_TEST_SUITE_P(
    KeyTable, TypingTest,
    ::testing::Values(
        TypingCase{"LowerCaseLettersInUpperCase", {typed("go north")}, "GO NORTH"},
        TypingCase{"SpacesStayAsTyped", {typed(" go  north x")}, " GO  NORTH X"},
        TypingCase{"LettersWithShift", {typed("west", XK_Shift_L), typed("x")}, "WESTX"},
        // With Caps Lock on, Shift gives the lower-case letter again: echoed the same.
        TypingCase{"LettersWithCapsLock",
                   {tapped(XK_Caps_Lock), typed("eas"), typed("t", XK_Shift_L),
                    tapped(XK_Caps_Lock), typed("x")},
                   "EASTX"},
        TypingCase{"DigitsAndPunctuationIgnored",
                   {typed("n0123456789r!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~th")},
                   "NRTH"},
        TypingCase{"BackspaceDeletesTheLastCharacterAndNothingOnAnEmptyLine",
                   {tapped(XK_BackSpace), typed("nortx"), tapped(XK_BackSpace), typed("h")},
                   "NORTH"},
        TypingCase{"KeysWithoutACharacterIgnored",
                   {typed("n"),
                    tapped(XK_Up),
                    tapped(XK_Down),
                    tapped(XK_Left),
                    tapped(XK_Right),
                    tapped(XK_Home),
                    tapped(XK_End),
                    tapped(XK_Prior),
                    tapped(XK_Next),
                    tapped(XK_Insert),
                    tapped(XK_Delete),
                    tapped(XK_F1),
                    tapped(XK_F5),
                    tapped(XK_F10),
                    tapped(XK_F11),
                    tapped(XK_F12),
                    tapped(XK_Tab),
                    tapped(XK_Escape),
                    tapped(XK_Up, XK_Shift_L),
                    typed("o")},
                   "NO"},
        // Ctrl with a letter other than J gives the letter's own key-hit code.
        TypingCase{"CtrlWithALetterTypesTheLetter",
                   {typed("n"), tapped(XK_o, XK_Control_L), typed("w")},
                   "NOW"}),
    [](const ::testing::TestParamInfo<TypingCase>& typing) {
      return std::string(typing.param.name);
    });

// Every key whose key-hit code is 13 ends the line as Enter does.
struct LineEndCase {
  const char* name;
  KeySym key;
  KeySym held;
};

void PrintTo(const LineEndCase& lineEnd, std::ostream* out) { *out << lineEnd.name; }

class LineEndTest : public KeyInputTest, public ::testing::WithParamInterface<LineEndCase> {};

TEST_P(LineEndTest, EndsTheCommandLine) {
  ASSERT_TRUE(enterFirstLocation());
  play({typed("s")});
  ASSERT_TRUE(showsEcho(1, "S"));
  play({tapped(GetParam().key, GetParam().held)});
  EXPECT_TRUE(showsCommandInputAt(2)) << "SOUTH from location 1 leads to location 2";
}

INSTANTIATE_TEST_SUITE_P(KeyTable, LineEndTest,
                         ::testing::Values(LineEndCase{"Enter", XK_Return, NoSymbol},
                                           LineEndCase{"CtrlEnter", XK_Return, XK_Control_L},
                                           LineEndCase{"CtrlJ", XK_j, XK_Control_L},
                                           LineEndCase{"KeypadEnter", XK_KP_Enter, NoSymbol}),
                         [](const ::testing::TestParamInfo<LineEndCase>& lineEnd) {
                           return std::string(lineEnd.param.name);
                         });

// The server repeats a held key (first after about 660 ms, then every 40 ms): each repeat is one
// more press, and the echo grows for as long as the key is down.
TEST_F(KeyInputTest, HeldLetterRepeatsInTheEcho) {
  ASSERT_TRUE(enterFirstLocation());
  const KeyCode letter = x_->keyCodeOf(XK_n);
  x_->pressKey(letter);
  x_->sync();
  std::this_thread::sleep_for(1500ms);
  x_->releaseKey(letter);
  x_->sync();

  // The line is complete once the echo has stopped changing.
  const int promptRow = promptRowAt(1);
  std::string echo;
  auto lastChange = std::chrono::steady_clock::now();
  const auto deadline = lastChange + kPatience;
  while (std::chrono::steady_clock::now() < deadline &&
         std::chrono::steady_clock::now() - lastChange < 500ms) {
    if (const std::optional<Picture> shown = x_->pictureOf(window())) {
      const std::string row = trimmedScreenRow(*shown, promptRow);
      if (row != echo) {
        echo = row;
        lastChange = std::chrono::steady_clock::now();
      }
    }
    std::this_thread::sleep_for(20ms);
  }
  ASSERT_GE(echo.size(), 2u) << "row " << promptRow << ": " << echo;
  const std::string letters = echo.substr(2);
  std::printf("[   INFO   ] a key held 1.5 s gave %zu letters\n", letters.size());
  EXPECT_EQ(letters.find_first_not_of('N'), std::string::npos) << letters;
  // One press and, at the measured rates, about 20 repeats; a loaded server repeats less often.
  EXPECT_GE(letters.size(), 5u) << "the held key did not repeat: " << echo;
}

}  // namespace
}  // namespace ravenmoor::e2e
