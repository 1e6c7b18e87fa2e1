// The yardstick for the game's start-up time, memory and idle CPU: a plain SDL2 program that opens
// the same window (640 x 480, "Untitled", not resizable) and shows the same introduction picture
// the ordinary way, with SDL's default renderer and a streaming texture uploaded, copied and
// presented 30 times a second; a key shows a hint line from the next frame on, the floor for the
// time from a key to the screen. Ends when the window is closed. One thread.
#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "adventure/texts.hpp"
#include "console/illegal_call.hpp"
#include "console/palette.hpp"
#include "console/picture.hpp"
#include "console/text_screen.hpp"

namespace ravenmoor::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::duration<double, std::milli> kFramePeriod(1000.0 / 30.0);

// The introduction as the game lays it out, light grey on black, as 32-bit ARGB pixels; with
// hinted, the hint line on row 18 as well, which it shows from its next frame after a key.
std::vector<std::uint32_t> introductionPixels(bool hinted) {
  IllegalCallReporter errors;
  TextScreen screen(errors);
  screen.openScreen();
  screen.setColor(7, 0);
  screen.clearScreen();
  screen.printLine("");
  screen.printLine("");
  for (std::string_view line : kIntroduction) screen.printLine(line);
  screen.printLine("");
  if (hinted) {
    screen.moveCursor(18, 1);
    screen.printLine(kHint);
  }
  const Picture picture = screen.snapshotPage0();
  std::vector<std::uint32_t> pixels;
  pixels.reserve(picture.pixels.size());
  for (const std::uint8_t colour : picture.pixels) {
    const Rgb rgb = kPalette[colour];
    pixels.push_back(0xff000000u | std::uint32_t{rgb.red} << 16 | std::uint32_t{rgb.green} << 8 |
                     rgb.blue);
  }
  return pixels;
}

bool isCloseRequest(const SDL_Event& event) {
  return event.type == SDL_QUIT ||
         (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE);
}

int fail(const char* what) {
  std::fprintf(stderr, "baseline_window: %s: %s\n", what, SDL_GetError());
  SDL_Quit();
  return 1;
}

int run() {
  const std::vector<std::uint32_t> introduction = introductionPixels(false);
  const std::vector<std::uint32_t> afterKey = introductionPixels(true);
  const std::vector<std::uint32_t>* pixels = &introduction;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("SDL_Init");
  SDL_Window* window =
      SDL_CreateWindow("Untitled", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kScreenWidthPx,
                       kScreenHeightPx, SDL_WINDOW_SHOWN);
  if (window == nullptr) return fail("SDL_CreateWindow");
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer == nullptr) return fail("SDL_CreateRenderer");
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                        kScreenWidthPx, kScreenHeightPx);
  if (texture == nullptr) return fail("SDL_CreateTexture");

  const int pitchBytes = kScreenWidthPx * static_cast<int>(sizeof(std::uint32_t));
  Clock::time_point nextFrame = Clock::now();
  bool running = true;
  while (running) {
    const std::chrono::duration<double, std::milli> untilFrame = nextFrame - Clock::now();
    const int timeoutMs = untilFrame.count() > 0 ? static_cast<int>(untilFrame.count()) + 1 : 0;
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, timeoutMs) != 0) {
      do {
        if (isCloseRequest(event)) running = false;
        if (event.type == SDL_KEYDOWN) pixels = &afterKey;
      } while (SDL_PollEvent(&event) != 0);
    }
    if (!running || Clock::now() < nextFrame) continue;
    SDL_UpdateTexture(texture, nullptr, pixels->data(), pitchBytes);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    nextFrame += std::chrono::duration_cast<Clock::duration>(kFramePeriod);
    if (nextFrame <= Clock::now()) {
      nextFrame = Clock::now() + std::chrono::duration_cast<Clock::duration>(kFramePeriod);
    }
  }

  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

}  // namespace
}  // namespace ravenmoor::bench

int main() { return ravenmoor::bench::run(); }
