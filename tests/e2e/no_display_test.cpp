// The game asks only for the window system the environment names. Without one it must not run
// invisibly: it says why on one line, its own, and fails. With both named, X11 wins.
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string_view>

#include "hosts/window/window_system.hpp"
#include "game_process.hpp"
#include "game_window.hpp"

namespace ravenmoor::e2e {
namespace {

struct NamedWindowSystem {
  const char* display;
  const char* waylandDisplay;
  std::optional<std::string_view> driver;
};

constexpr NamedWindowSystem kNamedWindowSystems[] = {
    {":0", nullptr, "x11"},           {nullptr, "wayland-0", "wayland"},
    {":0", "wayland-0", "x11"},                                // both: X11 wins
    {nullptr, nullptr, std::nullopt}, {"", "", std::nullopt},  // set but empty names nothing
    {"", "wayland-0", "wayland"},
};

TEST(WindowSystemChoiceTest, OnlyTheOneTheEnvironmentNames) {
  for (const NamedWindowSystem& entry : kNamedWindowSystems) {
    SCOPED_TRACE(::testing::Message()
                 << "DISPLAY=" << (entry.display ? entry.display : "(unset)") << " WAYLAND_DISPLAY="
                 << (entry.waylandDisplay ? entry.waylandDisplay : "(unset)"));
    EXPECT_EQ(windowSystemNamedBy(entry.display, entry.waylandDisplay), entry.driver);
  }
}

TEST(NoDisplayTest, ExitsNonZeroWithOnlyItsOwnLineOnStandardError) {
  Pipe standardError;
  // Without a runtime directory a probe of Wayland complains on standard error by itself.
  std::unique_ptr<ChildProcess> game =
      startGame("", {{standardError.writeEnd, STDERR_FILENO}}, {}, {"XDG_RUNTIME_DIR"});
  standardError.closeWriteEnd();

  const std::optional<int> status = game->waitForExit(std::chrono::seconds(10));
  const std::string message = standardError.read(std::chrono::seconds(2));

  ASSERT_TRUE(status.has_value()) << "the game kept running without a display";
  EXPECT_EQ(*status, 1) << "stderr: " << message;
  EXPECT_EQ(message.rfind("ravenmoor: cannot open the game window: ", 0), 0u)
      << "expected our line first, got: " << message;
  EXPECT_EQ(message.find('\n'), message.size() - 1) << "expected one line, got: " << message;
  EXPECT_NE(message.find("(to play in this terminal: ravenmoor --terminal)"), std::string::npos)
      << "the way to play without a display, got: " << message;
}

// A Wayland display that does not exist beside a working X display: the window opens on X11.
class BothWindowSystemsNamedTest : public GameWindowTest {
 protected:
  std::vector<std::string> gameEnvironment() override {
    return {"WAYLAND_DISPLAY=ravenmoor-no-such-wayland-display"};
  }
};

TEST_F(BothWindowSystemsNamedTest, OpensTheWindowOnX11) { EXPECT_TRUE(showsIntroduction()); }

}  // namespace
}  // namespace ravenmoor::e2e
