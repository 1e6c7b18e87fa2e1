// What --replay makes of paths that are no recording file, or are one in an odd form: a folder, a
// device, a socket, a file over the size cap, a line over the line cap, endless streams through
// a pipe, a recording through a pipe, a file the user cannot read. Each ends promptly with its
// status and, when refused, one line naming the path (and the line where one applies), whatever
// the input within a generous bound of memory. No window system is used.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "game_process.hpp"
#include "tests/support/game_copy_for_user.hpp"

namespace ravenmoor::e2e {
namespace {

namespace fs = std::filesystem;

const fs::path kRecordings = fs::path(RAVENMOOR_SOURCE_DIR) / "tests/recordings";
// Reading the worst accepted input, 16 MiB of the shortest records, peaks near 190 MiB; reading
// everything first took gigabytes.
constexpr long kPeakMemoryBoundKiB = 256 * 1024;

std::string contentsOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A folder of the test's own, which the unused user may enter, removed with everything in it.
class Scratch {
 public:
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "ravenmoor-paths-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) folder_ = pattern;
    fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  }
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  fs::path file(const std::string& name, const std::string& text) const {
    const fs::path path = folder_ / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  const fs::path& folder() const { return folder_; }

 private:
  fs::path folder_;
};

// Writes into a pipe until it has written all or, for an endless writer, until the reader goes.
using PipeWriter = std::function<void(int fd)>;

void writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t count = write(fd, text.data(), text.size());
    if (count <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(count));
  }
}

PipeWriter writing(std::string text) {
  return [text](int fd) { writeAll(fd, text); };
}

PipeWriter writingEndlessly(std::string first, std::string repeated) {
  return [first, repeated](int fd) {
    std::string block;
    while (block.size() < 64 * 1024) block += repeated;
    writeAll(fd, first);
    while (write(fd, block.data(), block.size()) > 0) {
    }
  };
}

// The writer on its own thread, from before the game opens the pipe until the game is done.
class PipeFeed {
 public:
  PipeFeed(fs::path path, PipeWriter writer) : path_(std::move(path)) {
    thread_ = std::thread([this, writer] {
      // The game leaves an endless pipe halfway: that write fails rather than kill the test.
      sigset_t pipeSignal;
      sigemptyset(&pipeSignal);
      sigaddset(&pipeSignal, SIGPIPE);
      pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
      const int fd = open(path_.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd < 0) return;
      writer(fd);
      close(fd);
    });
  }
  ~PipeFeed() {
    // A game that never opened the pipe would leave the writer waiting for a reader.
    const int reader = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (reader >= 0) close(reader);
    thread_.join();
  }
  PipeFeed(const PipeFeed&) = delete;
  PipeFeed& operator=(const PipeFeed&) = delete;

 private:
  fs::path path_;
  std::thread thread_;
};

struct Replay {
  std::optional<int> status;
  std::optional<long> peakMemoryKiB;
  std::string out;
  std::string err;
};

Replay replayHeadless(const fs::path& path, const fs::path& program = RAVENMOOR_BINARY,
                      std::optional<uid_t> user = std::nullopt) {
  Pipe out;
  Pipe err;
  ChildSetup setup;
  setup.arguments = {program.string(), "--replay", path.string(), "--headless"};
  setup.unsetEnvironment = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
  setup.descriptors = {{out.writeEnd, STDOUT_FILENO}, {err.writeEnd, STDERR_FILENO}};
  setup.user = user;
  ChildProcess game(setup);
  out.closeWriteEnd();
  err.closeWriteEnd();
  Replay replay;
  replay.out = out.read(std::chrono::seconds(20));
  replay.err = err.read(std::chrono::seconds(2));
  replay.status = game.waitForExit(std::chrono::seconds(20));
  replay.peakMemoryKiB = game.peakMemoryKiB();
  return replay;
}

TEST(RecordingPathsTest, EachPathEndsWithItsStatusAndOneLineWithinBoundedMemory) {
  const std::string victory = contentsOf(kRecordings / "victory.jsonl");
  const std::string header = victory.substr(0, victory.find('\n') + 1);
  std::istringstream outcome(contentsOf(kRecordings / "victory.jsonl.outcome"));
  int victoryStatus = -1;
  std::string victoryDigest;
  outcome >> victoryStatus >> victoryDigest;

  // Records of 10 bytes after the header: the first line that the 16 MiB cap leaves out.
  const std::string record = "{\"hit\":1}\n";
  const std::size_t firstLineOverTheCap = 2 + (16 * 1024 * 1024 - header.size()) / record.size();

  const Scratch scratch;
  struct Case {
    const char* name;
    std::function<fs::path()> make;  // makes the path and gives it
    PipeWriter writer;               // for a pipe: what its writer writes
    int status;
    std::string message;         // what the one line says after the path; empty: no line expected
    std::string shownName = "";  // how the line shows the file's name, when not as it is
  };
  const auto pipe = [&scratch](const char* name) {
    const fs::path path = scratch.folder() / name;
    mkfifo(path.c_str(), 0600);
    return path;
  };
  const std::vector<Case> cases = {
      {"a folder", [&] { return scratch.folder(); }, {}, 2, ": this is a folder, not a recording"},
      {"an endless device",
       [] { return fs::path("/dev/zero"); },
       {},
       2,
       ": this is a device, not a recording"},
      {"a socket",
       [&] {
         const fs::path path = scratch.folder() / "socket";
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
         const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
         bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
         close(fd);
         return path;
       },
       {},
       2,
       ": this is a socket, not a recording"},
      {"a file over the size cap",
       [&] {
         const fs::path path = scratch.file("large.jsonl", victory);
         fs::resize_file(path, 16 * 1024 * 1024 + 1);
         return path;
       },
       {},
       2,
       ": the file is larger than 16 MiB, more than any recording"},
      {"a line over the line cap",
       [&] {
         return scratch.file("long.jsonl", header + std::string(64 * 1024 + 1, ' ') + "\n" +
                                               victory.substr(header.size()));
       },
       {},
       2,
       ", line 2: the line is longer than 64 KiB"},
      {"an endless line through a pipe", [&] { return pipe("line"); },
       writingEndlessly(header, "x"), 2, ", line 2: the line is longer than 64 KiB"},
      {"endless records through a pipe", [&] { return pipe("records"); },
       writingEndlessly(header, record), 2,
       ", line " + std::to_string(firstLineOverTheCap) + ": the recording is larger than 16 MiB"},
      {"a recording through a pipe", [&] { return pipe("victory"); }, writing(victory),
       victoryStatus, ""},
      // Shown whole, but the terminal showing the line is not cleared by it.
      {"a name that holds control characters",
       [&] { return scratch.file("\x1b[2J\x1b[31mred\n.jsonl", "{}\n"); },
       {},
       2,
       ", line 1: this is not a Ravenmoor recording",
       "\\x1b[2J\\x1b[31mred\\x0a.jsonl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = c.make();
    std::optional<PipeFeed> feed;
    if (c.writer) feed.emplace(path, c.writer);
    const Replay replay = replayHeadless(path);
    feed.reset();
    ASSERT_TRUE(replay.status) << "still running after 20 s";
    EXPECT_EQ(*replay.status, c.status) << replay.err;
    ASSERT_TRUE(replay.peakMemoryKiB);
    EXPECT_LT(*replay.peakMemoryKiB, kPeakMemoryBoundKiB);
    if (c.message.empty()) {
      EXPECT_EQ(replay.err, "");
      EXPECT_EQ(replay.out, "exit status " + std::to_string(victoryStatus) + ", page 0 digest " +
                                victoryDigest + "\n");
    } else {
      const std::string shown =
          c.shownName.empty() ? path.string() : (path.parent_path() / c.shownName).string();
      EXPECT_EQ(replay.err, "ravenmoor: " + shown + c.message + "\n");
    }
  }
}

TEST(RecordingPathsTest, AFileTheUserCannotReadIsRefusedWithTheSystemsReason) {
  const Scratch scratch;
  fs::path folder = scratch.folder();
  fs::path program = RAVENMOOR_BINARY;
  std::optional<uid_t> user;
  std::optional<testing::GameCopyForUser> copy;
  if (geteuid() == 0) {
    // The owner's own rights cannot be taken from root: a copy of the game runs as another user,
    // beside the file, which that user may reach but not read.
    copy.emplace(RAVENMOOR_BINARY, testing::kNobodyUser);
    if (!copy->whyUnavailable().empty()) {
      GTEST_SKIP() << copy->whyUnavailable() << ", so root would read the file after all";
    }
    folder = copy->folder();
    program = copy->program();
    user = testing::kNobodyUser;
  }
  const fs::path file = folder / "private.jsonl";
  std::ofstream(file, std::ios::binary) << contentsOf(kRecordings / "victory.jsonl");
  fs::permissions(file, user ? fs::perms::owner_read | fs::perms::owner_write : fs::perms::none);
  const Replay replay = replayHeadless(file, program, user);
  ASSERT_TRUE(replay.status);
  EXPECT_EQ(*replay.status, 2) << replay.err;
  EXPECT_EQ(replay.err, "ravenmoor: " + file.string() + ": cannot open it: Permission denied\n");
}

}  // namespace
}  // namespace ravenmoor::e2e
