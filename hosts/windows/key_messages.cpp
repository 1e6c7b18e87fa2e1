#include "hosts/windows/key_messages.hpp"

#include <array>
#include <string>

namespace ravenmoor {

namespace {

// The scan code and the extended prefix of each key, as a PC keyboard sends them (scan code
// set 1), and the USB usage of the same key.
constexpr std::array kWindowsKeys{
    WindowsKey{0x01, false, 41},   // Escape
    WindowsKey{0x02, false, 30},   // 1
    WindowsKey{0x03, false, 31},   // 2
    WindowsKey{0x04, false, 32},   // 3
    WindowsKey{0x05, false, 33},   // 4
    WindowsKey{0x06, false, 34},   // 5
    WindowsKey{0x07, false, 35},   // 6
    WindowsKey{0x08, false, 36},   // 7
    WindowsKey{0x09, false, 37},   // 8
    WindowsKey{0x0A, false, 38},   // 9
    WindowsKey{0x0B, false, 39},   // 0
    WindowsKey{0x0C, false, 45},   // - _
    WindowsKey{0x0D, false, 46},   // = +
    WindowsKey{0x0E, false, 42},   // Backspace
    WindowsKey{0x0F, false, 43},   // Tab
    WindowsKey{0x10, false, 20},   // Q
    WindowsKey{0x11, false, 26},   // W
    WindowsKey{0x12, false, 8},    // E
    WindowsKey{0x13, false, 21},   // R
    WindowsKey{0x14, false, 23},   // T
    WindowsKey{0x15, false, 28},   // Y
    WindowsKey{0x16, false, 24},   // U
    WindowsKey{0x17, false, 12},   // I
    WindowsKey{0x18, false, 18},   // O
    WindowsKey{0x19, false, 19},   // P
    WindowsKey{0x1A, false, 47},   // [ {
    WindowsKey{0x1B, false, 48},   // ] }
    WindowsKey{0x1C, false, 40},   // Enter
    WindowsKey{0x1C, true, 88},    // keypad Enter
    WindowsKey{0x1D, false, 224},  // left Ctrl
    WindowsKey{0x1D, true, 228},   // right Ctrl
    WindowsKey{0x1E, false, 4},    // A
    WindowsKey{0x1F, false, 22},   // S
    WindowsKey{0x20, false, 7},    // D
    WindowsKey{0x21, false, 9},    // F
    WindowsKey{0x22, false, 10},   // G
    WindowsKey{0x23, false, 11},   // H
    WindowsKey{0x24, false, 13},   // J
    WindowsKey{0x25, false, 14},   // K
    WindowsKey{0x26, false, 15},   // L
    WindowsKey{0x27, false, 51},   // ; :
    WindowsKey{0x28, false, 52},   // ' "
    WindowsKey{0x29, false, 53},   // ` ~
    WindowsKey{0x2A, false, 225},  // left Shift
    WindowsKey{0x2B, false, 49},   // \ | (beside Enter on ISO keyboards: the same scan code)
    WindowsKey{0x2C, false, 29},   // Z
    WindowsKey{0x2D, false, 27},   // X
    WindowsKey{0x2E, false, 6},    // C
    WindowsKey{0x2F, false, 25},   // V
    WindowsKey{0x30, false, 5},    // B
    WindowsKey{0x31, false, 17},   // N
    WindowsKey{0x32, false, 16},   // M
    WindowsKey{0x33, false, 54},   // , <
    WindowsKey{0x34, false, 55},   // . >
    WindowsKey{0x35, false, 56},   // / ?
    WindowsKey{0x35, true, 84},    // keypad /
    WindowsKey{0x36, false, 229},  // right Shift
    WindowsKey{0x37, false, 85},   // keypad *
    WindowsKey{0x38, false, 226},  // left Alt
    WindowsKey{0x38, true, 230},   // right Alt
    WindowsKey{0x39, false, 44},   // Space
    WindowsKey{0x3A, false, 57},   // Caps Lock
    WindowsKey{0x3B, false, 58},   // F1
    WindowsKey{0x3C, false, 59},   // F2
    WindowsKey{0x3D, false, 60},   // F3
    WindowsKey{0x3E, false, 61},   // F4
    WindowsKey{0x3F, false, 62},   // F5
    WindowsKey{0x40, false, 63},   // F6
    WindowsKey{0x41, false, 64},   // F7
    WindowsKey{0x42, false, 65},   // F8
    WindowsKey{0x43, false, 66},   // F9
    WindowsKey{0x44, false, 67},   // F10
    WindowsKey{0x46, false, 71},   // Scroll Lock
    WindowsKey{0x47, false, 95},   // keypad 7
    WindowsKey{0x47, true, 74},    // Home
    WindowsKey{0x48, false, 96},   // keypad 8
    WindowsKey{0x48, true, 82},    // Up
    WindowsKey{0x49, false, 97},   // keypad 9
    WindowsKey{0x49, true, 75},    // Page Up
    WindowsKey{0x4A, false, 86},   // keypad -
    WindowsKey{0x4B, false, 92},   // keypad 4
    WindowsKey{0x4B, true, 80},    // Left
    WindowsKey{0x4C, false, 93},   // keypad 5
    WindowsKey{0x4D, false, 94},   // keypad 6
    WindowsKey{0x4D, true, 79},    // Right
    WindowsKey{0x4E, false, 87},   // keypad +
    WindowsKey{0x4F, false, 89},   // keypad 1
    WindowsKey{0x4F, true, 77},    // End
    WindowsKey{0x50, false, 90},   // keypad 2
    WindowsKey{0x50, true, 81},    // Down
    WindowsKey{0x51, false, 91},   // keypad 3
    WindowsKey{0x51, true, 78},    // Page Down
    WindowsKey{0x52, false, 98},   // keypad 0
    WindowsKey{0x52, true, 73},    // Insert
    WindowsKey{0x53, false, 99},   // keypad point
    WindowsKey{0x53, true, 76},    // Delete
    WindowsKey{0x56, false, 100},  // \ | beside left Shift on ISO keyboards
    WindowsKey{0x57, false, 68},   // F11
    WindowsKey{0x58, false, 69},   // F12
    WindowsKey{0x5B, true, 227},   // left Windows key
    WindowsKey{0x5C, true, 231},   // right Windows key
    WindowsKey{0x5D, true, 101},   // Menu
    WindowsKey{0x73, false, 135},  // Japanese Ro
    WindowsKey{0x7D, false, 137},  // Japanese Yen
};

constexpr std::array kVirtualKeys{
    VirtualKey{VK_PAUSE, 72},     // Pause
    VirtualKey{VK_CANCEL, 72},    // Ctrl+Break: Pause held with Ctrl
    VirtualKey{VK_NUMLOCK, 83},   // Num Lock
    VirtualKey{VK_SNAPSHOT, 70},  // Print Screen
};

constexpr int kUnknownKeyUsages = 0x10000;
constexpr LPARAM kExtendedBit = LPARAM{1} << 24;
constexpr LPARAM kPreviouslyDownBit = LPARAM{1} << 30;

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::span<const WindowsKey> windowsKeyTable() { return kWindowsKeys; }
std::span<const VirtualKey> virtualKeyTable() { return kVirtualKeys; }

int usageOfKeyMessage(WPARAM virtualKey, LPARAM keyData) {
  for (const VirtualKey& key : kVirtualKeys) {
    if (key.virtualKey == virtualKey) return key.usage;
  }
  const auto scanCode = static_cast<std::uint8_t>((keyData >> 16) & 0xFF);
  const bool extended = (keyData & kExtendedBit) != 0;
  for (const WindowsKey& key : kWindowsKeys) {
    if (key.scanCode == scanCode && key.extended == extended) return key.usage;
  }
  return 0;
}

std::optional<KeyboardEvent> keyEventOf(UINT message, WPARAM wParam, LPARAM lParam,
                                        const HeldModifiers& held, char32_t layoutKey) {
  KeyboardEvent event;
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      event.kind = KeyboardEvent::Kind::keyDown;
      event.layoutKey = layoutKey;
      event.repeat = (lParam & kPreviouslyDownBit) != 0;
      event.shift = held.shift;
      event.ctrl = held.ctrl;
      event.alt = held.alt;
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      event.kind = KeyboardEvent::Kind::keyUp;
      break;
    default:
      return std::nullopt;
  }
  event.usage = usageOfKeyMessage(wParam, lParam);
  // A key no table knows still counts as a press, of a key without a scan code; its own number,
  // beyond every USB usage, keeps its release apart from other such keys'.
  if (event.usage == 0) event.usage = kUnknownKeyUsages + static_cast<int>(wParam & 0xFF);
  return event;
}

std::optional<KeyboardEvent> TypedTextJoiner::unit(char16_t codeUnit) {
  char32_t character = codeUnit;
  if (codeUnit >= 0xD800 && codeUnit < 0xDC00) {
    highHalf_ = codeUnit;
    return std::nullopt;
  }
  if (codeUnit >= 0xDC00 && codeUnit < 0xE000) {
    if (!highHalf_) return std::nullopt;
    character = 0x10000 + ((char32_t(*highHalf_) - 0xD800) << 10) + (codeUnit - 0xDC00);
  }
  highHalf_.reset();
  if (character < 0x20 || character == 0x7F) return std::nullopt;
  KeyboardEvent text;
  text.kind = KeyboardEvent::Kind::text;
  appendUtf8(text.text, character);
  return text;
}

bool ctrlHeld(bool leftCtrlDown, bool rightCtrlDown, bool rightAltDown) {
  return rightCtrlDown || (leftCtrlDown && !rightAltDown);
}

}  // namespace ravenmoor
