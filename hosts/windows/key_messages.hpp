// Turns the window's keyboard messages into the console's KeyboardEvent: the physical key from
// the message's scan code (the same for every layout), the modifiers and locks as the caller read
// them, and the layout's text from WM_CHAR, whose UTF-16 halves are joined here. Main thread.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <span>

#include "console/key_translation.hpp"

namespace ravenmoor {

// One physical key as a key message names it: its scan code and whether the keyboard sent it
// with the extended prefix (lParam bit 24).
struct WindowsKey {
  std::uint8_t scanCode;
  bool extended;
  int usage;  // the USB keyboard usage the key translator names it by
};

// The keys told apart by their scan code, one entry per physical key.
std::span<const WindowsKey> windowsKeyTable();

// The keys whose scan code says too little (Pause and Num Lock share one, and Ctrl+Break and
// Print Screen come with different ones from different keyboards): told by their virtual key.
struct VirtualKey {
  UINT virtualKey;
  int usage;
};
std::span<const VirtualKey> virtualKeyTable();

// The usage of the key a WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN or WM_SYSKEYUP names, or 0 for a key
// the tables do not know.
int usageOfKeyMessage(WPARAM virtualKey, LPARAM keyData);

// The modifiers held when the key message was sent, as GetKeyState says while it is handled.
struct HeldModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// The keyboard event of a key message, or nothing for other messages. layoutKey is the
// character the layout puts on the key unshifted (MapVirtualKeyW), 0 for none.
std::optional<KeyboardEvent> keyEventOf(UINT message, WPARAM wParam, LPARAM lParam,
                                        const HeldModifiers& held, char32_t layoutKey);

// WM_CHAR and WM_SYSCHAR give the layout's text one UTF-16 unit at a time: a character outside
// the basic plane comes as two. Control characters are left out: the keys that give them (Enter,
// Tab, Ctrl with a letter) are told by their key message alone.
class TypedTextJoiner {
 public:
  // The text event that this unit completes, if any.
  std::optional<KeyboardEvent> unit(char16_t codeUnit);

 private:
  std::optional<char16_t> highHalf_;
};

// AltGr: where a layout has it, Windows sends a left Ctrl of its own with the right Alt. A left
// Ctrl held together with the right Alt is taken for that, not for Ctrl.
bool ctrlHeld(bool leftCtrlDown, bool rightCtrlDown, bool rightAltDown);

}  // namespace ravenmoor
