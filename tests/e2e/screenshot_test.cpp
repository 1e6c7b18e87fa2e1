// Screenshots from the real binary: Print Screen in the window saves its picture, at the size the
// window shows it, as a PNG named with the date and time in the Pictures folder the environment
// names; --screenshot saves the final screen of a headless replay at the scale asked for.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "game_process.hpp"
#include "game_window.hpp"

namespace ravenmoor::e2e {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The width and height a PNG file's header gives, or nothing when it is no PNG.
std::optional<std::pair<int, int>> pngSize(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char header[24] = {};
  if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return std::nullopt;
  const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!std::equal(signature, signature + 8, header)) return std::nullopt;
  const auto bigEndian = [&](int at) {
    return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
  };
  return std::pair{bigEndian(16), bigEndian(20)};
}

fs::path makeFolder() {
  std::string pattern = (fs::temp_directory_path() / "ravenmoor-pictures-XXXXXX").string();
  return mkdtemp(pattern.data());
}

class PrintScreenTest : public GameWindowTest {
 protected:
  std::vector<std::string> gameEnvironment() override {
    return {"XDG_PICTURES_DIR=" + pictures_.string()};
  }
  void TearDown() override {
    GameWindowTest::TearDown();
    fs::remove_all(pictures_);
  }

  const fs::path pictures_ = makeFolder();
};

TEST_F(PrintScreenTest, SavesTheWindowsPictureIntoThePicturesFolder) {
  ASSERT_TRUE(showsIntroduction());
  const std::optional<std::pair<int, int>> windowSize = x_->sizeOf(window());
  ASSERT_TRUE(windowSize);
  x_->tap(XK_Print);
  std::optional<fs::path> shot;
  for (auto waited = 0ms; !shot && waited < 5s; waited += 50ms) {
    std::this_thread::sleep_for(50ms);
    // A screenshot takes its name only once written whole; what is written meanwhile is hidden.
    for (const fs::directory_entry& entry : fs::directory_iterator(pictures_)) {
      if (entry.path().filename().string().rfind('.', 0) != 0) shot = entry.path();
    }
  }
  ASSERT_TRUE(shot) << "no screenshot in " << pictures_;
  const std::string name = shot->filename().string();
  EXPECT_EQ(name.rfind("ravenmoor-20", 0), 0u) << name;
  EXPECT_EQ(name.size(), std::string("ravenmoor-2026-12-15-13-04-59.png").size()) << name;
  EXPECT_EQ(pngSize(*shot), windowSize);
  EXPECT_FALSE(exitStatus(0ms)) << "the game ended at Print Screen";
}

TEST(HeadlessScreenshotTest, SavesTheFinalScreenAtTheScaleAsked) {
  const fs::path folder = makeFolder();
  const fs::path shot = folder / "end.png";
  ChildSetup setup;
  setup.arguments = {RAVENMOOR_BINARY,
                     "--replay",
                     std::string(RAVENMOOR_SOURCE_DIR) + "/tests/recordings/death.jsonl",
                     "--headless",
                     "--scale",
                     "2",
                     "--screenshot",
                     shot.string()};
  setup.silenceOutput = true;
  ChildProcess game(setup);
  const std::optional<int> status = game.waitForExit(20s);
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, 0);
  EXPECT_EQ(pngSize(shot), (std::pair{1280, 960}));
  fs::remove_all(folder);
}

}  // namespace
}  // namespace ravenmoor::e2e
