// The X server fails under the running game: it dies, or it freezes. Either way the game ends in
// one orderly way with one message, and a signal still ends it.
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

}  // namespace
}  // namespace ravenmoor::e2e
