// Key-hit codes of the keys that give no character, and the typed-key scan codes the game and the
// translation share.
#pragma once

#include <cstdint>

namespace ravenmoor::keycode {

inline constexpr std::int32_t kBackspace = 8;
inline constexpr std::int32_t kTab = 9;
inline constexpr std::int32_t kEnter = 13;
inline constexpr std::int32_t kEscape = 27;

// Extended keys give 256 times their scan code, and so does every key that has no code of its own
// (Print Screen, the Windows keys, a dead key, a key whose character is beyond 255, ...).
constexpr std::int32_t extended(int scanCode) { return 256 * scanCode; }

inline constexpr std::int32_t kNumLockOn = 100300;
inline constexpr std::int32_t kCapsLockOn = 100301;
inline constexpr std::int32_t kRightShift = 100303;
inline constexpr std::int32_t kLeftShift = 100304;
inline constexpr std::int32_t kRightCtrl = 100305;
inline constexpr std::int32_t kLeftCtrl = 100306;
inline constexpr std::int32_t kRightAlt = 100307;
inline constexpr std::int32_t kLeftAlt = 100308;

}  // namespace ravenmoor::keycode
