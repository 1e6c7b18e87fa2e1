// The window's key messages on Windows: each physical key's scan code names the key the console's
// own tables know by the same PC scan code, the extended prefix tells the keys that share one
// apart, the keys told by their virtual key win over their scan code, and WM_CHAR's text reaches
// the translator as the text a key gives, with nothing for the control characters the keys
// themselves stand for.
#include "hosts/windows/key_messages.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "console/key_codes.hpp"
#include "console/usb_scan_codes.hpp"

namespace ravenmoor {
namespace {

// The key data of a key message: scan code in bits 16 to 23, the extended prefix in bit 24, the
// key already down (a repeat) in bit 30.
LPARAM keyData(unsigned scanCode, bool extended = false, bool repeat = false) {
  LPARAM data = 1 | (LPARAM(scanCode) << 16);
  if (extended) data |= LPARAM{1} << 24;
  if (repeat) data |= LPARAM{1} << 30;
  return data;
}

// The PC keyboard's scan code of a key as the console's tables give it, where they do.
std::optional<int> consoleScanCodeOf(int usage) {
  if (const auto code = usb::scanCodeOf(usage); code != usb::kNoScanCode) return code;
  if (const auto* key = usb::findKey(usb::kExtendedKeys, usage)) return key->scanCodes[0];
  if (const auto* key = usb::findKey(usb::kControlKeys, usage)) return key->typed[0].scanCode;
  return std::nullopt;
}

// Where the console's tables give no scan code, or the BIOS's differs from the keyboard's own.
const std::map<int, int> kKeyboardScanCodes{
    {usb::kLeftCtrl, 0x1D},   {usb::kRightCtrl, 0x1D}, {usb::kLeftShift, 0x2A},
    {usb::kRightShift, 0x36}, {usb::kLeftAlt, 0x38},   {usb::kRightAlt, 0x38},
    {usb::kCapsLock, 0x3A},   {usb::kF11, 0x57},       {usb::kF12, 0x58},
};

// The keys a PC keyboard sends with the extended prefix.
const std::set<int> kExtendedUsages{
    usb::kKeypadEnter, usb::kRightCtrl,   usb::kKeypadSlash, usb::kRightAlt, usb::kHome,
    usb::kUp,          usb::kPageUp,      usb::kLeft,        usb::kRight,    usb::kEnd,
    usb::kDown,        usb::kPageDown,    usb::kInsert,      usb::kDelete,   usb::kLeftGui,
    usb::kRightGui,    usb::kApplication,
};

TEST(WindowsKeyTable, EachScanCodeNamesTheKeyWithThatScanCodeAndPrefix) {
  for (const WindowsKey& key : windowsKeyTable()) {
    SCOPED_TRACE("usage " + std::to_string(key.usage));
    const auto listed = kKeyboardScanCodes.find(key.usage);
    const std::optional<int> expected = listed != kKeyboardScanCodes.end()
                                            ? std::optional(listed->second)
                                            : consoleScanCodeOf(key.usage);
    ASSERT_TRUE(expected.has_value()) << "a key the console's tables do not know";
    EXPECT_EQ(key.scanCode, *expected);
    EXPECT_EQ(key.extended, kExtendedUsages.contains(key.usage));
    // And the message with that scan code and prefix names it.
    EXPECT_EQ(usageOfKeyMessage(0, keyData(key.scanCode, key.extended)), key.usage);
  }
}

TEST(WindowsKeyTable, EveryKeyTheTranslatorKnowsHasOneEntry) {
  std::set<int> wanted;
  for (const auto& key : usb::kCharacterKeys) wanted.insert(key.usage);
  for (const auto& key : usb::kControlKeys) wanted.insert(key.usage);
  for (const auto& key : usb::kExtendedKeys) wanted.insert(key.usage);
  for (const auto& key : usb::kKeypadKeys) wanted.insert(key.usage);
  for (const auto& key : usb::kModifierKeys) wanted.insert(key.usage);
  for (const auto& key : usb::kLockKeys) wanted.insert(key.usage);
  for (const auto& key : usb::kUnlistedKeys) wanted.insert(key.usage);
  // The ISO key beside Enter sends the same scan code as the ANSI backslash: one key to Windows.
  wanted.erase(50);
  for (const VirtualKey& key : virtualKeyTable()) wanted.erase(key.usage);

  std::map<int, int> entries;
  std::set<std::pair<int, bool>> scanCodes;
  for (const WindowsKey& key : windowsKeyTable()) {
    ++entries[key.usage];
    EXPECT_TRUE(scanCodes.insert({key.scanCode, key.extended}).second)
        << "scan code " << int(key.scanCode) << " twice";
  }
  for (const int usage : wanted) EXPECT_EQ(entries[usage], 1) << "usage " << usage;
  EXPECT_EQ(entries.size(), wanted.size()) << "an entry for a key the translator does not know";
}

TEST(WindowsKeyTable, KeysToldByTheirVirtualKeyWhateverTheirScanCode) {
  struct Case {
    UINT virtualKey;
    LPARAM data;
    int usage;
  };
  const Case cases[] = {
      // Pause and Num Lock share scan code 0x45; Num Lock with the prefix, on most keyboards.
      {VK_PAUSE, keyData(0x45), usb::kPause},
      {VK_NUMLOCK, keyData(0x45, true), usb::kNumLock},
      {VK_NUMLOCK, keyData(0x45), usb::kNumLock},
      // Ctrl+Break comes as 0x46 with the prefix from a PC keyboard, as 0x45 from others.
      {VK_CANCEL, keyData(0x46, true), usb::kPause},
      {VK_CANCEL, keyData(0x45), usb::kPause},
      // Print Screen is 0x37 with the prefix, the keypad's * without it.
      {VK_SNAPSHOT, keyData(0x37, true), usb::kPrintScreen},
      {VK_SNAPSHOT, keyData(0x54), usb::kPrintScreen},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(usageOfKeyMessage(c.virtualKey, c.data), c.usage) << "virtual key " << c.virtualKey;
  }
  // Each entry of the table is one of the cases above.
  for (const VirtualKey& key : virtualKeyTable()) {
    bool covered = false;
    for (const Case& c : cases) covered = covered || (c.virtualKey == key.virtualKey);
    EXPECT_TRUE(covered) << "virtual key " << key.virtualKey;
  }
}

TEST(WindowsKeyMessages, KeyDownsAndUpsCarryTheKeyTheRepeatAndTheModifiers) {
  const HeldModifiers ctrlShift{.shift = true, .ctrl = true, .alt = false};
  const std::optional<KeyboardEvent> down =
      keyEventOf(WM_KEYDOWN, 'A', keyData(0x1E), ctrlShift, U'A');
  ASSERT_TRUE(down.has_value());
  EXPECT_EQ(down->kind, KeyboardEvent::Kind::keyDown);
  EXPECT_EQ(down->usage, usb::kA);
  EXPECT_EQ(down->layoutKey, U'A');
  EXPECT_FALSE(down->repeat);
  EXPECT_TRUE(down->shift && down->ctrl && !down->alt);

  const auto repeat =
      keyEventOf(WM_SYSKEYDOWN, VK_UP, keyData(0x48, true, true), HeldModifiers{.alt = true}, 0);
  ASSERT_TRUE(repeat.has_value());
  EXPECT_EQ(repeat->usage, usb::kUp);
  EXPECT_TRUE(repeat->repeat && repeat->alt);

  for (const UINT up : {UINT{WM_KEYUP}, UINT{WM_SYSKEYUP}}) {
    const auto released = keyEventOf(up, VK_UP, keyData(0x48, true), {}, 0);
    ASSERT_TRUE(released.has_value());
    EXPECT_EQ(released->kind, KeyboardEvent::Kind::keyUp);
    EXPECT_EQ(released->usage, usb::kUp);
  }
  EXPECT_FALSE(keyEventOf(WM_CHAR, 'a', keyData(0x1E), {}, 0).has_value());
  EXPECT_FALSE(keyEventOf(WM_MOUSEMOVE, 0, 0, {}, 0).has_value());
}

TEST(WindowsKeyMessages, KeysNoTableKnowsAreKeysOfTheirOwn) {
  // A media key: scan code 0x22 with the prefix is no key of the table.
  const auto first = keyEventOf(WM_KEYDOWN, VK_MEDIA_PLAY_PAUSE, keyData(0x22, true), {}, 0);
  const auto second = keyEventOf(WM_KEYDOWN, VK_VOLUME_UP, keyData(0x30, true), {}, 0);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first->usage, 0);
  EXPECT_NE(first->usage, second->usage);
  for (const WindowsKey& key : windowsKeyTable()) EXPECT_NE(first->usage, key.usage);
}

TEST(WindowsTypedText, TheLayoutsCharactersBecomeUtf8AndControlCharactersNothing) {
  struct Case {
    std::vector<char16_t> units;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {{u'a'}, {"a"}},
      {{u' '}, {" "}},
      {{u'~'}, {"~"}},
      {{0x00E9}, {"\xC3\xA9"}},                          // é, as a French layout types it
      {{0x20AC}, {"\xE2\x82\xAC"}},                      // €
      {{0xD83D, 0xDE00}, {"\xF0\x9F\x98\x80"}},          // a character outside the basic plane
      {{0xDE00, u'b'}, {"b"}},                           // a second half alone is dropped
      {{0xD83D, 0xD83D, 0xDE00}, {"\xF0\x9F\x98\x80"}},  // a first half replaced by the next
      {{0x0D, 0x08, 0x09, 0x1B, 0x0A, 0x01, 0x1A, 0x7F}, {}},  // Enter, Ctrl+letters and the rest
  };
  for (const Case& c : cases) {
    TypedTextJoiner joiner;
    std::vector<std::string> texts;
    for (const char16_t unit : c.units) {
      if (const auto text = joiner.unit(unit)) {
        EXPECT_EQ(text->kind, KeyboardEvent::Kind::text);
        texts.push_back(text->text);
      }
    }
    EXPECT_EQ(texts, c.texts) << "first unit " << int(c.units.front());
  }
}

TEST(WindowsModifiers, AltGrsOwnLeftCtrlIsNotCtrl) {
  struct Case {
    bool leftCtrl, rightCtrl, rightAlt, ctrl;
  };
  const Case cases[] = {
      {false, false, false, false}, {true, false, false, true}, {false, true, false, true},
      {true, false, true, false},   {false, true, true, true},  {true, true, true, true},
      {false, false, true, false},  {true, true, false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ctrlHeld(c.leftCtrl, c.rightCtrl, c.rightAlt), c.ctrl)
        << c.leftCtrl << c.rightCtrl << c.rightAlt;
  }
}

// The messages of a few keys as the window gets them, through the one translator.
struct Recording : KeySink {
  std::vector<std::int32_t> hits;
  std::vector<std::pair<int, int>> typed;
  int closeRequests = 0;
  int pressesWithoutEntry = 0;
  void keyPressed(std::int32_t hitCode, std::optional<TypedKey> key) override {
    hits.push_back(hitCode);
    if (key) typed.emplace_back(key->character, key->scanCode);
  }
  void keyReleased(std::int32_t pressCode) override { hits.push_back(-pressCode); }
  void closeRequested() override { ++closeRequests; }
  void keyPressedWithoutEntry() override { ++pressesWithoutEntry; }
};

struct Message {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  HeldModifiers held{};
};

struct Outcome {
  Recording keys;
  int fullscreenSwitches = 0;
};

Outcome deliver(const std::vector<Message>& messages) {
  Outcome outcome;
  KeyTranslator translator(outcome.keys, false, false);
  TypedTextJoiner joiner;
  for (const Message& m : messages) {
    std::optional<KeyboardEvent> event =
        m.message == WM_CHAR || m.message == WM_SYSCHAR
            ? joiner.unit(static_cast<char16_t>(m.wParam))
            : keyEventOf(m.message, m.wParam, m.lParam, m.held,
                         m.wParam >= 'A' && m.wParam <= 'Z' ? char32_t(m.wParam) : 0);
    if (event && translator.handle(*event) == PlatformAction::toggleFullscreen) {
      ++outcome.fullscreenSwitches;
    }
  }
  return outcome;
}

TEST(WindowsKeyMessagesTranslated, EnterAltEnterAndCtrlBreakAsTheWindowGetsThem) {
  const HeldModifiers alt{.alt = true};
  const HeldModifiers ctrl{.ctrl = true};
  // Enter's WM_CHAR of 13 does not type a second key.
  const Outcome enter = deliver({{WM_KEYDOWN, VK_RETURN, keyData(0x1C)},
                                 {WM_CHAR, 0x0D, keyData(0x1C)},
                                 {WM_KEYUP, VK_RETURN, keyData(0x1C)}});
  EXPECT_EQ(enter.keys.hits, (std::vector<std::int32_t>{keycode::kEnter, -keycode::kEnter}));
  EXPECT_EQ(enter.keys.typed, (std::vector<std::pair<int, int>>{{13, 28}}));

  // Alt+Enter switches the screen and types nothing, neither by its key nor by its WM_SYSCHAR.
  const Outcome altEnter = deliver({{WM_SYSKEYDOWN, VK_MENU, keyData(0x38), alt},
                                    {WM_SYSKEYDOWN, VK_RETURN, keyData(0x1C), alt},
                                    {WM_SYSCHAR, 0x0D, keyData(0x1C)},
                                    {WM_SYSKEYDOWN, VK_RETURN, keyData(0x1C, false, true), alt},
                                    {WM_SYSKEYUP, VK_RETURN, keyData(0x1C), alt},
                                    {WM_KEYUP, VK_MENU, keyData(0x38)}});
  EXPECT_EQ(altEnter.fullscreenSwitches, 1);
  EXPECT_EQ(altEnter.keys.pressesWithoutEntry, 1);
  EXPECT_EQ(altEnter.keys.hits, (std::vector<std::int32_t>{keycode::kLeftAlt, -keycode::kLeftAlt}));
  EXPECT_TRUE(altEnter.keys.typed.empty());

  // Ctrl+Break ends the game and types nothing; its key-up comes as Pause.
  const Outcome ctrlBreak = deliver({{WM_KEYDOWN, VK_CONTROL, keyData(0x1D), ctrl},
                                     {WM_KEYDOWN, VK_CANCEL, keyData(0x45), ctrl},
                                     {WM_KEYUP, VK_PAUSE, keyData(0x45)}});
  EXPECT_EQ(ctrlBreak.keys.closeRequests, 1);
  EXPECT_EQ(ctrlBreak.keys.hits, (std::vector<std::int32_t>{keycode::kLeftCtrl}));

  // A letter: the key down waits for the layout's text, and a held key repeats.
  const Outcome letter = deliver({{WM_KEYDOWN, 'A', keyData(0x1E)},
                                  {WM_CHAR, u'a', keyData(0x1E)},
                                  {WM_KEYDOWN, 'A', keyData(0x1E, false, true)},
                                  {WM_CHAR, u'a', keyData(0x1E, false, true)},
                                  {WM_KEYUP, 'A', keyData(0x1E)}});
  EXPECT_EQ(letter.keys.hits, (std::vector<std::int32_t>{97, 97, -97}));
  EXPECT_EQ(letter.keys.typed, (std::vector<std::pair<int, int>>{{97, 30}, {97, 30}}));

  // Ctrl+M gives WM_CHAR 13 as Enter does: the key tells them apart.
  const Outcome ctrlM =
      deliver({{WM_KEYDOWN, 'M', keyData(0x32), ctrl}, {WM_CHAR, 0x0D, keyData(0x32)}});
  EXPECT_EQ(ctrlM.keys.hits, (std::vector<std::int32_t>{'m'}));
  EXPECT_EQ(ctrlM.keys.typed, (std::vector<std::pair<int, int>>{{13, 50}}));
}

}  // namespace
}  // namespace ravenmoor
