/*
 * Splits the wide command line into arguments and converts each to UTF-8.
 */
#include "hosts/windows/utf8_arguments.hpp"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

namespace ravenmoor {

namespace {

std::string utf8Of(const wchar_t* text) {
  // Length -1 makes the count include the terminating zero: "abc" gives 4, and pop_back leaves 3.
  const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string result(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), length, nullptr, nullptr);
  result.pop_back();  // the terminating zero
  return result;
}

}  // namespace

std::vector<std::string> utf8Arguments() {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return {};
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(utf8Of(wide[i]));
  // Pointers and strings share one block, so a single free, after the copying, releases them all.
  LocalFree(wide);
  return arguments;
}

}  // namespace ravenmoor
