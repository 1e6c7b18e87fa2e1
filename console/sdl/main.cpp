// The program: the game in its window.
#include "adventure/game_main.hpp"
#include "console/sdl/run_in_window.hpp"

int main() { return ravenmoor::runInWindow(ravenmoor::main); }
