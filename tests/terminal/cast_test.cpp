// The project's recordings turned into casts: each cast is an asciicast v2 file (header, then
// output events in time order), and its output, played through a terminal emulator (libvterm),
// shows the text of every frame a window would have presented at that frame's moment and ends on
// the same text as the headless replay's final page 0.
#include <gtest/gtest.h>
#include <vterm.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>

#include "adventure/game_main.hpp"
#include "app/cast_replay.hpp"
#include "recordings/cast_file.hpp"
#include "recordings/recording_format.hpp"

namespace ravenmoor {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

const fs::path kRecordings = fs::path(RAVENMOOR_SOURCE_DIR) / "tests/recordings";

Recording load(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ReadResult read = readRecording(text);
  EXPECT_TRUE(read.recording) << path << " line " << read.error.line << ": " << read.error.message;
  return read.recording ? std::move(*read.recording) : Recording{};
}

// ncurses writes a run of one character as the character and a repeat (CSI n b); the emulator's
// repeat leaves the cursor one cell short at the right margin, so the run is spelled out first.
std::string withRepeatsSpelledOut(const std::string& bytes) {
  static const std::regex repeat("([ -~])\x1b\\[([0-9]+)b");
  std::string spelled;
  auto last = bytes.cbegin();
  for (std::sregex_iterator match(bytes.begin(), bytes.end(), repeat), end; match != end; ++match) {
    spelled.append(last, (*match)[0].first);
    spelled.append(std::size_t(std::stoi((*match)[2].str())) + 1, (*match)[1].str()[0]);
    last = (*match)[0].second;
  }
  spelled.append(last, bytes.cend());
  return spelled;
}

// An 80 x 30 terminal emulator fed the cast's output piece by piece.
class Emulator {
 public:
  Emulator() : vterm_(vterm_new(kTextRows, kTextColumns)) {
    vterm_set_utf8(vterm_, 1);
    screen_ = vterm_obtain_screen(vterm_);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
  }
  ~Emulator() { vterm_free(vterm_); }
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  void feed(const std::string& bytes) {
    const std::string spelled = withRepeatsSpelledOut(bytes);
    vterm_input_write(vterm_, spelled.data(), spelled.size());
    vterm_screen_flush_damage(screen_);
  }

  // The text shown, one string per row, trailing blanks trimmed.
  std::vector<std::string> rows() const {
    std::vector<std::string> rows;
    for (int row = 0; row < kTextRows; ++row) {
      std::string text;
      for (int column = 0; column < kTextColumns; ++column) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
        text += cell.chars[0] == 0 ? ' ' : static_cast<char>(cell.chars[0]);
      }
      while (!text.empty() && text.back() == ' ') text.pop_back();
      rows.push_back(text);
    }
    return rows;
  }

 private:
  VTerm* vterm_;
  VTermScreen* screen_ = nullptr;
};

std::vector<std::string> pictureRows(const Picture& picture) {
  std::vector<std::string> rows;
  for (int row = 0; row < kTextRows; ++row) {
    std::string text;
    for (int column = 0; column < kTextColumns; ++column) {
      const char character = picture.cells[std::size_t(row * kTextColumns + column)].character;
      text += character == '\0' ? ' ' : character;
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    rows.push_back(text);
  }
  return rows;
}

TEST(Casts, EachRecordingBecomesACastEndingOnItsFinalScreen) {
  for (const char* name : {"victory.jsonl", "death.jsonl", "time_out.jsonl",
                           "across_midnight.jsonl", "closed_at_the_prompt.jsonl",
                           "closed_at_the_end_prompt.jsonl", "closed_as_the_ending_shows.jsonl"}) {
    SCOPED_TRACE(name);
    const Recording recording = load(kRecordings / name);
    std::ostringstream out;
    const CastReplay cast = replayIntoCast(recording, out);
    ASSERT_EQ(cast.whyNot, "");
    const HeadlessReplay plain = replayHeadless(recording, ravenmoor::main);
    EXPECT_EQ(cast.replay.outcome.exitStatus, plain.outcome.exitStatus);
    EXPECT_EQ(cast.replay.outcome.problem, "");

    std::istringstream lines(out.str());
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    const Json header = Json::parse(line);
    EXPECT_EQ(header.at("version"), 2);
    EXPECT_EQ(header.at("width"), 80);
    EXPECT_EQ(header.at("height"), 30);
    EXPECT_EQ(header.at("env").at("TERM"), "xterm-256color");
    EXPECT_EQ(header.at("theme").at("palette"), CastFile::themePalette());

    Emulator emulator;
    double lastTime = 0;
    int events = 0;
    while (std::getline(lines, line)) {
      const Json event = Json::parse(line);
      ASSERT_TRUE(event.is_array() && event.size() == 3) << line;
      ASSERT_TRUE(event[0].is_number()) << line;
      EXPECT_GE(event[0].get<double>(), lastTime) << "times never go back: " << line;
      lastTime = event[0].get<double>();
      EXPECT_EQ(event[1], "o");
      emulator.feed(event[2].get<std::string>());
      ++events;
    }
    EXPECT_GT(events, 1);
    EXPECT_GT(lastTime, 0.0) << "the events carry the recorded times";
    EXPECT_EQ(emulator.rows(), pictureRows(plain.finalPage0));
  }
}

}  // namespace
}  // namespace ravenmoor

namespace ravenmoor {
namespace {

// Every picture a window would have shown during the replay, at its moment: the cast shows the
// same text at the same moment. A moment may bring more than one picture (the first refresh
// comes with the terminal's opening output at 0; a refresh and a presented frame may share a
// step), so the screen is compared as it stands once each moment's output is all in.
TEST(Casts, TheCastShowsEachPresentedFrameAtItsMoment) {
  for (const char* name : {"victory.jsonl", "death.jsonl"}) {
    SCOPED_TRACE(name);
    const Recording recording = load(kRecordings / name);
    std::map<double, std::vector<std::string>> frames;  // the last picture at each moment
    replayHeadless(recording, ravenmoor::main, [&frames](const Picture& picture, double atMs) {
      frames[atMs / 1000.0] = pictureRows(picture);
    });
    std::ostringstream out;
    ASSERT_EQ(replayIntoCast(recording, out).whyNot, "");

    std::istringstream lines(out.str());
    std::string line;
    std::getline(lines, line);  // the header
    std::vector<Json> events;
    while (std::getline(lines, line)) events.push_back(Json::parse(line));
    Emulator emulator;
    int compared = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
      emulator.feed(events[i][2].get<std::string>());
      const double atSeconds = events[i][0].get<double>();
      if (i + 1 < events.size() && events[i + 1][0].get<double>() == atSeconds) continue;
      const auto frame = frames.find(atSeconds);
      if (frame == frames.end()) continue;  // a start with no picture, the final screen
      EXPECT_EQ(emulator.rows(), frame->second) << "at " << frame->first << " s";
      ++compared;
    }
    EXPECT_GT(compared, 10) << "frames with something new were compared";
  }
}

}  // namespace
}  // namespace ravenmoor
