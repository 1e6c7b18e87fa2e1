/*
 * Keeps the game thread and the window's thread in step through two events: one ends the game's
 * sleeps, the other wakes the window's loop when a picture or a refresh is waiting. Time is
 * measured from the counter value taken at construction, next to the local time of day.
 */
#include "hosts/windows/windows_host.hpp"

#include <algorithm>

namespace ravenmoor {

namespace {

std::int64_t performanceFrequency() {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return frequency.QuadPart;
}

std::int64_t performanceCount() {
  LARGE_INTEGER count;
  QueryPerformanceCounter(&count);
  return count.QuadPart;
}

HANDLE autoResetEvent() { return CreateEventW(nullptr, FALSE, FALSE, nullptr); }

}  // namespace

std::int64_t localTimeOfDayMsNow() {
  SYSTEMTIME local;
  GetLocalTime(&local);
  return ((std::int64_t{local.wHour} * 60 + local.wMinute) * 60 + local.wSecond) * 1000 +
         local.wMilliseconds;
}

WindowsHost::WindowsHost()
    : countsPerSecond_(performanceFrequency()),
      startCount_(performanceCount()),
      timeOfDayMsAtStart_(localTimeOfDayMsNow()),
      gameWake_(autoResetEvent()),
      mainWake_(autoResetEvent()) {}

WindowsHost::~WindowsHost() {
  CloseHandle(gameWake_);
  CloseHandle(mainWake_);
}

double WindowsHost::steadyMs() {
  // Whole seconds and the rest apart, so that the product cannot overflow however long it runs.
  const std::int64_t counts = performanceCount() - startCount_;
  // At 10,000,000 counts a second, 25,000,000 counts give 2 seconds and a rest of 5,000,000: 2000
  // + 500 = 2500 ms.
  const std::int64_t seconds = counts / countsPerSecond_;
  const std::int64_t rest = counts % countsPerSecond_;
  return double(seconds) * 1000.0 + double(rest) * 1000.0 / double(countsPerSecond_);
}

void WindowsHost::sleepMs(int durationMs) {
  // At least 1 ms: a negative duration cast to DWORD would become a huge wait, and -1 would be
  // INFINITE.
  WaitForSingleObject(gameWake_, static_cast<DWORD>(std::max(durationMs, 1)));
}

void WindowsHost::sleepUntilWoken() { WaitForSingleObject(gameWake_, INFINITE); }

void WindowsHost::wake() { SetEvent(gameWake_); }

void WindowsHost::refreshWanted() { wakeMainThread(); }

void WindowsHost::showPicture(const Picture& picture) {
  presented_.deliver(picture, [this] { wakeMainThread(); });
}

void WindowsHost::wakeMainThread() { SetEvent(mainWake_); }

}  // namespace ravenmoor
