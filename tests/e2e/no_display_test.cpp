// Without a window system the game must not run invisibly: it says why on one line and fails.
#include <gtest/gtest.h>
#include <unistd.h>

#include "game_process.hpp"

namespace ravenmoor::e2e {
namespace {

TEST(NoDisplayTest, ExitsNonZeroWithOneLineOnStandardError) {
  Pipe standardError;
  std::unique_ptr<ChildProcess> game = startGame("", {{standardError.writeEnd, STDERR_FILENO}});
  standardError.closeWriteEnd();

  const std::optional<int> status = game->waitForExit(std::chrono::seconds(10));
  const std::string message = standardError.read(std::chrono::seconds(2));

  ASSERT_TRUE(status.has_value()) << "the game kept running without a display";
  EXPECT_NE(*status, 0) << "stderr: " << message;
  // Our one line; a window-system library that was probed may have said something before it.
  const std::size_t ours = message.find("ravenmoor: cannot open the game window: ");
  ASSERT_NE(ours, std::string::npos) << "expected a clear reason, got: " << message;
  EXPECT_EQ(message.find('\n', ours), message.size() - 1) << "stderr: " << message;
}

}  // namespace
}  // namespace ravenmoor::e2e
