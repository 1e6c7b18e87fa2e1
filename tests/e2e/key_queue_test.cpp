// The two key queues filled through the platform's real event path: X key events from the test,
// through the server, SDL and the key translation, into a probe that reads nothing until the test
// has typed everything. What the probe then drains shows each key's codes as they reach the game
// and how many entries each queue keeps.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.hpp"
#include "tests/support/screen_text.hpp"
#include "x_test_client.hpp"
#include "xvfb_server.hpp"

namespace ravenmoor::e2e {
namespace {

using namespace std::chrono_literals;
using ravenmoor::testing::trimmedScreenRow;

constexpr const char* kProbeTitle = "Untitled";
constexpr std::string_view kProbeReady = "Key queue probe: type, then send SIGUSR1.";
// SDL takes a key pressed again within 2 ms of its release for an auto-repeat and drops the
// release: a user's keys never come that fast, so the test's do not either.
constexpr unsigned long kKeyGapMs = 3;

// What the probe drained: the key-hit queue's entries and the typed-key queue's keys, each key as
// its bytes (one character, or 0 and the scan code).
struct Drained {
  std::vector<int> hits;
  std::vector<std::vector<int>> typed;
  bool complete = false;
};

Drained parse(const std::string& output) {
  Drained drained;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "hit") {
      int code = 0;
      words >> code;
      drained.hits.push_back(code);
    } else if (kind == "typed") {
      std::vector<int> bytes;
      for (int byte = 0; words >> byte;) bytes.push_back(byte);
      drained.typed.push_back(bytes);
    } else if (kind == "end") {
      drained.complete = true;
    }
  }
  return drained;
}

class KeyQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<XvfbServer>();
    ASSERT_TRUE(server_->ready()) << "Xvfb did not start";
    x_ = std::make_unique<XTestClient>(server_->display());
    ASSERT_TRUE(x_->connected());
    ChildSetup setup;
    setup.arguments = {QUEUE_PROBE_BINARY};
    setup.unsetEnvironment = {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    setup.setEnvironment = {"DISPLAY=" + server_->display()};
    setup.descriptors = {{output_.writeEnd, STDOUT_FILENO}};
    probe_ = std::make_unique<ChildProcess>(setup);
    output_.closeWriteEnd();
    ASSERT_TRUE(probe_->started());
    ASSERT_TRUE(probeIsReady()) << "the probe's window never showed its screen";
    x_->focus(window_);
  }

  void TearDown() override {
    probe_.reset();
    x_.reset();
    server_.reset();
  }

  bool probeIsReady() {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
      // SDL may replace its first window: look it up on every try.
      window_ = x_->findWindow(kProbeTitle);
      if (window_ != 0) {
        const std::optional<Picture> shown = x_->pictureOf(window_);
        if (shown && trimmedScreenRow(*shown, 1) == kProbeReady) return true;
      }
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }

  // Each press a few milliseconds after the last event, as a typist's keys come.
  void press(KeySym symbol) { x_->pressKey(x_->keyCodeOf(symbol), kKeyGapMs); }
  void release(KeySym symbol) { x_->releaseKey(x_->keyCodeOf(symbol)); }
  void tap(KeySym symbol) {
    press(symbol);
    release(symbol);
  }

  // Tells the probe that everything is sent, and takes what it drains once its keys are quiet.
  Drained drain() {
    x_->sync();
    probe_->signal(SIGUSR1);
    Drained drained = parse(output_.read(30s));
    EXPECT_EQ(probe_->waitForExit(5s), 0);
    return drained;
  }

  std::unique_ptr<XvfbServer> server_;
  std::unique_ptr<XTestClient> x_;
  Pipe output_;
  std::unique_ptr<ChildProcess> probe_;
  Window window_ = 0;
};

// The rows of the key table that the game never shows, through the real window: letters with and
// without Shift and Caps Lock, the keys with fixed codes, extended keys with their typed entries
// 0 and scan code, Ctrl combinations, modifiers and locks with their own codes.
TEST_F(KeyQueueTest, RealKeyEventsGiveTheTablesCodes) {
  tap(XK_a);
  press(XK_Shift_L);
  tap(XK_a);
  release(XK_Shift_L);
  tap(XK_Up);
  tap(XK_F1);
  tap(XK_F12);
  tap(XK_Delete);
  press(XK_Control_L);
  tap(XK_c);
  tap(XK_Return);
  release(XK_Control_L);
  tap(XK_Return);
  tap(XK_BackSpace);
  tap(XK_Tab);
  tap(XK_Escape);
  tap(XK_Caps_Lock);
  tap(XK_b);
  tap(XK_Caps_Lock);
  tap(XK_Num_Lock);
  tap(XK_Num_Lock);
  tap(XK_Alt_L);
  // Alt+Enter switches to fullscreen and back: Alt's own codes only.
  press(XK_Alt_L);
  tap(XK_Return);
  tap(XK_Return);
  release(XK_Alt_L);
  tap(XK_space);
  const Drained drained = drain();
  ASSERT_TRUE(drained.complete) << "the probe did not finish its report";

  const std::vector<int> hits = {
      97,     -97,                                               // a
      100304, 65,      -65,   -100304,                           // Shift+A
      18432,  -18432,  15104, -15104,  34304, -34304,            // Up, F1, F12
      21248,  -21248,                                            // Delete
      100306, 99,      -99,   13,      -13,   -100306,           // Ctrl+C, Ctrl+Enter
      13,     -13,     8,     -8,      9,     -9,      27, -27,  // Enter, Backspace, Tab, Escape
      100301, 66,      -66,   -100301,                           // Caps Lock on, B, Caps Lock off
      100300, -100300,                                           // Num Lock on and off
      100308, -100308,                                           // Left Alt
      100308, -100308,                                           // Alt+Enter twice
      32,     -32,                                               // space
  };
  EXPECT_EQ(drained.hits, hits);
  const std::vector<std::vector<int>> typed = {
      {97}, {65}, {0, 72}, {0, 59}, {0, 134}, {0, 83}, {3}, {10}, {13}, {8}, {9}, {27}, {66}, {32},
  };
  EXPECT_EQ(drained.typed, typed);
}

// Keys that the table gives no code, and combinations it does not list, through the real window:
// each is a press and a release of 256 times the key's scan code, and types nothing.
TEST_F(KeyQueueTest, KeysWithoutACodeGiveTheirScanCodeTimes256) {
  tap(XK_Print);
  tap(XK_Scroll_Lock);
  tap(XK_Pause);
  tap(XK_Menu);
  tap(XK_Super_L);
  tap(XK_Super_R);
  press(XK_Alt_L);
  tap(XK_KP_8);
  release(XK_Alt_L);
  press(XK_Control_L);
  tap(XK_KP_5);
  release(XK_Control_L);
  const Drained drained = drain();
  ASSERT_TRUE(drained.complete) << "the probe did not finish its report";

  const std::vector<int> hits = {
      14080,  -14080, 17920,  -17920,  17664, -17664,  // Print Screen, Scroll Lock, Pause
      23808,  -23808, 23296,  -23296,  23552, -23552,  // Menu, left and right Windows keys
      100308, 18432,  -18432, -100308,                 // Alt with keypad 8
      100306, 19456,  -19456, -100306,                 // Ctrl with keypad 5
  };
  EXPECT_EQ(drained.hits, hits);
  EXPECT_TRUE(drained.typed.empty());
}

// The locks toggled while another window has the keyboard: the window takes their states from
// the server again when the keyboard comes back, so the next press of each turns it off and
// counts as its release.
TEST_F(KeyQueueTest, LockStatesComeBackWithTheFocus) {
  x_->focus(x_->openWindow());
  tap(XK_Caps_Lock);
  tap(XK_Num_Lock);
  x_->sync();
  x_->focus(window_);
  // The focus reaches the probe before the next keys do.
  std::this_thread::sleep_for(300ms);
  tap(XK_Caps_Lock);
  tap(XK_Num_Lock);
  tap(XK_Caps_Lock);
  const Drained drained = drain();
  ASSERT_TRUE(drained.complete) << "the probe did not finish its report";
  EXPECT_EQ(drained.hits, (std::vector<int>{-100301, -100300, 100301}));
  EXPECT_TRUE(drained.typed.empty());
}

// With nothing reading, 5000 presses and releases: the key-hit queue keeps the newest 8191
// entries in order, the typed-key queue the first 15 keys.
TEST_F(KeyQueueTest, QueuesKeepTheirCapacityWhileNothingReads) {
  constexpr int kPairs = 5000;
  constexpr std::size_t kHitCapacity = 8191;
  constexpr std::size_t kTypedCapacity = 15;
  // Letters in turn, and each round of the alphabet a few milliseconds after the last, so that no
  // release is taken for an auto-repeat.
  const auto letterOf = [](int pair) { return static_cast<char>('a' + pair % 26); };
  std::vector<KeyCode> codes;
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    codes.push_back(x_->keyCodeOf(static_cast<KeySym>(letter)));
  }
  for (int pair = 0; pair < kPairs; ++pair) {
    const KeyCode code = codes[static_cast<std::size_t>(pair % 26)];
    x_->pressKey(code, pair % 26 == 0 ? kKeyGapMs : 0);
    x_->releaseKey(code);
    // The server and the probe take the events in batches, as from a fast typist.
    if (pair % 250 == 249) x_->sync();
  }
  const Drained drained = drain();
  ASSERT_TRUE(drained.complete) << "the probe did not finish its report";

  std::vector<int> allHits;
  for (int pair = 0; pair < kPairs; ++pair) {
    allHits.push_back(letterOf(pair));
    allHits.push_back(-letterOf(pair));
  }
  const std::vector<int> newest(allHits.end() - kHitCapacity, allHits.end());
  ASSERT_EQ(drained.hits.size(), kHitCapacity);
  // Only the first difference: the whole of either list would drown the message.
  const auto [kept, expected] =
      std::mismatch(drained.hits.begin(), drained.hits.end(), newest.begin());
  EXPECT_EQ(kept, drained.hits.end())
      << "entry " << (kept - drained.hits.begin()) << " is " << *kept << ", expected " << *expected;

  std::vector<std::vector<int>> firstTyped;
  for (int pair = 0; pair < static_cast<int>(kTypedCapacity); ++pair) {
    firstTyped.push_back({letterOf(pair)});
  }
  EXPECT_EQ(drained.typed, firstTyped);
}

}  // namespace
}  // namespace ravenmoor::e2e
