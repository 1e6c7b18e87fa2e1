// A game thread that cannot be started (the user's process limit is reached) is an error the
// game reports on one line with status 1, not an abort. Root is exempt from the limit, so the game
// runs as a user of its own, which needs root to arrange.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "child_process.hpp"
#include "tests/support/game_copy_for_user.hpp"
#include "xvfb_server.hpp"

namespace ravenmoor::e2e {
namespace {

using namespace std::chrono_literals;

constexpr const char* kPrlimit = "/usr/bin/prlimit";
constexpr const char* kSetpriv = "/usr/bin/setpriv";
// A user and group id nobody has, picked per test process so parallel runs do not share a count.
constexpr int kFirstUnusedId = 61000;
constexpr int kUnusedIds = 4000;

TEST(ThreadLimitTest, GameThreadThatCannotStartGivesOneLineAndStatusOne) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can run the game as another user";
  if (access(kPrlimit, X_OK) != 0 || access(kSetpriv, X_OK) != 0) {
    GTEST_SKIP() << "prlimit or setpriv is missing";
  }
  // The build tree may be out of the other user's reach: that user runs a copy of the game.
  const uid_t id = kFirstUnusedId + getpid() % kUnusedIds;
  const testing::GameCopyForUser game(RAVENMOOR_BINARY, id);
  if (!game.whyUnavailable().empty()) GTEST_SKIP() << game.whyUnavailable();
  const std::string idText = std::to_string(id);
  XvfbServer server;
  ASSERT_TRUE(server.ready()) << "Xvfb did not start";

  Pipe standardError;
  ChildSetup setup;
  setup.arguments = {kPrlimit,
                     "--nproc=1:1",
                     kSetpriv,
                     "--reuid=" + idText,
                     "--regid=" + idText,
                     "--clear-groups",
                     "--",
                     game.program().string()};
  setup.unsetEnvironment = {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
  setup.setEnvironment = {"DISPLAY=" + server.display()};
  setup.descriptors = {{standardError.writeEnd, STDERR_FILENO}};
  std::optional<int> status;
  {
    ChildProcess limited(setup);
    standardError.closeWriteEnd();
    status = limited.waitForExit(10s);
  }
  const std::string message = standardError.read(2s);

  ASSERT_TRUE(status.has_value()) << "the game still runs 10 s after its start";
  EXPECT_EQ(*status, 1) << "stderr: " << message;
  EXPECT_EQ(message.rfind("ravenmoor: cannot start the game's thread: ", 0), 0u)
      << "expected our line, got: " << message;
  EXPECT_EQ(message.find('\n'), message.size() - 1) << "expected one line, got: " << message;
}

}  // namespace
}  // namespace ravenmoor::e2e
