// The folder of kept games: where it is, the names of its games, and what pruning removes and
// leaves, on files made by the test in a folder of its own.
#include "recordings/kept_games.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "recordings/recording_format.hpp"

namespace ravenmoor {
namespace {

namespace fs = std::filesystem;

// Tries the naming, making, listing and pruning of kept games on real files in temporary folders.
// A game's age is set through its name, which holds the second it started, and not through the
// file's own times. A file counts as a kept game for pruning only if its name has the right form
// and its contents begin as a recording, which is why this header line goes into the files that
// should count. A lock on the file marks a game that is still being recorded.
const std::string kRecordingHeader =
    headerLine(RecordingHeader{.gameVersion = "1.0.0", .timeOfDayMs = 0}) + "\n";

// Makes its folder on construction and deletes it with all its contents on destruction, so a test
// that an ASSERT ends early cleans up too.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "kept-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The temporary stream is closed at the end of the statement, so the file is complete before the
// next line runs. The folder must exist already.
void writeFile(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

// Sets when path was last written, in seconds from a fixed day: no two runs of the test differ.
void setWritten(const fs::path& path, int second) {
  const timespec times[2] = {{1'700'000'000 + second, 0}, {1'700'000'000 + second, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// The files opened in a folder while this watches it, by name, as the kernel tells them.
class OpenedInFolder {
 public:
  explicit OpenedInFolder(const fs::path& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    watching_ = fd_ >= 0 && inotify_add_watch(fd_, folder.c_str(), IN_OPEN) >= 0;
  }
  ~OpenedInFolder() {
    if (fd_ >= 0) close(fd_);
  }
  bool watching() const { return watching_; }
  // Everything opened so far; the folder's own listing is not counted.
  std::multiset<std::string> names() {
    std::multiset<std::string> opened;
    alignas(inotify_event) char events[64 * 1024];
    for (ssize_t count; (count = read(fd_, events, sizeof events)) > 0;) {
      for (ssize_t at = 0; at < count;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
        EXPECT_EQ(event->mask & IN_Q_OVERFLOW, 0u) << "more opened than the kernel could tell";
        if (event->len > 0) opened.insert(event->name);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return opened;
  }

 private:
  int fd_;
  bool watching_ = false;
};

// tm counts years from 1900 and months from 0: March 2025 is stored as 125 and 2. The weekday and
// the day of the year stay 0.
std::tm at(int year, int month, int day, int hour, int minute, int second) {
  std::tm time{};
  time.tm_year = year - 1900;
  time.tm_mon = month - 1;
  time.tm_mday = day;
  time.tm_hour = hour;
  time.tm_min = minute;
  time.tm_sec = second;
  return time;
}

// A set, because directories are listed in no fixed order and the comparisons should not depend on
// it.
std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Keeps the order of the paths, since that order is what the sorting test compares.
std::vector<std::string> filenames(const std::vector<fs::path>& paths) {
  std::vector<std::string> names;
  for (const fs::path& path : paths) names.push_back(path.filename().string());
  return names;
}

TEST(KeptGamesTest, TheFolderFollowsTheStateVariableThenTheHomeFolder) {
  struct Case {
    const char* stateHome;
    const char* home;
    std::optional<std::string> folder;
  };
  // A state folder that is unset, empty or relative gives way to the home folder; when that is
  // unset or relative too, there is no folder at all.
  const Case cases[] = {
      {"/state", "/home/p", "/state/ravenmoor/games"},
      {nullptr, "/home/p", "/home/p/.local/state/ravenmoor/games"},
      {"", "/home/p", "/home/p/.local/state/ravenmoor/games"},
      // A relative state folder would depend on where the game was started: not taken.
      {"state", "/home/p", "/home/p/.local/state/ravenmoor/games"},
      {"/state", nullptr, "/state/ravenmoor/games"},
      {nullptr, nullptr, std::nullopt},
      {nullptr, "relative", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stateHome ? c.stateHome : "(unset)") + " " +
                 (c.home ? c.home : "(unset)"));
    const std::optional<fs::path> folder = keptGamesFolder(c.stateHome, c.home);
    // Fatal, so that the expected folder below is dereferenced only when there is one.
    ASSERT_EQ(folder.has_value(), c.folder.has_value());
    if (folder) {
      EXPECT_EQ(folder->string(), *c.folder);
    }
  }
}

TEST(KeptGamesTest, NamesAreTheStartingSecondThenANumber) {
  // Number 1 is not written out, and later ones follow a hyphen without padding, while the parts
  // of the time are padded to two digits.
  EXPECT_EQ(keptGameName(at(2025, 3, 7, 9, 5, 2), 1), "2025-03-07-09-05-02.jsonl");
  EXPECT_EQ(keptGameName(at(2025, 12, 31, 23, 59, 59), 2), "2025-12-31-23-59-59-2.jsonl");
  EXPECT_EQ(keptGameName(at(2025, 1, 1, 0, 0, 0), 12), "2025-01-01-00-00-00-12.jsonl");
  struct Case {
    const char* name;
    bool kept;
  };
  // Names that keptGameName cannot produce are refused: -1 because the first game has no number,
  // -02 because numbers have no leading zero. Pruning deletes files, so a near miss has to count
  // as somebody else's.
  const Case cases[] = {
      {"2025-03-07-09-05-02.jsonl", true},
      {"2025-03-07-09-05-02-2.jsonl", true},
      {"2025-03-07-09-05-02-137.jsonl", true},
      {"2025-03-07-09-05-02-1.jsonl", false},
      {"2025-03-07-09-05-02-02.jsonl", false},
      {"2025-03-07-09-05-02-.jsonl", false},
      {"2025-03-07-09-05-02-x.jsonl", false},
      {"2025-03-07-09-05-02.json", false},
      {"2025-03-07-09-05-02.jsonl.bak", false},
      {"2025-03-07 09-05-02.jsonl", false},
      {"2025-3-07-09-05-02.jsonl", false},
      {"notes.jsonl", false},
      {"game.jsonl", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isKeptGameName(c.name), c.kept) << c.name;
}

TEST(KeptGamesTest, GamesOfTheSameSecondGetTheNextNumberAndSortNewestFirst) {
  TempFolder temp;
  const fs::path folder = temp.path() / "state/ravenmoor/games";
  const std::tm second = at(2025, 3, 7, 9, 5, 2);
  std::vector<std::unique_ptr<RecordingOutput>> games;
  for (int i = 0; i < 11; ++i) {
    KeptGameFile made = makeKeptGame(folder, second);
    ASSERT_NE(made.file, nullptr) << made.whyNot;
    // Made under the next number: the names found taken on the way are no reason of its own.
    EXPECT_EQ(made.whyNot, "");
    made.file->out().write(kRecordingHeader);
    // Written within one tick of the file system's clock, as games started together are.
    setWritten(made.file->path(), 10);
    games.push_back(std::move(made.file));
  }
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
  writeFile(folder / "2025-03-07-09-05-01.jsonl", kRecordingHeader);
  setWritten(folder / "2025-03-07-09-05-01.jsonl", 9);
  writeFile(folder / "2025-03-07-09-05-03.jsonl", kRecordingHeader);
  setWritten(folder / "2025-03-07-09-05-03.jsonl", 11);
  writeFile(folder / "notes.txt", "mine");
  const std::vector<std::string> expected = {
      "2025-03-07-09-05-03.jsonl",   "2025-03-07-09-05-02-11.jsonl", "2025-03-07-09-05-02-10.jsonl",
      "2025-03-07-09-05-02-9.jsonl", "2025-03-07-09-05-02-8.jsonl",  "2025-03-07-09-05-02-7.jsonl",
      "2025-03-07-09-05-02-6.jsonl", "2025-03-07-09-05-02-5.jsonl",  "2025-03-07-09-05-02-4.jsonl",
      "2025-03-07-09-05-02-3.jsonl", "2025-03-07-09-05-02-2.jsonl",  "2025-03-07-09-05-02.jsonl",
      "2025-03-07-09-05-01.jsonl"};
  EXPECT_EQ(filenames(keptGamesNewestFirst(folder)), expected);
}

TEST(KeptGamesTest, AFolderThatCannotBeMadeIsSaid) {
  TempFolder temp;
  // The state folder is a file: nothing can be made under it, whoever runs the test.
  writeFile(temp.path() / "state", "a file");
  const KeptGameFile made =
      makeKeptGame(temp.path() / "state/ravenmoor/games", at(2025, 1, 1, 0, 0, 0));
  EXPECT_EQ(made.file, nullptr);
  EXPECT_EQ(made.whyNot, "Not a directory");
}

// Fills folder with count recordings, one a minute from 10:00, the oldest first.
std::vector<std::string> keptRecordings(const fs::path& folder, int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    // Minutes past 59 carry into the hour: i = 61 gives 11:01.
    names.push_back(keptGameName(at(2025, 5, 1, 10 + i / 60, i % 60, 0), 1));
    writeFile(folder / names.back(), kRecordingHeader + "{\"end\":0}\n");
  }
  return names;
}

TEST(KeptGamesTest, PruningLeavesTheNewestAndEverythingThatIsNotAFinishedKeptGame) {
  struct Case {
    const char* name;
    int recordings;
    std::vector<std::pair<std::string, std::string>> others;  // name, contents, older than all
    int removed;                                              // the oldest recordings removed
  };
  const std::string oldest = "2020-01-01-00-00-00";
  const Case cases[] = {
      {"twenty stay", 20, {}, 0},
      {"21 leave 20", 21, {}, 1},
      {"25 leave 20", 25, {}, 5},
      {"a foreign file", 21, {{"notes.txt", "mine"}, {"game.jsonl", kRecordingHeader}}, 1},
      {"a kept name that is no recording", 21, {{oldest + ".jsonl", "{\"mine\":1}\n"}}, 1},
      {"a kept name that is empty", 21, {{oldest + "-2.jsonl", ""}}, 1},
      {"a folder with a kept name", 21, {{oldest + "-3.jsonl", "/"}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder temp;
    const std::vector<std::string> names = keptRecordings(temp.path(), c.recordings);
    for (const auto& [name, contents] : c.others) {
      if (contents == "/") {
        fs::create_directory(temp.path() / name);
      } else {
        writeFile(temp.path() / name, contents);
      }
    }
    pruneKeptGames(temp.path());
    std::set<std::string> expected(names.begin() + c.removed, names.end());
    for (const auto& [name, contents] : c.others) expected.insert(name);
    EXPECT_EQ(namesIn(temp.path()), expected);
  }
}

TEST(KeptGamesTest, AGameStillRecordingIsNeitherPrunedNorReplayedAsTheLast) {
  TempFolder temp;
  // Two more than the twenty that pruning keeps, so names[0] and names[1] would be removed if they
  // were not locked.
  const std::vector<std::string> names = keptRecordings(temp.path(), 22);
  // A running game holds its file locked; here the two oldest and the newest.
  std::vector<int> held;
  for (const std::string& name : {names[0], names[1], names[21]}) {
    held.push_back(open((temp.path() / name).c_str(), O_RDONLY | O_CLOEXEC));
    // A flock lock belongs to the opened file, not to the process, so another open of the same
    // file meets it even within this test.
    ASSERT_EQ(flock(held.back(), LOCK_EX), 0);
  }
  pruneKeptGames(temp.path());
  // The locked games are passed over without a substitute: names[2], the oldest unlocked one, is
  // not removed in their place.
  EXPECT_EQ(namesIn(temp.path()), std::set<std::string>(names.begin(), names.end()));

  const std::optional<fs::path> last = newestFinishedKeptGame(temp.path());
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(last->filename(), names[20]);
  // Closing the only descriptor of each file releases its lock, and the newest game then counts as
  // finished.
  for (int fd : held) close(fd);
  EXPECT_EQ(newestFinishedKeptGame(temp.path())->filename(), names[21]);

  TempFolder empty;
  writeFile(empty.path() / "notes.txt", "mine");
  EXPECT_FALSE(newestFinishedKeptGame(empty.path()).has_value());
  // A folder that does not exist gives the same answer as one without games, not an error.
  EXPECT_FALSE(newestFinishedKeptGame(empty.path() / "missing").has_value());
}

// The last game and pruning go by when each file was last written, not by the name: a game
// played under another time zone, or after the clock was set back, has a name out of order.
TEST(KeptGamesTest, TheNewestIsTheLastWrittenWhateverTheNamesSay) {
  TempFolder temp;
  // 21 games whose names run backwards: the last one written has the oldest name.
  std::vector<std::string> names;
  for (int i = 0; i < 21; ++i) {
    names.push_back(keptGameName(at(2025, 5, 1, 10, 59 - i, 0), 1));
    writeFile(temp.path() / names.back(), kRecordingHeader + "{\"end\":0}\n");
    setWritten(temp.path() / names.back(), i);
  }
  EXPECT_EQ(newestFinishedKeptGame(temp.path())->filename(), names[20]);
  pruneKeptGames(temp.path());
  // The first one written goes, though its name is the newest; the game just played stays.
  EXPECT_EQ(namesIn(temp.path()), std::set<std::string>(names.begin() + 1, names.end()));
}

TEST(KeptGamesTest, TheLastGameIsTheNewestRecordingAndNothingButRegularFilesIsOpened) {
  TempFolder temp;
  const fs::path& folder = temp.path();
  const auto named = [](int minute) { return keptGameName(at(2025, 6, 1, 12, minute, 0), 1); };
  // The one recording of the folder, older than everything else under a kept game's name.
  const std::string recording = named(0);
  writeFile(folder / recording, kRecordingHeader + "{\"end\":0}\n");
  setWritten(folder / recording, 0);
  std::set<std::string> regular = {recording};
  // Each newer than the recording; name, what it is.
  struct Other {
    int minute;
    const char* what;
  };
  const Other others[] = {
      {1, "a pipe"},          // opening it would wait for a writer, reading it for ever
      {2, "a folder"},        //
      {3, "an empty file"},   // the start of a game that was never written
      {4, "a file of text"},  // the player's own
      {5, "a link to the recording"},
      {6, "a device"},  // made only where device nodes can be
      {7, "a game still recording"},
  };
  std::optional<int> recordingHeld;
  for (const Other& other : others) {
    const fs::path path = folder / named(other.minute);
    const std::string what = other.what;
    if (what == "a pipe") {
      ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    } else if (what == "a folder") {
      fs::create_directory(path);
    } else if (what == "an empty file") {
      writeFile(path, "");
    } else if (what == "a file of text") {
      writeFile(path, "my notes on the game, which hold no recording at all\n");
      regular.insert(path.filename().string());
    } else if (what == "a link to the recording") {
      fs::create_symlink(folder / recording, path);
    } else if (what == "a device") {
      if (mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0) continue;
    } else {
      writeFile(path, kRecordingHeader);
      regular.insert(path.filename().string());
      recordingHeld = open(path.c_str(), O_RDONLY | O_CLOEXEC);
      ASSERT_EQ(flock(*recordingHeld, LOCK_EX), 0);
    }
    setWritten(path, other.minute);
  }
  OpenedInFolder opened(folder);
  ASSERT_TRUE(opened.watching());

  const std::optional<fs::path> last = newestFinishedKeptGame(folder);
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(last->filename(), recording);
  pruneKeptGames(folder, 0);
  for (const std::string& name : opened.names()) {
    EXPECT_TRUE(regular.count(name)) << name << " was opened, though not a regular file";
  }
  // Pruning to nothing still leaves everything that is not a finished recording.
  EXPECT_FALSE(fs::exists(folder / recording));
  EXPECT_EQ(namesIn(folder).size(), std::size(others) - (fs::exists(folder / named(6)) ? 0 : 1));
  close(*recordingHeld);
}

TEST(KeptGamesTest, AFolderFullOfOtherFilesUnderKeptNamesCostsAStartNoMoreThanAFewOpened) {
  TempFolder temp;
  const fs::path& folder = temp.path();
  constexpr int kOtherFiles = 10'000;
  // The player's own files under kept games' names, older than the games, each worth a look.
  for (int i = 0; i < kOtherFiles; ++i) {
    const fs::path path =
        folder / keptGameName(at(2024, 1, 1 + i / 1440, i / 60 % 24, i % 60, 0), 1);
    writeFile(path, "not a recording, though named like one\n");
    setWritten(path, 0);
  }
  std::vector<std::string> games;
  for (int i = 0; i <= kKeptGameCount; ++i) {
    games.push_back(keptGameName(at(2025, 5, 1, 10, i, 0), 1));
    writeFile(folder / games.back(), kRecordingHeader + "{\"end\":0}\n");
    setWritten(folder / games.back(), 100 + i);
  }
  OpenedInFolder opened(folder);
  ASSERT_TRUE(opened.watching());

  pruneKeptGames(folder);
  const std::multiset<std::string> names = opened.names();
  EXPECT_LE(names.size(), static_cast<std::size_t>(kKeptGameCount + kPruningLooksBeyond));
  // The oldest game went all the same, and none of the player's files.
  EXPECT_FALSE(fs::exists(folder / games[0]));
  EXPECT_EQ(namesIn(folder).size(), static_cast<std::size_t>(kOtherFiles + kKeptGameCount));
}

}  // namespace
}  // namespace ravenmoor
