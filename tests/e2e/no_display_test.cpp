// The game asks only for the window system the environment names. Without one it must not run
// invisibly: it says why on one line, its own, and fails. With both named, X11 wins.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game_process.hpp"
#include "game_window.hpp"
#include "hosts/window/window_system.hpp"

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

// The line names the program as it was started, and offers the terminal by the command that
// starts it from where the player stands: a launcher script says which, or else the program's
// own name does (as once installed on the PATH).
TEST(NoDisplayTest, NamesTheProgramAndTheCommandThatStartsItHere) {
  namespace fs = std::filesystem;
  const fs::path folder =
      fs::temp_directory_path() / ("ravenmoor-renamed-" + std::to_string(getpid()));
  fs::create_directories(folder);
  const fs::path renamed = folder / "moor-copy";
  fs::remove(renamed);
  fs::create_symlink(RAVENMOOR_BINARY, renamed);
  struct Case {
    std::string program;
    std::vector<std::string> environment;
    const char* lineStart;
    const char* offer;
  };
  const Case cases[] = {
      {RAVENMOOR_BINARY, {}, "ravenmoor: ", "(to play in this terminal: ravenmoor --terminal)"},
      {RAVENMOOR_BINARY,
       {"RAVENMOOR_LAUNCHER=bash scripts/play.sh"},
       "ravenmoor: ",
       "(to play in this terminal: bash scripts/play.sh --terminal)"},
      {renamed.string(), {}, "moor-copy: ", "(to play in this terminal: moor-copy --terminal)"},
      {renamed.string(),
       {"RAVENMOOR_LAUNCHER=bash '/home/a b/scripts/play.sh'"},
       "moor-copy: ",
       "(to play in this terminal: bash '/home/a b/scripts/play.sh' --terminal)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program + (c.environment.empty() ? "" : " " + c.environment[0]));
    Pipe standardError;
    ChildSetup setup;
    setup.arguments = {c.program};
    setup.unsetEnvironment = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR",
                              "RAVENMOOR_LAUNCHER"};
    setup.setEnvironment = c.environment;
    setup.descriptors = {{standardError.writeEnd, STDERR_FILENO}};
    ChildProcess game(setup);
    standardError.closeWriteEnd();
    const std::optional<int> status = game.waitForExit(std::chrono::seconds(10));
    const std::string message = standardError.read(std::chrono::seconds(2));
    EXPECT_EQ(status, 1) << message;
    EXPECT_EQ(message.rfind(std::string(c.lineStart) + "cannot open the game window: ", 0), 0u)
        << message;
    EXPECT_NE(message.find(std::string(c.offer) + "\n"), std::string::npos) << message;
  }
  fs::remove_all(folder);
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
