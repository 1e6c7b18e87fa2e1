// The page formats no times with the C library, yet the C++ library's locales refer to
// strftime_l, and the browser's version of it is 2 KiB of the page's script. This one takes its
// place, and stops the page at once should anything ever call it.
#include <time.h>

#include <cstdlib>

extern "C" size_t strftime_l(char*, size_t, const char*, const struct tm*, locale_t) {
  std::abort();
}
