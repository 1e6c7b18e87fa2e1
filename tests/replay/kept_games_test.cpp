// The folder of kept games: where it is, the names of its games, and what pruning removes and
// leaves, on files made by the test in a folder of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "console/replay/kept_games.hpp"
#include "console/replay/recording_format.hpp"

namespace ravenmoor {
namespace {

namespace fs = std::filesystem;

const std::string kRecordingHeader =
    headerLine(RecordingHeader{.gameVersion = "1.0.0", .timeOfDayMs = 0}) + "\n";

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

void writeFile(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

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

std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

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
    ASSERT_EQ(folder.has_value(), c.folder.has_value());
    if (folder) {
      EXPECT_EQ(folder->string(), *c.folder);
    }
  }
}

TEST(KeptGamesTest, NamesAreTheStartingSecondThenANumber) {
  EXPECT_EQ(keptGameName(at(2025, 3, 7, 9, 5, 2), 1), "2025-03-07-09-05-02.jsonl");
  EXPECT_EQ(keptGameName(at(2025, 12, 31, 23, 59, 59), 2), "2025-12-31-23-59-59-2.jsonl");
  EXPECT_EQ(keptGameName(at(2025, 1, 1, 0, 0, 0), 12), "2025-01-01-00-00-00-12.jsonl");
  struct Case {
    const char* name;
    bool kept;
  };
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
    games.push_back(std::move(made.file));
  }
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
  writeFile(folder / "2025-03-07-09-05-01.jsonl", kRecordingHeader);
  writeFile(folder / "2025-03-07-09-05-03.jsonl", kRecordingHeader);
  writeFile(folder / "notes.txt", "mine");
  const std::vector<std::string> expected = {
      "2025-03-07-09-05-03.jsonl",   "2025-03-07-09-05-02-11.jsonl",
      "2025-03-07-09-05-02-10.jsonl", "2025-03-07-09-05-02-9.jsonl",
      "2025-03-07-09-05-02-8.jsonl",  "2025-03-07-09-05-02-7.jsonl",
      "2025-03-07-09-05-02-6.jsonl",  "2025-03-07-09-05-02-5.jsonl",
      "2025-03-07-09-05-02-4.jsonl",  "2025-03-07-09-05-02-3.jsonl",
      "2025-03-07-09-05-02-2.jsonl",  "2025-03-07-09-05-02.jsonl",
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
    int removed;  // the oldest recordings removed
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
  const std::vector<std::string> names = keptRecordings(temp.path(), 22);
  // A running game holds its file locked; here the two oldest and the newest.
  std::vector<int> held;
  for (const std::string& name : {names[0], names[1], names[21]}) {
    held.push_back(open((temp.path() / name).c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(flock(held.back(), LOCK_EX), 0);
  }
  pruneKeptGames(temp.path());
  EXPECT_EQ(namesIn(temp.path()), std::set<std::string>(names.begin(), names.end()));

  const std::optional<fs::path> last = newestFinishedKeptGame(temp.path());
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(last->filename(), names[20]);
  for (int fd : held) close(fd);
  EXPECT_EQ(newestFinishedKeptGame(temp.path())->filename(), names[21]);

  TempFolder empty;
  writeFile(empty.path() / "notes.txt", "mine");
  EXPECT_FALSE(newestFinishedKeptGame(empty.path()).has_value());
  EXPECT_FALSE(newestFinishedKeptGame(empty.path() / "missing").has_value());
}

}  // namespace
}  // namespace ravenmoor
