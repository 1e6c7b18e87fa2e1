// Posts one message to the game's window from another program, as Windows itself would: the
// window's tests use it for what no X event gives under wine (WM_SYSCOMMAND SC_MOVE, the move by
// the keyboard that the window menu offers, which runs Windows' own loop).
// Usage: post_to_game_window MESSAGE WPARAM   (numbers; status 1 when no window is found)
#include <windows.h>

#include <cstdlib>

int main(int argc, char* argv[]) {
  if (argc != 3) return 2;
  const HWND window = FindWindowW(L"RavenmoorGameWindow", nullptr);
  if (window == nullptr) return 1;
  const auto message = static_cast<UINT>(std::strtoul(argv[1], nullptr, 0));
  const auto wParam = static_cast<WPARAM>(std::strtoull(argv[2], nullptr, 0));
  return PostMessageW(window, message, wParam, 0) != 0 ? 0 : 1;
}
