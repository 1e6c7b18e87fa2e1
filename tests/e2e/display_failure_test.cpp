// The X server fails under the running game: when it dies, the game ends in one orderly way with
// one message and status 1; when it is stopped, a signal still ends the game with status 0.
// Either way the game's kept recording replays to its end, with the status the game ended with.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "game_window.hpp"

namespace ravenmoor::e2e {
namespace {

using namespace std::chrono_literals;

class DisplayFailureTest : public GameWindowTest {
 protected:
  void TearDown() override {
    GameWindowTest::TearDown();
    std::error_code ignored;
    std::filesystem::remove_all(stateHome_, ignored);
  }
  std::vector<std::pair<int, int>> gameDescriptors() override {
    return {{standardError_.writeEnd, STDERR_FILENO}};
  }
  // The game is kept in a state folder of the test's own, where it is the only one.
  std::vector<std::string> gameEnvironment() override {
    return {"XDG_STATE_HOME=" + stateHome_.string()};
  }

  std::string standardError() {
    standardError_.closeWriteEnd();
    return standardError_.read(2s);
  }

  // The kept game replayed without a window, as `--replay last --headless` does: expects it to
  // run to its closing record and end with status.
  void expectKeptGameReplaysToItsEnd(int status) {
    Pipe out;
    Pipe err;
    ChildSetup setup;
    setup.arguments = {RAVENMOOR_BINARY, "--replay", "last", "--headless"};
    setup.setEnvironment = gameEnvironment();
    setup.unsetEnvironment = {"DISPLAY"};
    setup.descriptors = {{out.writeEnd, STDOUT_FILENO}, {err.writeEnd, STDERR_FILENO}};
    ChildProcess replay(setup);
    out.closeWriteEnd();
    err.closeWriteEnd();
    const std::string printed = out.read(20s);
    const std::string said = err.read(2s);
    EXPECT_EQ(replay.waitForExit(20s), status) << said;
    EXPECT_EQ(said, "") << "the kept game does not replay to its end";
    EXPECT_EQ(printed.rfind("exit status " + std::to_string(status) + ", page 0 digest ", 0), 0u)
        << printed;
  }

  Pipe standardError_;
  std::filesystem::path stateHome_ = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "display-XXXXXX").string();
    return std::filesystem::path(mkdtemp(pattern.data()));
  }();
};

TEST_F(DisplayFailureTest, ServerDyingMidGameEndsWithOneLineAndStatusOne) {
  ASSERT_TRUE(enterFirstLocation());
  // The test's own connection first: the X library would end the test too.
  x_.reset();
  server_->signal(SIGKILL);

  const std::optional<int> status = exitStatus(5s);
  const std::string message = standardError();
  ASSERT_TRUE(status.has_value()) << "the game still runs 5 s after its X server died";
  EXPECT_EQ(*status, 1) << "stderr: " << message;
  EXPECT_EQ(message, "ravenmoor: lost the connection to the display\n");
  // The game ended with the window, as if closed: so does its recording.
  expectKeptGameReplaysToItsEnd(1);
}

// A stopped X server answers nothing, so the window can neither take a picture nor be closed:
// the game must end without closing it.
class FrozenServerTest : public DisplayFailureTest, public ::testing::WithParamInterface<int> {
 protected:
  void TearDown() override {
    // Continued, so the test's own connection and the server can close.
    server_->signal(SIGCONT);
    DisplayFailureTest::TearDown();
  }
};

TEST_P(FrozenServerTest, SignalEndsTheGameWithStatusZero) {
  ASSERT_TRUE(enterFirstLocation());
  server_->signal(SIGSTOP);
  // The command input presents 30 frames a second: the window is stuck in its next one by now.
  std::this_thread::sleep_for(300ms);
  ASSERT_FALSE(exitStatus(0ms).has_value()) << "the game ended by itself";

  const auto signalled = std::chrono::steady_clock::now();
  game_->signal(GetParam());
  const std::optional<int> status = exitStatus(3s);
  const std::chrono::duration<double, std::milli> took =
      std::chrono::steady_clock::now() - signalled;

  ASSERT_TRUE(status.has_value()) << "the game still runs 3 s after the signal";
  EXPECT_EQ(*status, 0) << "stderr: " << standardError();
  std::printf("[   INFO   ] signal %d to process exit with the X server stopped took %.1f ms\n",
              GetParam(), took.count());
  // The close may take a quarter of a second before the process ends without it; a loaded
  // machine adds to that, but a wait for the stopped server adds for ever.
  EXPECT_LT(took.count(), 1000.0);
  expectKeptGameReplaysToItsEnd(0);
}

std::string signalName(const ::testing::TestParamInfo<int>& signal) {
  return signal.param == SIGTERM ? "Sigterm" : "Sigint";
}

INSTANTIATE_TEST_SUITE_P(Signals, FrozenServerTest, ::testing::Values(SIGTERM, SIGINT), signalName);

}  // namespace
}  // namespace ravenmoor::e2e
