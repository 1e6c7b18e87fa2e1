// A keyboard layout other than the US one, switched on the X server before the game starts:
// characters come from the layout, not from the key's position. On the German layout the key in
// the US layout's Y position gives z, and the one in its Z position gives y.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>

#include "game_window.hpp"

namespace ravenmoor::e2e {
namespace {

class GermanLayoutTest : public GameWindowTest {
 protected:
  void beforeLaunch() override {
    // The physical keys, named by what the server's default US layout puts on them.
    usY_ = x_->keyCodeOf(XK_y);
    usZ_ = x_->keyCodeOf(XK_z);
    usSemicolon_ = x_->keyCodeOf(XK_semicolon);
    ASSERT_NE(usY_, 0);
    ASSERT_NE(usZ_, 0);
    ASSERT_NE(usSemicolon_, 0);
    ChildSetup setup;
    setup.arguments = {"/usr/bin/setxkbmap", "-display", server_->display(), "de"};
    ChildProcess setxkbmap(setup);
    ASSERT_EQ(setxkbmap.waitForExit(std::chrono::seconds(10)), 0) << "setxkbmap de failed";
  }

  void tapKey(KeyCode code) {
    x_->pressKey(code);
    x_->releaseKey(code);
    x_->sync();
  }

  KeyCode usY_ = 0;
  KeyCode usZ_ = 0;
  KeyCode usSemicolon_ = 0;
};

TEST_F(GermanLayoutTest, LettersComeFromTheLayout) {
  ASSERT_TRUE(enterFirstLocation());
  tapKey(usY_);
  // The German layout puts o with diaeresis here: a character, but no letter of the line.
  tapKey(usSemicolon_);
  tapKey(usZ_);
  EXPECT_TRUE(showsEcho(1, "ZY"));
}

}  // namespace
}  // namespace ravenmoor::e2e
