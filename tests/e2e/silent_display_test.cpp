// A display that accepts the connection and never answers: opening the window gives up after a
// few seconds with the usual one line and status 1, and a signal meanwhile ends the game at once
// with status 0, as a close request does.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>

#include "game_process.hpp"

namespace ravenmoor::e2e {
namespace {

using namespace std::chrono_literals;

// Display numbers far above those Xvfb picks for itself.
constexpr int kFirstDisplayNumber = 600;
constexpr int kLastDisplayNumber = 900;

// A listening socket where the X library looks first for a local display (the abstract name of
// its socket), which never accepts and never answers.
class SilentDisplay {
 public:
  SilentDisplay() {
    for (int number = kFirstDisplayNumber; number <= kLastDisplayNumber; ++number) {
      socket_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      if (socket_ < 0) return;
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      const std::string name = "/tmp/.X11-unix/X" + std::to_string(number);
      // The abstract name: a zero byte, then the path, without a terminating zero.
      std::memcpy(address.sun_path + 1, name.data(), name.size());
      const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
      if (bind(socket_, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
          listen(socket_, 4) == 0) {
        display_ = ":" + std::to_string(number);
        return;
      }
      close(socket_);
      socket_ = -1;
    }
  }
  ~SilentDisplay() {
    if (socket_ >= 0) close(socket_);
  }
  SilentDisplay(const SilentDisplay&) = delete;
  SilentDisplay& operator=(const SilentDisplay&) = delete;

  const std::string& display() const { return display_; }
  // Waits until a client has connected (and waits for an answer it never gets).
  bool clientWaiting(std::chrono::milliseconds patience) const {
    pollfd pending{socket_, POLLIN, 0};
    return poll(&pending, 1, static_cast<int>(patience.count())) == 1;
  }

 private:
  int socket_ = -1;
  std::string display_;
};

class SilentDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(silent_.display().empty()) << "no free display number for the silent socket";
    game_ = startGame(silent_.display(), {{standardError_.writeEnd, STDERR_FILENO}});
    standardError_.closeWriteEnd();
    ASSERT_TRUE(game_->started());
  }

  SilentDisplay silent_;
  Pipe standardError_;
  std::unique_ptr<ChildProcess> game_;
};

TEST_F(SilentDisplayTest, OpeningTheWindowGivesUpWithOneLineAndStatusOne) {
  ASSERT_TRUE(silent_.clientWaiting(5s)) << "the game never connected to the display";
  const std::optional<int> status = game_->waitForExit(20s);
  const std::string message = standardError_.read(2s);

  ASSERT_TRUE(status.has_value()) << "the game still waits for the display after 20 s";
  EXPECT_EQ(*status, 1) << "stderr: " << message;
  EXPECT_EQ(message.rfind("ravenmoor: cannot open the game window: ", 0), 0u)
      << "expected our line, got: " << message;
  EXPECT_EQ(message.find('\n'), message.size() - 1) << "expected one line, got: " << message;
}

class SignalWhileOpeningTest : public SilentDisplayTest,
                               public ::testing::WithParamInterface<int> {};

TEST_P(SignalWhileOpeningTest, EndsTheGameAtOnceWithStatusZero) {
  ASSERT_TRUE(silent_.clientWaiting(5s)) << "the game never connected to the display";
  game_->signal(GetParam());
  const std::optional<int> status = game_->waitForExit(1s);
  ASSERT_TRUE(status.has_value()) << "the game still runs 1 s after the signal";
  EXPECT_EQ(*status, 0) << "stderr: " << standardError_.read(1s);
}

std::string signalName(const ::testing::TestParamInfo<int>& signal) {
  return signal.param == SIGTERM ? "Sigterm" : "Sigint";
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalWhileOpeningTest, ::testing::Values(SIGTERM, SIGINT),
                         signalName);

}  // namespace
}  // namespace ravenmoor::e2e
