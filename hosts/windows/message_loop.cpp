#include "hosts/windows/message_loop.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "host_kit/close_watch.hpp"
#include "host_kit/forced_exit.hpp"
#include "host_kit/host_loop_step.hpp"
#include "screenshot/print_screen.hpp"

namespace ravenmoor {

namespace {

// The kit's one close limit, for the window's own closes: there are no close signals here.
// The one timer of the window: a refresh due while Windows' own loop runs.
constexpr UINT_PTR kModalRefreshTimer = 1;

constexpr double kCloseLimitMs = std::chrono::duration<double, std::milli>(kCloseLimit).count();

bool down(int virtualKey) { return GetKeyState(virtualKey) < 0; }
bool toggledOn(int virtualKey) { return (GetKeyState(virtualKey) & 1) != 0; }

HeldModifiers heldModifiers() {
  HeldModifiers held;
  held.shift = down(VK_SHIFT);
  held.ctrl = ctrlHeld(down(VK_LCONTROL), down(VK_RCONTROL), down(VK_RMENU));
  held.alt = down(VK_MENU);
  return held;
}

// The character the layout puts on the key without Shift; a dead key's comes with a flag.
char32_t layoutKeyOf(WPARAM virtualKey) {
  const UINT mapped = MapVirtualKeyW(static_cast<UINT>(virtualKey), MAPVK_VK_TO_CHAR);
  return static_cast<char32_t>(mapped & 0x7FFFFFFF);
}

}  // namespace

MessageLoop::MessageLoop(ConsoleForHosts& console, ThreadedHost& host,
                         std::unique_ptr<GameWindow> window, MainThreadWakeEvent& wake,
                         ReplayControls* replay)
    : console_(console),
      host_(host),
      window_(std::move(window)),
      wake_(wake),
      keys_(console, toggledOn(VK_CAPITAL), toggledOn(VK_NUMLOCK)),
      replay_(replay) {
  window_->handleMessagesWith([this](UINT message, WPARAM wParam, LPARAM lParam) {
    return handle(message, wParam, lParam);
  });
}

void MessageLoop::awaitEvents(int waitMs) {
  if (closeAskedAtMs_) {
    const double leftMs = *closeAskedAtMs_ + kCloseLimitMs - host_.steadyMs();
    // The game did not end in time (something holds it): the close wins, once the recording
    // has its last records.
    if (leftMs <= 0) {
      TerminateProcess(GetCurrentProcess(),
                       static_cast<UINT>(ForcedExitTail::ofThisProcess().writeForExit(0)));
    }
    const int limitMs = static_cast<int>(std::ceil(leftMs));
    waitMs = waitMs < 0 ? limitMs : std::min(waitMs, limitMs);
  }
  const HANDLE wake = wake_.handle();
  MsgWaitForMultipleObjectsEx(1, &wake, waitMs < 0 ? INFINITE : DWORD(waitMs), QS_ALLINPUT,
                              MWMO_INPUTAVAILABLE);
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void MessageLoop::showDue(HostLoopStep& step, double nowMs, std::optional<Picture> presented) {
  step_ = &step;
  step.run(nowMs, std::move(presented),
           [this](const Picture& picture) { presenter_.show(window_->handle(), picture); });
  showReplayTitle();
}

void MessageLoop::showReplayTitle() {
  if (replay_ == nullptr) return;
  if (std::optional<std::string> title =
          replay_->changedTitle(kWindowsWindowTitleText, shownTitle_)) {
    window_->setTitle(*title);
  }
}

int MessageLoop::finish(HostLoopStep&, int gameStatus, const std::string& failure) {
  // The window itself goes with the process (see ~GameWindow).
  window_.reset();
  return windowEndStatus(gameStatus, failure);
}

void MessageLoop::closeRequested() {
  console_.closeRequested();
  if (!closeAskedAtMs_) closeAskedAtMs_ = host_.steadyMs();
}

void MessageLoop::translate(const KeyboardEvent& event) {
  if (keys_.handle(event) == PlatformAction::toggleFullscreen) window_->toggleFullscreen();
  // Ctrl+Break goes to the console through the translator; the close limit starts with it.
  if (console_.closeWasRequested() && !closeAskedAtMs_) closeAskedAtMs_ = host_.steadyMs();
}

void MessageLoop::handleKey(UINT message, WPARAM wParam, LPARAM lParam) {
  const bool keyDown = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
  if (wParam == VK_SNAPSHOT) noticePrintScreen(keyDown, lParam);
  const char32_t layoutKey = keyDown ? layoutKeyOf(wParam) : 0;
  if (const std::optional<KeyboardEvent> event =
          keyEventOf(message, wParam, lParam, heldModifiers(), layoutKey)) {
    translate(*event);
  }
}

void MessageLoop::enterModal() {
  if (modal_) return;
  modal_ = true;
  wake_.messageWhileModal(window_->handle());
  // What came before the wake-ups turned into messages.
  stepWhileModal();
}

void MessageLoop::leaveModal() {
  if (!modal_) return;
  modal_ = false;
  wake_.noMessages();
  KillTimer(window_->handle(), kModalRefreshTimer);
  // The window's loop takes over at once: its wait sees the event.
  wake_.wake();
}

void MessageLoop::stepWhileModal() {
  wake_.wakeMessageTaken();
  if (!modal_ || step_ == nullptr) return;
  showDue(*step_, host_.steadyMs(), host_.takePresentedPicture());
  // A refresh that is due later comes by one timer, set again only while one is due: a game
  // waiting for a key on a still screen sets none.
  const int waitMs = step_->waitMs(host_.steadyMs());
  if (waitMs >= 0) {
    SetTimer(window_->handle(), kModalRefreshTimer, UINT(std::max(waitMs, 1)), nullptr);
  } else {
    KillTimer(window_->handle(), kModalRefreshTimer);
  }
}

void MessageLoop::noticePrintScreen(bool keyDown, LPARAM lParam) {
  // Windows keeps Print Screen's key-down for its own screen capture and sends the window only
  // the key-up; where the key-down comes (wine), the key-up that follows it saves nothing more.
  // Bit 30: the key was down already (a repeat).
  const bool firstPress = keyDown && (lParam & (1 << 30)) == 0;
  const bool releaseAlone = !keyDown && !printScreenDown_;
  printScreenDown_ = keyDown;
  if (firstPress || releaseAlone) {
    saveShownScreen(presenter_.shownPicture(), presenter_.shownScale(window_->handle()));
  }
}

std::optional<LRESULT> MessageLoop::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
      handleKey(message, wParam, lParam);
      return 0;
    case WM_SYSKEYDOWN:
      handleKey(message, wParam, lParam);
      // Alt+F4 closes, as everywhere on Windows; other Alt keys open no menu.
      if (wParam == VK_F4) return std::nullopt;
      return 0;
    case WM_SYSKEYUP:
      handleKey(message, wParam, lParam);
      return 0;
    case WM_CHAR:
    case WM_SYSCHAR:
      if (const std::optional<KeyboardEvent> text = text_.unit(static_cast<char16_t>(wParam))) {
        translate(*text);
      }
      // Returned for WM_SYSCHAR too: the system would beep at an Alt key it has no menu for.
      return 0;
    case WM_SETFOCUS: {
      KeyboardEvent gained;
      gained.kind = KeyboardEvent::Kind::focusGained;
      gained.capsLockOn = toggledOn(VK_CAPITAL);
      gained.numLockOn = toggledOn(VK_NUMLOCK);
      translate(gained);
      return 0;
    }
    case WM_KILLFOCUS: {
      KeyboardEvent lost;
      lost.kind = KeyboardEvent::Kind::focusLost;
      translate(lost);
      return 0;
    }
    case WM_SYSCOMMAND:
      // Alt or F10 alone would take the keyboard into the window menu.
      if ((wParam & 0xFFF0) == SC_KEYMENU) return 0;
      return std::nullopt;
    case WM_CLOSE:
      // The window goes with the process; the game ends at its next console call.
      closeRequested();
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window_->handle(), &paint);
      RECT client{};
      GetClientRect(window_->handle(), &client);
      presenter_.paint(dc, client.right - client.left, client.bottom - client.top);
      EndPaint(window_->handle(), &paint);
      return 0;
    }
    case WM_ENTERSIZEMOVE:
    case WM_ENTERMENULOOP:
      enterModal();
      return 0;
    case WM_EXITSIZEMOVE:
    case WM_EXITMENULOOP:
      leaveModal();
      return 0;
    case kWakeMessage:
      stepWhileModal();
      return 0;
    case WM_TIMER:
      if (wParam != kModalRefreshTimer) return std::nullopt;
      KillTimer(window_->handle(), kModalRefreshTimer);
      stepWhileModal();
      return 0;
    case WM_DPICHANGED:
      // The window moves to the monitor's DPI: a new scale by the same rule, where Windows
      // suggests.
      window_->changeDpi(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    default:
      return std::nullopt;
  }
}

}  // namespace ravenmoor
