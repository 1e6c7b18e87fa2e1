#include "hosts/windows/game_window.hpp"

#include <cstdio>

#include "console/picture.hpp"
#include "host_kit/program_name.hpp"

namespace ravenmoor {

namespace {

constexpr const wchar_t* kWindowClass = L"RavenmoorGameWindow";
// A title bar, a close button and a minimise button; no frame to resize by, no maximise.
constexpr DWORD kWindowedStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kCoveringStyle = WS_POPUP;

// The window's outer size for a client area of the picture at scale, with the frame at dpi.
SIZE windowedSize(int scale, UINT dpi) {
  RECT outer{0, 0, kScreenWidthPx * scale, kScreenHeightPx * scale};
  AdjustWindowRectExForDpi(&outer, kWindowedStyle, FALSE, 0, dpi);
  return SIZE{outer.right - outer.left, outer.bottom - outer.top};
}

// The desktop's signals as Windows gives them: the DPI it draws at stands where an X desktop's
// Xft.dpi does, and the work area (what the taskbar leaves) less the frame is the usable area.
DesktopSignals desktopSignals(UINT dpi, const RECT& work) {
  DesktopSignals signals;
  signals.xftDpi = dpi;
  const SIZE frame = windowedSize(0, dpi);
  signals.usableWidthPx = (work.right - work.left) - frame.cx;
  signals.usableHeightPx = (work.bottom - work.top) - frame.cy;
  return signals;
}

// At the start: the screen's DPI and the main monitor's work area.
DesktopSignals startingDesktopSignals() {
  UINT dpi = USER_DEFAULT_SCREEN_DPI;
  if (HDC screen = GetDC(nullptr); screen != nullptr) {
    dpi = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSY));
    ReleaseDC(nullptr, screen);
  }
  RECT work{};
  if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0) == 0) {
    DesktopSignals unknownArea;
    unknownArea.xftDpi = dpi;
    return unknownArea;
  }
  return desktopSignals(dpi, work);
}

void sayLowered(const ScaleChoice& choice) {
  if (!choice.lowered.empty()) {
    std::fprintf(stderr, "%s%s\n", messagePrefix().c_str(), choice.lowered.c_str());
  }
}

std::string lastErrorText() {
  return "the system refused the window (error " + std::to_string(GetLastError()) + ")";
}

}  // namespace

std::unique_ptr<GameWindow> GameWindow::open(const WindowOptions& options, std::string& whyNot) {
  const ScaleChoice choice = chooseScale(options.scale, startingDesktopSignals());
  sayLowered(choice);
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  windowClass.lpszClassName = kWindowClass;
  // No background brush: the presenter paints every pixel, black included.
  if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    whyNot = lastErrorText();
    return nullptr;
  }
  RECT outer{0, 0, kScreenWidthPx * choice.scale, kScreenHeightPx * choice.scale};
  AdjustWindowRectEx(&outer, kWindowedStyle, FALSE, 0);
  std::unique_ptr<GameWindow> opened(new GameWindow(choice.scale, options.scale));
  opened->window_ = CreateWindowExW(
      0, kWindowClass, kWindowsWindowTitle, kWindowedStyle, CW_USEDEFAULT, CW_USEDEFAULT,
      outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr, instance, opened.get());
  if (opened->window_ == nullptr) {
    whyNot = lastErrorText();
    return nullptr;
  }
  if (options.fullscreen) opened->coverMonitor(true);
  ShowWindow(opened->window_, SW_SHOW);
  SetForegroundWindow(opened->window_);
  UpdateWindow(opened->window_);
  return opened;
}

GameWindow::~GameWindow() {
  // Messages of the window's last moments go to nobody's handler any more. The window itself is
  // left to go with the process: hiding or destroying it first makes wine's X11 driver wait for
  // a window manager to confirm it, up to 2 s where there is none.
  handler_ = nullptr;
}

LRESULT CALLBACK GameWindow::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
  }
  auto* self = reinterpret_cast<GameWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self != nullptr && self->handler_) {
    if (const std::optional<LRESULT> handled = self->handler_(message, wParam, lParam)) {
      return *handled;
    }
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void GameWindow::toggleFullscreen() { coverMonitor(!fullscreen_); }

void GameWindow::changeDpi(UINT dpi, const RECT& suggested) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (GetMonitorInfoW(MonitorFromRect(&suggested, MONITOR_DEFAULTTONEAREST), &monitor) == 0) {
    return;
  }
  const ScaleChoice choice = chooseScale(requestedScale_, desktopSignals(dpi, monitor.rcWork));
  sayLowered(choice);
  scale_ = choice.scale;
  // Windows suggests the old size times the change of DPI; the client area stays a whole
  // multiple of the picture, so the window takes the suggested place at the new scale's size
  // (the same rectangle whenever the scale changes as the DPI does).
  const SIZE size = windowedSize(scale_, dpi);
  const RECT windowed{suggested.left, suggested.top, suggested.left + size.cx,
                      suggested.top + size.cy};
  if (fullscreen_) {
    // It covers its monitor still; the new size is for its return.
    windowedRect_ = windowed;
    const RECT& area = monitor.rcMonitor;
    SetWindowPos(window_, nullptr, area.left, area.top, area.right - area.left,
                 area.bottom - area.top, SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    SetWindowPos(window_, nullptr, windowed.left, windowed.top, size.cx, size.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  InvalidateRect(window_, nullptr, FALSE);
}

void GameWindow::coverMonitor(bool cover) {
  if (cover == fullscreen_) return;
  if (cover) {
    GetWindowRect(window_, &windowedRect_);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor) == 0) {
      return;
    }
    const RECT& area = monitor.rcMonitor;
    SetWindowLongPtrW(window_, GWL_STYLE, kCoveringStyle | WS_VISIBLE);
    SetWindowPos(window_, HWND_TOP, area.left, area.top, area.right - area.left,
                 area.bottom - area.top, SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
  } else {
    SetWindowLongPtrW(window_, GWL_STYLE, kWindowedStyle | WS_VISIBLE);
    SetWindowPos(window_, HWND_NOTOPMOST, windowedRect_.left, windowedRect_.top,
                 windowedRect_.right - windowedRect_.left, windowedRect_.bottom - windowedRect_.top,
                 SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
  }
  fullscreen_ = cover;
  // The picture has a new place and perhaps a new scale: all of it again.
  InvalidateRect(window_, nullptr, FALSE);
  // The keyboard stays with the window.
  SetFocus(window_);
}

void GameWindow::setTitle(const std::string& title) {
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, title.data(), static_cast<int>(title.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, title.data(), static_cast<int>(title.size()), wide.data(),
                      length);
  SetWindowTextW(window_, wide.c_str());
}

}  // namespace ravenmoor
