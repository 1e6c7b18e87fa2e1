// The files' Windows forms, run under wine: Windows' device names refused, names with any letters
// through the wide calls, exclusive creation that never takes an existing file, and the kept
// games' locks, which say who uses a file without keeping its readers out.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/file_handle.hpp"
#include "files/whole_file_writer.hpp"
#include "recordings/kept_games.hpp"
#include "recordings/recording_file.hpp"
#include "recordings/recording_format.hpp"
#include "recordings/recording_output.hpp"

namespace ravenmoor {
namespace {

namespace fs = std::filesystem;

// With no end line after it, this is what the tests write for a game still being played.
const std::string kRecordingHeader =
    headerLine(RecordingHeader{.gameVersion = "1.0.0", .timeOfDayMs = 0}) + "\n";
// The end line is what makes the recording read back as complete.
const std::string kWholeRecording = kRecordingHeader + "{\"end\":0}\n";

// A folder of the test's own, whose name is not ASCII either.
class TempFolder {
 public:
  // The counter keeps apart the folders made within one process, the process number those of
  // processes running at the same time. A folder that cannot be made throws, so no test goes on
  // without one.
  TempFolder() {
    static int count = 0;
    path_ = utf8Of(fs::temp_directory_path()) + "\\ravenmoor-Þórsmörk-" +
            std::to_string(processNumber()) + "-" + std::to_string(count++);
    fs::create_directories(pathOfUtf8(path_));
  }
  // The error_code form is used because an exception leaving a destructor would end the whole test
  // program. Each test declares its folder first, so writers declared after it are destroyed, and
  // their files closed, before the folder is removed.
  ~TempFolder() {
    std::error_code ignored;
    fs::remove_all(pathOfUtf8(path_), ignored);
  }
  // The folder as UTF-8, ending in a separator.
  std::string operator/(const std::string& name) const { return path_ + "\\" + name; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The stream is a temporary, so the text is flushed and the file closed by the end of the
// statement, before a test looks at it. Binary mode keeps "\n" from becoming "\r\n".
void writeFile(const std::string& path, const std::string& text) {
  std::ofstream(pathOfUtf8(path), std::ios::binary) << text;
}

// Reads the bytes untranslated, so they compare exactly with what was written. A file that cannot
// be opened reads as empty.
std::string contentsOf(const std::string& path) {
  std::ifstream in(pathOfUtf8(path), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(WindowsFilesTest, DeviceNamesAreNoFilesWithAnyExtensionOrCaseAsAPathsLastPart) {
  // The device is recognised from the last part of the path up to its first dot, so "nul.tar.gz"
  // counts as NUL; the space in "CON .txt" and the colon in "nul:" do not hide it.
  const char* reserved[] = {
      "CON",          "con",
      "Con.txt",      "PRN",
      "prn.jsonl",    "AUX",
      "aux.cast",     "NUL",
      "nul",          "NUL.txt",
      "nul.tar.gz",   "COM1",
      "com5.log",     "COM9",
      "LPT1",         "lpt4",
      "LPT9.png",     "CON .txt",
      "nul:",         "CONIN$",
      "conout$",      "C:\\games\\nul.jsonl",
      "Z:/tmp/CON",   "folder\\COM3.cast",
      "a/b/lpt2.png",
  };
  for (const char* name : reserved) {
    EXPECT_NE(reservedNameReason(name), "") << name;
  }
  // The near misses: only the digits 1 to 9 make a port, so COM0 and COM10 are files, and in
  // "con\game.jsonl" the device name is a folder, not the last part.
  const char* files[] = {
      "CONSOLE.txt",     "COM0",        "COM10",     "LPT",
      "LPT0.png",        "nul_",        "xcon",      "game.jsonl",
      "con\\game.jsonl", "nul/end.png", "auxiliary", "Þórsmörk-é.jsonl",
  };
  for (const char* name : files) {
    EXPECT_EQ(reservedNameReason(name), "") << name;
  }
  // The reason gives the bare device name in capitals, without the folder or extension:
  // "logs\Nul.txt" is reported as NUL.
  EXPECT_EQ(reservedNameReason("logs\\Nul.txt"), "Windows keeps the name NUL for a device");

  // Every writer refuses them before anything is opened.
  std::string whyNot;
  EXPECT_FALSE(FileHandle::createNew("NUL", whyNot).isOpen());
  EXPECT_EQ(whyNot, "Windows keeps the name NUL for a device");
  // Asking to replace rules out an existing file as the cause of the refusal.
  EXPECT_EQ(RecordingOutput::open("con.jsonl", ExistingFile::replace, whyNot), nullptr);
  EXPECT_EQ(whyNot, "Windows keeps the name CON for a device");
  WholeFileWriter screenshot("COM1.png", ExistingFile::replace);
  EXPECT_FALSE(screenshot.good());
  EXPECT_EQ(screenshot.failure(), "Windows keeps the name COM1 for a device");
  EXPECT_EQ(statusOf("nul", LinkRule::follow).kind, FileKind::device);
  // The reader reports through its own error, with a message about the device rather than the
  // reserved name.
  const ReadResult read = readRecordingFile("CON");
  EXPECT_EQ(read.error.message, "this is a device, not a recording");
}

TEST(WindowsFilesTest, NamesWithAnyLettersRoundTrip) {
  const TempFolder folder;
  const std::string recordingPath = folder / "Þórsmörk-é.jsonl";
  std::string whyNot;
  {
    // The inner block destroys the recording, closing its file, before it is read back.
    const std::unique_ptr<RecordingOutput> recording =
        RecordingOutput::open(recordingPath, ExistingFile::keep, whyNot);
    ASSERT_NE(recording, nullptr) << whyNot;
    recording->out().write(kWholeRecording);
  }
  const ReadResult read = readRecordingFile(recordingPath);
  ASSERT_TRUE(read.recording) << read.error.message;
  EXPECT_TRUE(read.recording->complete);

  const std::string castPath = folder / "Þórsmörk-é.cast";
  WholeFileWriter cast(castPath, ExistingFile::keep);
  ASSERT_TRUE(cast.good()) << cast.failure();
  cast.out() << "ævintýri\n";
  ASSERT_TRUE(cast.commit()) << cast.failure();
  EXPECT_EQ(contentsOf(castPath), "ævintýri\n");

  // The names on the disk are the names given, not the local code page's guess at them.
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(pathOfUtf8(folder.path()))) {
    names.push_back(utf8Of(entry.path().filename()));
  }
  // A directory is listed in no promised order, so the names are sorted before comparing. The
  // exact list also shows that committing left no extra file beside the two.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Þórsmörk-é.cast", "Þórsmörk-é.jsonl"}));
}

TEST(WindowsFilesTest, NewFilesNeverTakeAnExistingOneUnlessReplacingIsAsked) {
  const TempFolder folder;
  const std::string mine = folder / "mine.jsonl";
  writeFile(mine, "mine");

  std::string whyNot;
  bool nameTaken = false;
  EXPECT_FALSE(FileHandle::createNew(mine, whyNot, &nameTaken).isOpen());
  EXPECT_TRUE(nameTaken);
  EXPECT_EQ(whyNot, "File exists");
  // Reset so that the next check cannot pass on the answer left by createNew.
  nameTaken = false;
  EXPECT_EQ(RecordingOutput::open(mine, ExistingFile::keep, whyNot, &nameTaken), nullptr);
  EXPECT_TRUE(nameTaken);
  // Unlike the two calls above, this writer opens well although the name is taken; the refusal
  // comes at commit, and the old contents stay.
  WholeFileWriter kept(mine, ExistingFile::keep);
  ASSERT_TRUE(kept.good()) << kept.failure();
  kept.out() << "new";
  EXPECT_FALSE(kept.commit());
  EXPECT_EQ(contentsOf(mine), "mine");

  WholeFileWriter replacing(mine, ExistingFile::replace);
  ASSERT_TRUE(replacing.good()) << replacing.failure();
  replacing.out() << "new";
  EXPECT_TRUE(replacing.commit()) << replacing.failure();
  EXPECT_EQ(contentsOf(mine), "new");
  // Nothing left behind but the files themselves.
  EXPECT_EQ(
      std::distance(fs::directory_iterator(pathOfUtf8(folder.path())), fs::directory_iterator()),
      1);

  // A recording taken over is emptied only once its lock is held; a second game cannot have it.
  const std::unique_ptr<RecordingOutput> first =
      RecordingOutput::open(mine, ExistingFile::replace, whyNot);
  ASSERT_NE(first, nullptr) << whyNot;
  EXPECT_EQ(contentsOf(mine), "");
  first->out().write(kRecordingHeader);
  EXPECT_EQ(RecordingOutput::open(mine, ExistingFile::replace, whyNot), nullptr);
  EXPECT_EQ(whyNot, "another game is recording into it");
  // The refused open did not empty the file, and the header can be read while the first recording
  // still holds it.
  EXPECT_EQ(contentsOf(mine), kRecordingHeader);
}

TEST(WindowsFilesTest, AKeptGameStillRecordingIsReadableButNeitherPrunedNorTheLast) {
  const TempFolder folder;
  const fs::path games = pathOfUtf8(folder.path()) / "Ravenmoor" / "games";
  // tm_year counts from 1900 and tm_mon from 0, so 125 and 4 give May 2025; with the minute set
  // below, the first file is named 2025-05-01-00-00-00.jsonl.
  std::tm second{};
  second.tm_year = 125;
  second.tm_mon = 4;
  second.tm_mday = 1;
  // Three finished games and the newest still being played, holding its file.
  for (int minute = 0; minute < 3; ++minute) {
    second.tm_min = minute;
    KeptGameFile made = makeKeptGame(games, second);
    ASSERT_NE(made.file, nullptr) << made.whyNot;
    made.file->out().write(kWholeRecording);
    // The files are dated three, two and one hours back, so their write times run in the same
    // order as their names.
    fs::last_write_time(pathOfUtf8(made.file->path()),
                        fs::file_time_type::clock::now() - std::chrono::hours(3 - minute));
  }
  second.tm_min = 3;
  KeptGameFile playing = makeKeptGame(games, second);
  ASSERT_NE(playing.file, nullptr) << playing.whyNot;
  playing.file->out().write(kRecordingHeader);

  // The game at minute 3 is newer but still held, so the answer is the one at minute 2.
  const std::optional<fs::path> last = newestFinishedKeptGame(games);
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(utf8Of(last->filename()), "2025-05-01-00-02-00.jsonl");
  // The game being played counts among the two kept: its header is readable under its lock.
  pruneKeptGames(games, 2);
  EXPECT_EQ(keptGamesNewestFirst(games).size(), 2u);
  EXPECT_TRUE(fs::exists(pathOfUtf8(playing.file->path())));
  // And it is never removed, whatever is kept.
  pruneKeptGames(games, 0);
  ASSERT_EQ(keptGamesNewestFirst(games).size(), 1u);
  EXPECT_EQ(utf8Of(keptGamesNewestFirst(games)[0]), playing.file->path());
  // Letting go of the file is enough to make this game the newest finished one, though the test
  // wrote it a header and no end line.
  playing.file.reset();
  EXPECT_EQ(utf8Of(newestFinishedKeptGame(games)->filename()), "2025-05-01-00-03-00.jsonl");
}

TEST(WindowsFilesTest, TheKeptGamesLiveUnderLocalAppData) {
  // A missing, empty or relative base gives no folder at all, rather than one that depends on the
  // current directory.
  EXPECT_EQ(windowsKeptGamesFolder(std::nullopt), std::nullopt);
  EXPECT_EQ(windowsKeptGamesFolder(""), std::nullopt);
  EXPECT_EQ(windowsKeptGamesFolder("AppData\\Local"), std::nullopt);
  EXPECT_EQ(utf8Of(*windowsKeptGamesFolder("C:\\Users\\Þór\\AppData\\Local")),
            "C:\\Users\\Þór\\AppData\\Local\\Ravenmoor\\games");
  // A base already ending in a separator gets no second one, and a network share below counts as
  // an absolute path.
  EXPECT_EQ(utf8Of(*windowsKeptGamesFolder("D:\\")), "D:\\Ravenmoor\\games");
  EXPECT_EQ(utf8Of(*windowsKeptGamesFolder("\\\\server\\home")),
            "\\\\server\\home\\Ravenmoor\\games");
}

}  // namespace
}  // namespace ravenmoor
