// The build step that draws the page's first picture: the game itself, run on a virtual clock up
// to its first key wait (the introduction), and the screen as it stands then, as a PNG file. The
// page shows it while its program is still on the way, and the program's own first picture then
// paints the same pixels over it.
// Usage: make_first_picture OUTPUT.png. Exits 0 when the file is written, 1 otherwise.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "adventure/game_main.hpp"
#include "console/console.hpp"
#include "host_kit/virtual_clock_host.hpp"
#include "screenshot/png_file.hpp"

namespace {

// The introduction does not depend on the time of day; noon is as good as any.
constexpr std::int64_t kNoonMs = 12 * 3600 * 1000;

// Keeps the screen as it stands when the first key wait begins, then closes the game, as a
// player closing the window at the introduction would.
class FirstScreenHost final : public ravenmoor::VirtualClockHost {
 public:
  FirstScreenHost() : VirtualClockHost(kNoonMs) {}

  void attach(ravenmoor::Console& console) {
    console_ = &console;
    VirtualClockHost::attach(console);
  }

  void keyWaitBegan() override {
    if (firstScreen_) return;
    refreshNow();
    firstScreen_ = latest_;
    console_->closeRequested();
  }

  const std::optional<ravenmoor::Picture>& firstScreen() const { return firstScreen_; }

 protected:
  void pictureReachedWindow(const ravenmoor::Picture& picture, bool) override {
    latest_ = picture;
  }

 private:
  ravenmoor::Console* console_ = nullptr;
  std::optional<ravenmoor::Picture> latest_;
  std::optional<ravenmoor::Picture> firstScreen_;
};

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_first_picture OUTPUT.png\n");
    return 1;
  }
  FirstScreenHost host;
  ravenmoor::Console console(host);
  host.attach(console);
  console.run(ravenmoor::main);
  host.gameEnded();
  if (!host.firstScreen()) {
    std::fprintf(stderr, "make_first_picture: the game ended before it waited for a key\n");
    return 1;
  }
  std::string whyNot;
  if (!ravenmoor::writePng(argv[1], *host.firstScreen(), 1, ravenmoor::ExistingFile::replace,
                           whyNot)) {
    std::fprintf(stderr, "make_first_picture: %s: %s\n", argv[1], whyNot.c_str());
    return 1;
  }
  return 0;
}
