// Preloaded into the game to stand for a process out of file descriptors when it asks for an
// eventfd, the one descriptor only the terminal's wake-ups need.
#include <sys/eventfd.h>

#include <cerrno>

extern "C" int eventfd(unsigned int, int) {
  errno = EMFILE;
  return -1;
}
