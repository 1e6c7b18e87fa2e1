// The X server fails under the running game: when it dies, the game ends in one orderly way with
// one message and status 1; when it is stopped, a signal still ends the game with status 0.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "game_window.hpp"

namespace ravenmoor::e2e {
namespace {

using namespace std::chrono_literals;

class DisplayFailureTest : public GameWindowTest {
 protected:
  std::vector<std::pair<int, int>> gameDescriptors() override {
    return {{standardError_.writeEnd, STDERR_FILENO}};
  }

  std::string standardError() {
    standardError_.closeWriteEnd();
    return standardError_.read(2s);
  }

  Pipe standardError_;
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
}

std::string signalName(const ::testing::TestParamInfo<int>& signal) {
  return signal.param == SIGTERM ? "Sigterm" : "Sigint";
}

INSTANTIATE_TEST_SUITE_P(Signals, FrozenServerTest, ::testing::Values(SIGTERM, SIGINT), signalName);

}  // namespace
}  // namespace ravenmoor::e2e
