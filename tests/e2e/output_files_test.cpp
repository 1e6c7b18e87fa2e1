// The files a run writes (--record, --cast, --screenshot) against what is already there: each case
// runs the real binary in a folder of its own and then compares every entry of that folder, byte
// for byte, with what it held before; only the file a case is meant to write may differ, and no
// temporary file may stay behind. Games are recorded in a pseudo-terminal; replays run headless.
// Cases that need a user switch, a device node or a mount of their own say why when they cannot.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "child_process.hpp"
#include "tests/support/game_copy_for_user.hpp"
#include "tests/terminal/pty_terminal.hpp"

namespace ravenmoor::e2e {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const fs::path kVictory = fs::path(RAVENMOOR_SOURCE_DIR) / "tests/recordings/victory.jsonl";
constexpr const char* kIntroductionText = "For months you have followed its trail";
// Two pages: the smallest tmpfs that holds one file beside the one that fills it.
constexpr const char* kSmallTmpfs = "size=8k";

std::string contentsOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Writes blocks into filler until the file system takes no more.
void fillUp(const fs::path& filler) {
  const int descriptor = open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(descriptor, 0);
  const std::string block(4096, 'f');
  while (write(descriptor, block.data(), block.size()) > 0) {
  }
  close(descriptor);
}

// What one entry of a folder is: its kind and its bytes, the place a link points to, or a
// device's numbers.
struct Entry {
  char kind = '?';
  std::string content;
  bool operator==(const Entry&) const = default;
};

std::map<std::string, Entry> snapshot(const fs::path& folder) {
  std::map<std::string, Entry> entries;
  for (const fs::directory_entry& item : fs::recursive_directory_iterator(folder)) {
    struct stat status {};
    if (lstat(item.path().c_str(), &status) != 0) continue;
    Entry entry;
    if (S_ISREG(status.st_mode)) {
      entry = {'f', contentsOf(item.path())};
    } else if (S_ISLNK(status.st_mode)) {
      entry = {'l', fs::read_symlink(item.path()).string()};
    } else if (S_ISCHR(status.st_mode)) {
      entry = {'c',
               std::to_string(major(status.st_rdev)) + ":" + std::to_string(minor(status.st_rdev))};
    } else if (S_ISDIR(status.st_mode)) {
      entry = {'d', ""};
    }
    entries[fs::relative(item.path(), folder).string()] = entry;
  }
  return entries;
}

// A folder of the test's own under /tmp, kept short so that messages naming its files fit on a
// line of the terminal; whatever is mounted in it is unmounted with it.
class Scratch {
 public:
  Scratch() {
    std::string pattern = "/tmp/rm-XXXXXX";
    path_ = mkdtemp(pattern.data());
    // The unused user reads the recording and runs the game from here.
    chmod(path_.c_str(), 0755);
  }
  ~Scratch() {
    for (const fs::path& mounted : mounts_) umount2(mounted.c_str(), MNT_DETACH);
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  const fs::path& path() const { return path_; }
  // A small tmpfs at name; false when this process may not mount one.
  bool mountSmallTmpfs(const std::string& name) {
    const fs::path at = path_ / name;
    fs::create_directory(at);
    if (mount("tmpfs", at.c_str(), "tmpfs", 0, kSmallTmpfs) != 0) return false;
    mounts_.push_back(at);
    return true;
  }

 private:
  fs::path path_;
  std::vector<fs::path> mounts_;
};

// What a case needs beyond the binary itself.
enum class Need { nothing, deviceNodes, userSwitch, mount };

// Whether this process can give a case what it needs; the reason when it cannot.
std::string whyUnavailable(Need need) {
  if (need == Need::nothing) return "";
  if (geteuid() != 0) return "only root can make device nodes, switch users or mount";
  Scratch probe;
  if (need == Need::deviceNodes &&
      mknod((probe.path() / "node").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
    return "device nodes cannot be made here";
  }
  if (need == Need::userSwitch && !fs::exists("/usr/bin/setpriv")) return "setpriv is missing";
  if (need == Need::mount && !probe.mountSmallTmpfs("m")) {
    return "a tmpfs cannot be mounted here";
  }
  return "";
}

// Where the run happens: no terminal and no display (a game that got as far as a host would end
// with status 1), or a pseudo-terminal with the game in it.
enum class Host { none, terminal };

struct ProgramRun {
  std::optional<int> status;
  std::string out;
  std::string err;  // in the terminal: what the screen shows after the end
};

// The game with arguments: the build's binary, or, given a copy for the unused user, that copy
// run as the user.
std::vector<std::string> commandFor(const std::vector<std::string>& arguments,
                                    const testing::GameCopyForUser* asUnusedUser = nullptr) {
  std::vector<std::string> command;
  if (asUnusedUser != nullptr) {
    const std::string id = std::to_string(testing::kNobodyUser);
    command = {"/usr/bin/setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups", "--"};
  }
  command.push_back(asUnusedUser != nullptr ? asUnusedUser->program().string() : RAVENMOOR_BINARY);
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}

ProgramRun runWithoutHost(const std::vector<std::string>& command,
                          const std::vector<std::string>& environment = {}) {
  Pipe out;
  Pipe err;
  const int nothing = open("/dev/null", O_RDONLY | O_CLOEXEC);
  ChildSetup setup;
  setup.arguments = command;
  setup.unsetEnvironment = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
  setup.setEnvironment = environment;
  setup.descriptors = {
      {nothing, STDIN_FILENO}, {out.writeEnd, STDOUT_FILENO}, {err.writeEnd, STDERR_FILENO}};
  ChildProcess program(setup);
  close(nothing);
  out.closeWriteEnd();
  err.closeWriteEnd();
  ProgramRun run;
  run.out = out.read(20s);
  run.err = err.read(2s);
  run.status = program.waitForExit(20s);
  return run;
}

// The screen's rows as lines, a row filled to its end joined with the next one (a long line the
// terminal wrapped).
std::string screenText(const testing::PtyTerminal& terminal) {
  std::string text;
  for (const std::string& row : terminal.rows()) {
    text += row;
    if (static_cast<int>(row.size()) < 80) text += '\n';
  }
  return text;
}

// Plays in a pseudo-terminal: once the introduction shows, duringGame runs, then Ctrl+C ends it.
ProgramRun runInTerminal(const std::vector<std::string>& command,
                         const std::function<void(testing::PtyTerminal&)>& duringGame = {},
                         const std::vector<std::string>& environment = {}) {
  testing::PtyProgramSetup setup;
  setup.arguments = command;
  setup.environment.insert(setup.environment.end(), environment.begin(), environment.end());
  testing::PtyTerminal terminal(setup);
  ProgramRun run;
  bool ended = false;
  terminal.waitUntil(
      [&] {
        ended = terminal.waitForExit(0ms).has_value();
        return ended || screenText(terminal).find(kIntroductionText) != std::string::npos;
      },
      10s);
  if (!ended) {
    if (duringGame) duringGame(terminal);
    terminal.type("\x03");
  }
  run.status = terminal.waitForExit(10s);
  run.err = screenText(terminal);
  return run;
}

// "@" stands for the case's folder.
std::string inFolder(std::string text, const fs::path& folder) {
  for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1)) {
    text.replace(at, 1, folder.string());
  }
  return text;
}

std::vector<std::string> inFolder(std::vector<std::string> arguments, const fs::path& folder) {
  for (std::string& argument : arguments) argument = inFolder(argument, folder);
  return arguments;
}

struct OutputCase {
  const char* name;
  Need need;
  std::function<void(Scratch&)> prepare;  // what is there before the run, beside game.jsonl
  std::vector<std::string> arguments;
  Host host;
  bool asUnusedUser;
  int status;
  std::string message;       // its first line on standard error, after "ravenmoor: "; "" for any
  bool usageHint;            // a second line points to --help
  std::string changed;       // the one entry that may be new or changed afterwards, "" for none
  std::string changedStart;  // how that entry begins afterwards
};

void prepareNothing(Scratch&) {}

TEST(OutputFilesTest, NothingThatExistedIsLostWhateverTheTarget) {
  const std::string castStart = "{\"version\":2,";
  const std::string pngStart = "\x89PNG";
  const std::string recordingStart = "{\"format\":\"ravenmoor-recording\"";
  const auto existing = [](const std::string& name) {
    return [name](Scratch& scratch) { writeFile(scratch.path() / name, "older bytes\n"); };
  };
  const auto node = [](const std::string& name, unsigned minorNumber) {
    return [name, minorNumber](Scratch& scratch) {
      ASSERT_EQ(mknod((scratch.path() / name).c_str(), S_IFCHR | 0666, makedev(1, minorNumber)), 0);
    };
  };
  // A folder of root's that the unused user may read but not write, with a file of root's in it.
  const auto readOnlyFolder = [](Scratch& scratch) {
    fs::create_directory(scratch.path() / "ro");
    chmod((scratch.path() / "ro").c_str(), 0755);
    writeFile(scratch.path() / "ro/old.cast", "older bytes\n");
  };
  // A tmpfs with no room left, holding a file that was there before.
  const auto fullTmpfs = [](Scratch& scratch) {
    ASSERT_TRUE(scratch.mountSmallTmpfs("full"));
    writeFile(scratch.path() / "full/old", "older bytes\n");
    fillUp(scratch.path() / "full/filler");
  };
  const std::vector<std::string> replay = {"--replay", "@/game.jsonl", "--headless"};
  const auto replayWith = [&replay](std::vector<std::string> more) {
    std::vector<std::string> arguments = replay;
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
  };

  const std::vector<OutputCase> cases = {
      // A file already there, without and with --overwrite.
      {"a cast onto a file", Need::nothing, existing("old"), replayWith({"--cast", "@/old"}),
       Host::none, false, 2, "@/old already exists (--overwrite replaces it)", false, "", ""},
      {"a screenshot onto a file", Need::nothing, existing("old"),
       replayWith({"--screenshot", "@/old"}), Host::none, false, 2,
       "@/old already exists (--overwrite replaces it)", false, "", ""},
      {"a recording onto a file",
       Need::nothing,
       existing("old"),
       {"--record", "@/old"},
       Host::none,
       false,
       2,
       "@/old already exists (--overwrite replaces it)",
       false,
       "",
       ""},
      {"a cast replacing a file", Need::nothing, existing("old"),
       replayWith({"--cast", "@/old", "--overwrite"}), Host::none, false, 0, "", false, "old",
       castStart},
      {"a screenshot replacing a file", Need::nothing, existing("old"),
       replayWith({"--overwrite", "--screenshot", "@/old"}), Host::none, false, 0, "", false, "old",
       pngStart},
      {"a recording replacing a file",
       Need::nothing,
       existing("old"),
       {"--terminal", "--record", "@/old", "--overwrite"},
       Host::terminal,
       false,
       0,
       "",
       false,
       "old",
       recordingStart},
      {"a recording into a new file",
       Need::nothing,
       prepareNothing,
       {"--terminal", "--record", "@/new"},
       Host::terminal,
       false,
       0,
       "",
       false,
       "new",
       recordingStart},
      // A start that fails before the game leaves the file alone, --overwrite or not.
      {"a recording without a display",
       Need::nothing,
       existing("old"),
       {"--record", "@/old", "--overwrite"},
       Host::none,
       false,
       1,
       "",
       false,
       "",
       ""},
      {"a recording without a terminal",
       Need::nothing,
       existing("old"),
       {"--terminal", "--record", "@/old", "--overwrite"},
       Host::none,
       false,
       1,
       "",
       false,
       "",
       ""},
      // The recording being replayed, under whatever name.
      {"the replayed recording by another path", Need::nothing, prepareNothing,
       replayWith({"--cast", "@/./game.jsonl", "--overwrite"}), Host::none, false, 2,
       "@/./game.jsonl is the recording being replayed", false, "", ""},
      {"the replayed recording through a symbolic link", Need::nothing,
       [](Scratch& scratch) { fs::create_symlink("game.jsonl", scratch.path() / "link"); },
       replayWith({"--screenshot", "@/link", "--overwrite"}), Host::none, false, 2,
       "@/link is the recording being replayed", false, "", ""},
      {"the replayed recording through a hard link", Need::nothing,
       [](Scratch& scratch) {
         fs::create_hard_link(scratch.path() / "game.jsonl", scratch.path() / "hard");
       },
       replayWith({"--cast", "@/hard", "--overwrite"}), Host::none, false, 2,
       "@/hard is the recording being replayed", false, "", ""},
      // What is not a regular file is never written, --overwrite or not.
      {"a cast onto a device node", Need::deviceNodes, node("null", 3),
       replayWith({"--cast", "@/null", "--overwrite"}), Host::none, false, 2,
       "@/null exists and is not a regular file", false, "", ""},
      {"a recording onto a device node",
       Need::deviceNodes,
       node("null", 3),
       {"--record", "@/null", "--overwrite"},
       Host::none,
       false,
       2,
       "@/null exists and is not a regular file",
       false,
       "",
       ""},
      {"a screenshot onto a full device", Need::deviceNodes, node("full", 7),
       replayWith({"--screenshot", "@/full", "--overwrite"}), Host::none, false, 2,
       "@/full exists and is not a regular file", false, "", ""},
      {"a recording onto a full device",
       Need::deviceNodes,
       node("full", 7),
       {"--record", "@/full", "--overwrite"},
       Host::none,
       false,
       2,
       "@/full exists and is not a regular file",
       false,
       "",
       ""},
      {"a folder", Need::nothing,
       [](Scratch& scratch) { fs::create_directory(scratch.path() / "folder"); },
       replayWith({"--cast", "@/folder", "--overwrite"}), Host::none, false, 2,
       "@/folder exists and is not a regular file", false, "", ""},
      // A folder the player may not write into.
      {"a cast in a read-only folder", Need::userSwitch, readOnlyFolder,
       replayWith({"--cast", "@/ro/new"}), Host::none, true, 2,
       "cannot write the cast @/ro/new: Permission denied", false, "", ""},
      {"a cast replacing a file in a read-only folder", Need::userSwitch, readOnlyFolder,
       replayWith({"--cast", "@/ro/old.cast", "--overwrite"}), Host::none, true, 2,
       "cannot write the cast @/ro/old.cast: Permission denied", false, "", ""},
      {"a screenshot in a read-only folder", Need::userSwitch, readOnlyFolder,
       replayWith({"--screenshot", "@/ro/new"}), Host::none, true, 2,
       "cannot save the screen to @/ro/new: Permission denied", false, "", ""},
      {"a recording in a read-only folder",
       Need::userSwitch,
       readOnlyFolder,
       {"--terminal", "--record", "@/ro/new"},
       Host::terminal,
       true,
       2,
       "cannot record into @/ro/new: Permission denied",
       false,
       "",
       ""},
      // A disk with no room left.
      {"a cast replacing a file on a full disk", Need::mount, fullTmpfs,
       replayWith({"--cast", "@/full/old", "--overwrite"}), Host::none, false, 2,
       "the cast @/full/old could not be written: No space left on device", false, "", ""},
      {"a screenshot replacing a file on a full disk", Need::mount, fullTmpfs,
       replayWith({"--screenshot", "@/full/old", "--overwrite"}), Host::none, false, 2,
       "cannot save the screen to @/full/old: No space left on device", false, "", ""},
      {"a recording on a full disk",
       Need::mount,
       fullTmpfs,
       {"--terminal", "--record", "@/full/new"},
       Host::terminal,
       false,
       2,
       "cannot record into @/full/new: No space left on device",
       false,
       "",
       ""},
      // No file name at all.
      {"an empty recording name",
       Need::nothing,
       prepareNothing,
       {"--record", ""},
       Host::none,
       false,
       2,
       "--record needs a file name, not an empty value",
       true,
       "",
       ""},
      {"an empty cast name", Need::nothing, prepareNothing, replayWith({"--cast", ""}), Host::none,
       false, 2, "--cast needs a file name, not an empty value", true, "", ""},
      {"an empty screenshot name", Need::nothing, prepareNothing, replayWith({"--screenshot", ""}),
       Host::none, false, 2, "--screenshot needs a file name, not an empty value", true, "", ""},
  };

  std::map<Need, std::string> unavailable;
  for (Need need : {Need::deviceNodes, Need::userSwitch, Need::mount}) {
    unavailable[need] = whyUnavailable(need);
  }
  // The build tree may be out of the unused user's reach: that user runs a copy of the game.
  const testing::GameCopyForUser game(RAVENMOOR_BINARY, testing::kNobodyUser);
  if (unavailable[Need::userSwitch].empty()) unavailable[Need::userSwitch] = game.whyUnavailable();
  for (const OutputCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (!unavailable[c.need].empty()) {
      std::cout << "[  SKIPPED ] " << c.name << ": " << unavailable[c.need] << "\n";
      continue;
    }
    Scratch scratch;
    fs::copy_file(kVictory, scratch.path() / "game.jsonl");
    chmod((scratch.path() / "game.jsonl").c_str(), 0644);
    c.prepare(scratch);
    if (::testing::Test::HasFatalFailure()) return;
    const std::map<std::string, Entry> before = snapshot(scratch.path());

    const std::vector<std::string> command =
        commandFor(inFolder(c.arguments, scratch.path()), c.asUnusedUser ? &game : nullptr);
    const ProgramRun run =
        c.host == Host::terminal ? runInTerminal(command) : runWithoutHost(command);

    ASSERT_TRUE(run.status.has_value()) << "still running";
    EXPECT_EQ(*run.status, c.status) << run.err;
    if (!c.message.empty()) {
      const std::string line = "ravenmoor: " + inFolder(c.message, scratch.path()) + "\n";
      const std::size_t at = run.err.find(line);
      EXPECT_NE(at, std::string::npos) << run.err;
      if (c.host == Host::none) {
        EXPECT_EQ(at, 0u) << run.err;
        const std::string rest = at == 0 ? run.err.substr(line.size()) : "";
        EXPECT_EQ(rest, c.usageHint ? "Try 'ravenmoor --help' for more information.\n" : "");
      }
    }
    std::map<std::string, Entry> after = snapshot(scratch.path());
    if (!c.changed.empty()) {
      ASSERT_TRUE(after.count(c.changed)) << c.changed << " was not written";
      EXPECT_EQ(after[c.changed].content.rfind(c.changedStart, 0), 0u)
          << after[c.changed].content.substr(0, 200);
      after.erase(c.changed);
    }
    std::map<std::string, Entry> expected = before;
    expected.erase(c.changed);
    for (const auto& [name, entry] : expected) {
      EXPECT_TRUE(after.count(name) && after[name] == entry) << name << " changed or went";
    }
    for (const auto& [name, entry] : after) {
      EXPECT_TRUE(expected.count(name)) << name << " was left behind";
    }
  }
}

// A replay of file without a window: its exit status.
std::optional<int> replayStatus(const fs::path& file) {
  return runWithoutHost(commandFor({"--replay", file.string(), "--headless"})).status;
}

TEST(OutputFilesTest, ASecondGameCannotRecordIntoTheFileOfAGameStillRecording) {
  const Scratch scratch;
  const fs::path file = scratch.path() / "game.jsonl";
  testing::PtyProgramSetup first;
  first.arguments = commandFor({"--terminal", "--record", file.string()});
  testing::PtyTerminal playing(first);
  ASSERT_TRUE(playing.waitForText(kIntroductionText)) << playing.describe();

  const ProgramRun second =
      runInTerminal(commandFor({"--terminal", "--record", file.string(), "--overwrite"}));
  ASSERT_TRUE(second.status);
  EXPECT_EQ(*second.status, 2);
  EXPECT_NE(second.err.find("ravenmoor: cannot record into " + file.string() +
                            ": another game is recording into it\n"),
            std::string::npos)
      << second.err;

  playing.type("\x03");
  ASSERT_EQ(playing.waitForExit(10s), 0);
  EXPECT_EQ(replayStatus(file), 0) << "the first game's recording was spoilt:\n"
                                   << contentsOf(file);
}

TEST(OutputFilesTest, ADiskThatFillsDuringTheGameIsReportedAtItsEnd) {
  const std::string why = whyUnavailable(Need::mount);
  if (!why.empty()) GTEST_SKIP() << why;
  Scratch scratch;
  ASSERT_TRUE(scratch.mountSmallTmpfs("disk"));
  // One page left: room for the header and the first few records.
  fillUp(scratch.path() / "disk/filler");
  fs::resize_file(scratch.path() / "disk/filler",
                  fs::file_size(scratch.path() / "disk/filler") - 4096);
  const fs::path file = scratch.path() / "disk/game.jsonl";
  const ProgramRun run = runInTerminal(
      commandFor({"--terminal", "--record", file.string()}),
      [&file](testing::PtyTerminal& terminal) {
        // Into the game, whose countdown is recorded as it runs, until the page is full.
        terminal.type(" ");
        std::error_code error;
        EXPECT_TRUE(
            terminal.waitUntil([&] { return fs::file_size(file, error) >= 4096 && !error; }, 30s))
            << "the recording never reached the end of the disk";
        terminal.pump(200ms);
        EXPECT_FALSE(terminal.waitForExit(0ms).has_value()) << "the game stopped at the full disk";
      });
  ASSERT_TRUE(run.status);
  EXPECT_EQ(*run.status, 1) << run.err;
  EXPECT_NE(run.err.find("ravenmoor: the recording " + file.string() +
                         " could not be written whole: No space left on device\n"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(contentsOf(file).rfind("{\"format\":\"ravenmoor-recording\"", 0), 0u);
}

// The kept games in folder, by name, each with how its contents begin.
std::map<std::string, std::string> keptIn(const fs::path& folder) {
  std::map<std::string, std::string> games;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    games[entry.path().filename().string()] = contentsOf(entry.path()).substr(0, 40);
  }
  return games;
}

TEST(OutputFilesTest, EveryGamePlayedIsKeptWithoutDisturbingIt) {
  const std::string recordingStart = "{\"format\":\"ravenmoor-recording\"";
  const std::string oldRecording =
      recordingStart + ",\"version\":1,\"game\":\"1.0.0\"," + "\"timeOfDayMs\":0}\n{\"end\":0}\n";
  // Twenty older games and a file of the player's own in the folder.
  const auto fullFolder = [&](const fs::path& games) {
    fs::create_directories(games);
    for (int minute = 0; minute < 20; ++minute) {
      writeFile(games / ("2020-01-01-10-" + std::string(minute < 10 ? "0" : "") +
                         std::to_string(minute) + "-00.jsonl"),
                oldRecording);
    }
    writeFile(games / "notes.txt", "mine\n");
  };
  struct Case {
    const char* name;
    std::vector<std::string> environment;  // "@" stands for the case's folder
    std::vector<std::string> arguments;
    std::string folder;                            // where the games are kept, "" for nowhere
    std::function<void(const fs::path&)> prepare;  // given the folder of kept games
    std::vector<std::string> gone;                 // of what prepare made
    std::string message;                           // after "ravenmoor: ", "" for none
  };
  const std::vector<Case> cases = {
      {"the state folder set",
       {"XDG_STATE_HOME=@/state"},
       {"--terminal"},
       "@/state/ravenmoor/games",
       {},
       {},
       ""},
      {"the state folder unset",
       {"XDG_STATE_HOME", "HOME=@/home"},
       {"--terminal"},
       "@/home/.local/state/ravenmoor/games",
       {},
       {},
       ""},
      {"a state folder that cannot be made",
       {"XDG_STATE_HOME=@/file"},
       {"--terminal"},
       "",
       [](const fs::path&) {},
       {},
       "this game could not be kept in @/file/ravenmoor/games: Not a directory"},
      {"21 games leave 20, a foreign file stays",
       {"XDG_STATE_HOME=@/state"},
       {"--reader"},
       "@/state/ravenmoor/games",
       fullFolder,
       {"2020-01-01-10-00-00.jsonl"},
       ""},
      {"--no-keep", {"XDG_STATE_HOME=@/state"}, {"--terminal", "--no-keep"}, "", {}, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch scratch;
    writeFile(scratch.path() / "file", "a file, not a folder\n");
    const fs::path folder =
        inFolder(c.folder.empty() ? "@/state/ravenmoor/games" : c.folder, scratch.path());
    if (c.prepare) c.prepare(folder);
    const std::map<std::string, std::string> before = keptIn(folder);
    const std::vector<std::string> environment = inFolder(c.environment, scratch.path());

    const ProgramRun run = runInTerminal(commandFor(c.arguments), {}, environment);
    ASSERT_TRUE(run.status.has_value());
    EXPECT_EQ(*run.status, 0) << run.err;
    if (c.message.empty()) {
      EXPECT_EQ(run.err.find("ravenmoor: "), std::string::npos) << run.err;
    } else {
      EXPECT_NE(run.err.find("ravenmoor: " + inFolder(c.message, scratch.path()) + "\n"),
                std::string::npos)
          << run.err;
    }

    std::map<std::string, std::string> after = keptIn(folder);
    std::map<std::string, std::string> expected = before;
    for (const std::string& name : c.gone) expected.erase(name);
    if (!c.folder.empty()) {
      // The one new game, under the second it started.
      std::vector<std::string> added;
      for (const auto& [name, start] : after) {
        if (!before.count(name)) added.push_back(name);
      }
      ASSERT_EQ(added.size(), 1u) << "new games kept";
      EXPECT_TRUE(added[0] > "2024-" && added[0].ends_with(".jsonl")) << added[0];
      EXPECT_EQ(after[added[0]].rfind(recordingStart, 0), 0u) << after[added[0]];
      after.erase(added[0]);
    }
    EXPECT_EQ(after, expected);
    if (c.folder.empty()) continue;

    // The game just played is the last kept game, and replays as played.
    const ProgramRun replay =
        runWithoutHost(commandFor({"--replay", "last", "--headless"}), environment);
    EXPECT_EQ(replay.status, 0) << replay.err;
    EXPECT_EQ(replay.err, "");
    EXPECT_EQ(replay.out.rfind("exit status 0, page 0 digest ", 0), 0u) << replay.out;
  }
}

// The name a game started at moment gets, the first of its second.
std::string keptNameAt(std::time_t moment) {
  std::tm local{};
  localtime_r(&moment, &local);
  char name[64];
  std::strftime(name, sizeof name, "%Y-%m-%d-%H-%M-%S.jsonl", &local);
  return name;
}

TEST(OutputFilesTest, AGameWhoseNameIsTakenIsKeptWholeUnderTheNextNumber) {
  struct Case {
    const char* name;
    int games;         // played at once
    int secondsTaken;  // from a second ago, the first name of each taken by a file not a game
  };
  const Case cases[] = {
      {"the names of the next seconds taken", 1, 20},
      {"games started together take each other's names", 8, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch scratch;
    const fs::path folder = scratch.path() / "state/ravenmoor/games";
    fs::create_directories(folder);
    std::set<std::string> before;
    const std::time_t now = std::time(nullptr);
    for (int second = -1; second < c.secondsTaken - 1; ++second) {
      before.insert(keptNameAt(now + second));
      writeFile(folder / keptNameAt(now + second), "the player's own\n");
    }
    const std::vector<std::string> environment = {"XDG_STATE_HOME=" + scratch.path().string() +
                                                  "/state"};
    std::vector<std::unique_ptr<testing::PtyTerminal>> games;
    for (int game = 0; game < c.games; ++game) {
      testing::PtyProgramSetup setup;
      setup.arguments = commandFor({"--reader"});
      setup.environment.insert(setup.environment.end(), environment.begin(), environment.end());
      games.push_back(std::make_unique<testing::PtyTerminal>(setup));
    }
    for (auto& game : games) ASSERT_TRUE(game->waitForText(kIntroductionText)) << game->describe();
    for (auto& game : games) game->type("\x03");
    for (auto& game : games) {
      EXPECT_EQ(game->waitForExit(10s), 0) << game->describe();
      EXPECT_EQ(game->written().find("ravenmoor: "), std::string::npos) << game->written();
    }

    std::vector<fs::path> kept;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      if (!before.count(entry.path().filename().string())) kept.push_back(entry.path());
    }
    EXPECT_EQ(kept.size(), static_cast<std::size_t>(c.games));
    for (const fs::path& game : kept) {
      SCOPED_TRACE(game.filename().string());
      if (c.secondsTaken > 0) {
        EXPECT_TRUE(game.filename().string().ends_with("-2.jsonl"));
      }
      const ProgramRun replay =
          runWithoutHost(commandFor({"--replay", game.string(), "--headless"}));
      EXPECT_EQ(replay.status, 0) << replay.err;
      EXPECT_EQ(replay.err, "");
    }
  }
}

TEST(OutputFilesTest, TheLastKeptGameIsTheNewestRecordingWhateverElseHasAKeptName) {
  Scratch scratch;
  const fs::path folder = scratch.path() / "ravenmoor/games";
  fs::create_directories(folder);
  fs::copy_file(kVictory, folder / "2025-01-01-10-00-00.jsonl");
  fs::last_write_time(folder / "2025-01-01-10-00-00.jsonl",
                      fs::last_write_time(folder) - std::chrono::hours(1));
  // Newer than the recording, each under a kept game's name.
  ASSERT_EQ(mkfifo((folder / "2025-01-01-10-00-01.jsonl").c_str(), 0600), 0);
  fs::create_directory(folder / "2025-01-01-10-00-02.jsonl");
  writeFile(folder / "2025-01-01-10-00-03.jsonl", "");
  writeFile(folder / "2025-01-01-10-00-04.jsonl", "the player's own notes\n");
  const ProgramRun run = runWithoutHost(commandFor({"--replay", "last", "--headless"}),
                                        {"XDG_STATE_HOME=" + scratch.path().string()});
  ASSERT_TRUE(run.status.has_value()) << "still running: held by a pipe";
  const ProgramRun victory = runWithoutHost(commandFor({"--replay", kVictory, "--headless"}));
  EXPECT_EQ(run.status, victory.status) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, victory.out);
}

TEST(OutputFilesTest, TheLastKeptGameIsNoneWithoutOne) {
  Scratch scratch;
  // A file named last is not the last kept game, though ./last replays it.
  fs::copy_file(kVictory, scratch.path() / "last");
  const std::vector<std::string> environment = {"XDG_STATE_HOME=" + scratch.path().string()};
  const ProgramRun run =
      runWithoutHost(commandFor({"--replay", "last", "--headless"}), environment);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "ravenmoor: no kept game to replay in " + scratch.path().string() +
                         "/ravenmoor/games\n");
  const ProgramRun byPath = runWithoutHost(
      commandFor({"--replay", (scratch.path() / "." / "last").string(), "--headless"}),
      environment);
  EXPECT_EQ(byPath.status, 0) << byPath.err;
}

}  // namespace
}  // namespace ravenmoor::e2e
