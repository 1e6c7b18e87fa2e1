// Every key press counts, whatever the key: keys that the key table gives no code and combinations
// that it does not list, sent as real X key events, each end the help screen's first wait. That
// wait ends at any press and takes nothing from the queues, so one more key then closes the screen;
// a press that did not count leaves the screen waiting for a third.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>

#include "adventure/texts.hpp"
#include "game_window.hpp"

namespace ravenmoor::e2e {
namespace {

using namespace std::chrono_literals;

// The help screen's last line, printed right before its first wait.
constexpr int kHelpPressAnyKeyRow = 13;
// Long enough for the game to reach the wait that follows, even on a busy machine.
constexpr auto kSettle = 300ms;

struct AnyKeyCase {
  const char* name;
  KeySym key;
  KeySym held = NoSymbol;  // a modifier held down from before the help screen's wait
};

void PrintTo(const AnyKeyCase& anyKey, std::ostream* out) { *out << anyKey.name; }

class AnyKeyTest : public GameWindowTest, public ::testing::WithParamInterface<AnyKeyCase> {
 protected:
  void beforeLaunch() override {
    // Two keys that the US layout lacks, put where the test types nothing else: a dead key in
    // place of the grave accent, a euro sign in place of q.
    deadKey_ = x_->keyCodeOf(XK_grave);
    euroKey_ = x_->keyCodeOf(XK_q);
    ASSERT_NE(deadKey_, 0);
    ASSERT_NE(euroKey_, 0);
    x_->setKeySymbol(deadKey_, XK_dead_acute);
    x_->setKeySymbol(euroKey_, XK_EuroSign);
  }

  KeyCode keyCodeOf(KeySym symbol) {
    if (symbol == XK_dead_acute) return deadKey_;
    if (symbol == XK_EuroSign) return euroKey_;
    return x_->keyCodeOf(symbol);
  }

  KeyCode deadKey_ = 0;
  KeyCode euroKey_ = 0;
};

TEST_P(AnyKeyTest, EndsTheHelpScreensFirstWait) {
  const KeyCode key = keyCodeOf(GetParam().key);
  const KeyCode held = GetParam().held == NoSymbol ? 0 : keyCodeOf(GetParam().held);
  ASSERT_NE(key, 0) << "the server's keyboard has no such key";
  ASSERT_TRUE(enterFirstLocation());

  x_->typeText("help");
  // The modifier goes down together with the Enter that opens the screen, long before the
  // screen's wait begins: only the key itself can end that wait.
  const KeyCode enter = x_->keyCodeOf(XK_Return);
  x_->pressKey(enter, 3);
  if (held != 0) x_->pressKey(held);
  x_->releaseKey(enter);
  x_->sync();
  ASSERT_TRUE(showsRow(kHelpPressAnyKeyRow, kPressAnyKey));
  std::this_thread::sleep_for(kSettle);

  x_->pressKey(key, 3);
  x_->releaseKey(key);
  x_->sync();
  // The first wait has ended and the screen waits for a typed key.
  std::this_thread::sleep_for(kSettle);
  if (held != 0) x_->releaseKey(held);
  x_->tap(XK_space);
  EXPECT_TRUE(showsCommandInputAt(1)) << "the key did not end the help screen's first wait";
}

INSTANTIATE_TEST_SUITE_P(
    KeysWithoutACode, AnyKeyTest,
    ::testing::Values(AnyKeyCase{"ScrollLock", XK_Scroll_Lock}, AnyKeyCase{"PrintScreen", XK_Print},
                      AnyKeyCase{"Pause", XK_Pause}, AnyKeyCase{"Menu", XK_Menu},
                      AnyKeyCase{"LeftWindowsKey", XK_Super_L},
                      AnyKeyCase{"RightWindowsKey", XK_Super_R},
                      AnyKeyCase{"DeadKey", XK_dead_acute}, AnyKeyCase{"EuroSign", XK_EuroSign},
                      AnyKeyCase{"AltWithAKeypadDigit", XK_KP_8, XK_Alt_L},
                      AnyKeyCase{"CtrlWithKeypadFive", XK_KP_5, XK_Control_L}),
    [](const ::testing::TestParamInfo<AnyKeyCase>& anyKey) {
      return std::string(anyKey.param.name);
    });

}  // namespace
}  // namespace ravenmoor::e2e
