// Every fixed text of the game: the introduction, the title block, the descriptions, the screens
// and the endings. The layouts around them count columns, so each text's length is checked at
// compile time, and so is the rule that the game prints only the characters 32 to 126.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string_view>

namespace ravenmoor {

using TextLines = std::span<const std::string_view>;

// True when the lines have exactly these lengths and hold only printable characters.
constexpr bool linesMeasure(TextLines lines, std::initializer_list<std::size_t> lengths) {
  // The sizes are compared first because the loop steps through both sequences together; with
  // fewer lengths than lines, expected would run past the end.
  if (lines.size() != lengths.size()) return false;
  auto expected = lengths.begin();
  for (std::string_view line : lines) {
    if (line.size() != *expected++) return false;
    for (char c : line) {
      // A byte above 127 fails whether char is signed or not: it is either negative and so below
      // the space, or above the tilde. A curly quote pasted into a text therefore stops the build.
      if (c < ' ' || c > '~') return false;
    }
  }
  return true;
}

// --- introduction (between two leading empty lines and one trailing empty line) ---

inline constexpr std::array<std::string_view, 4> kIntroduction = {
    "For months you have followed its trail across the city by night, from",
    "one drained body to the next. The vampire who killed your sister lies",
    "asleep beneath the streets. Before this day is out it will pay for its",
    "crime.",
};
// An array declared for four lines but given three would still compile, with an empty view in the
// last place; its length 0 then differs from the 6 expected here. A reworded line needs its new
// length entered in the same edit.
static_assert(linesMeasure(kIntroduction, {69, 69, 70, 6}));

// --- title block of the location screen ---

inline constexpr std::string_view kBlankTitleRow =
    "                                                                          ";  // 74 spaces
inline constexpr std::string_view kTitleRow =
    "                            Ravenmoor                ";  // 28 + name + 16
inline constexpr std::string_view kByLineRow =
    "                                 A ten-minute hunt under the city, made by";
inline constexpr std::string_view kMakersRow = "                                Bat & Quill";
inline constexpr std::string_view kNoticeRow = "                             No rights reserved";
// linesMeasure takes a span, so a single row is wrapped in a temporary std::array, which lives
// until the check has been evaluated.
static_assert(linesMeasure(std::array{kBlankTitleRow}, {74}) &&
              kBlankTitleRow.find_first_not_of(' ') == std::string_view::npos);
// Offsets count from 0: the nine letters fill offsets 28 to 36, screen columns 29 to 37, and the
// 16 spaces after them bring the row to 53.
static_assert(linesMeasure(std::array{kTitleRow}, {53}) && kTitleRow.substr(28, 9) == "Ravenmoor" &&
              kTitleRow.find_first_not_of(' ') == 28 && kTitleRow.find_last_not_of(' ') == 36);
static_assert(linesMeasure(std::array{kByLineRow, kMakersRow, kNoticeRow}, {74, 43, 47}));
// The lengths above would still hold if a space moved from the front of a row to its end; the
// first non-blank offset pins the indent as well.
static_assert(kByLineRow.find_first_not_of(' ') == 33 && kMakersRow.find_first_not_of(' ') == 32 &&
              kNoticeRow.find_first_not_of(' ') == 29);

// --- compass rose and hint ---

inline constexpr std::string_view kCompassIndent = "                                      ";  // 38
inline constexpr std::string_view kCompassLeftArm = "*---------------------------------* ";
inline constexpr std::string_view kCompassHub = " + ";
inline constexpr std::string_view kCompassRightArm = " *------------------------------------*";
inline constexpr std::string_view kHint = "If you are stuck just type HELP.";
// Told in place of the compass rose by a host that speaks, before the exit names in lower case.
inline constexpr std::string_view kWaysOutLead = "Ways out: ";
static_assert(kCompassIndent.size() == 38 &&
              kCompassIndent.find_first_not_of(' ') == std::string_view::npos);
// Left arm, W, hub, E and right arm fill the row to column 80 exactly.
static_assert(kCompassLeftArm.size() + 1 + kCompassHub.size() + 1 + kCompassRightArm.size() == 80);
// A sum of 80 alone would let one arm grow while the other shrinks, pushing the plus out of line
// with N and S; the separate lengths rule that out.
static_assert(linesMeasure(std::array{kCompassLeftArm, kCompassRightArm}, {36, 39}));

// --- location descriptions ---

inline constexpr std::array<std::string_view, 2> kDescription1 = {
    "You stand at the foot of the stairway into the city's underworld,",
    "where the homeless come to sleep when the winter nights grow cruel.",
};
// The descriptions are named arrays because kDescriptions keeps only spans, which point at the
// lines without owning them; at namespace scope the arrays last as long as the program.
inline constexpr std::array<std::string_view, 2> kDescription2 = {
    "Your every step echoes down the tunnels like a drumbeat. Will the",
    "beast hear it?",
};
inline constexpr std::array<std::string_view, 2> kDescription3 = {
    "Somewhere in the dark a pipe is leaking, and every drop that falls",
    "rings out across the catacombs like a bell.",
};
inline constexpr std::array<std::string_view, 2> kDescription4 = {
    "No one is here; the sleepers are gone. Has the new occupant fed",
    "upon them?",
};
// Three lines instead of two move the prompt from row 22 to row 23, as the text starts on row 20.
// readTimedCommand asks the console where the cursor is, so the counts may differ between
// locations.
inline constexpr std::array<std::string_view, 3> kDescription5 = {
    "The stench of death and decay hangs about you like a wet blanket.",
    "You cover your mouth and breathe as little as you can. How can such",
    "a creature walk the earth, and why does God allow it?",
};
inline constexpr std::array<std::string_view, 2> kDescription6 = {
    "Hundreds of rats pour past your feet, squealing as they run. The lair",
    "must be close by.",
};
inline constexpr std::array<std::string_view, 2> kDescription7 = {
    "A low, rumbling snore drifts out of the distance. It sounds like a",
    "dog sleeping off a hearty supper.",
};
inline constexpr std::array<std::string_view, 3> kDescription8 = {
    "Candlelight glows far off in the gloom, where the creature sleeps. A",
    "wave of dread washes over you, then passes. You know what must be",
    "done, and you know only you can do it.",
};
inline constexpr std::array<std::string_view, 3> kDescription9 = {
    "The vampire hangs from the rafters under the vaulted ceiling, lit",
    "by blinding candlelight. This part of the tunnel must be centuries",
    "old. Rage rises within you at the sight of your sister's killer.",
};
static_assert(linesMeasure(kDescription1, {65, 67}));
static_assert(linesMeasure(kDescription2, {65, 14}));
static_assert(linesMeasure(kDescription3, {66, 43}));
static_assert(linesMeasure(kDescription4, {63, 10}));
static_assert(linesMeasure(kDescription5, {65, 67, 53}));
static_assert(linesMeasure(kDescription6, {69, 17}));
static_assert(linesMeasure(kDescription7, {66, 33}));
static_assert(linesMeasure(kDescription8, {68, 65, 38}));
static_assert(linesMeasure(kDescription9, {65, 66, 64}));

// Indexed by location; index 0 is unused.
inline constexpr std::array<TextLines, 10> kDescriptions = {
    TextLines{},   kDescription1, kDescription2, kDescription3, kDescription4,
    kDescription5, kDescription6, kDescription7, kDescription8, kDescription9,
};

// --- the screens that a command shows ---

inline constexpr std::string_view kPressAnyKey = "PRESS ANY KEY...";

inline constexpr std::string_view kHelpHeading =
    "HERE ARE SOME BASIC COMMANDS THAT CAN BE USED IN THE GAME...";
// Display text only: takeCommand has its own word lists and does not read these rows, so a change
// to the vocabulary has to be made in both places.
inline constexpr std::array<std::string_view, 9> kHelpCommands = {
    "NORTH, EAST ,SOUTH, AND WEST - MOVE TO AN AVAILABLE LOCATION",  // the odd comma is the text's
    "EXAMINE (OBJECT)             - EXAMINE AN OBJECT",
    "USE (OBJECT)                 - USE AN OBJECT",
    "TAKE (OBJECT)                - TAKE OR MOVE AN OBJECT",
    "INVENTORY                    - VIEW YOUR INVENTORY",
    "DRINK                        - DRINK BEER",
    "UNLOCK                       - UNLOCK DOOR",
    "HELP                         - VIEW THIS SCREEN",
    "END                          - END GAME",
};
// The lambda is called on the spot, so the loop runs at compile time. The four directions take 28
// characters and leave no padding; a longer command would push its dash out of line, and a row
// without the separator gives npos, so both fail.
static_assert([] {
  for (std::string_view line : kHelpCommands) {
    if (line.find(" - ") != 28) return false;  // every dash in column 30
  }
  return true;
}());

inline constexpr std::string_view kInventoryHeading = "INVENTORY...";
inline constexpr std::string_view kStakeItem = "A handcrafted wooden stake.";

// USE STAKE brings this up at any location, because that test looks at neither the location nor
// the inventory.
inline constexpr std::string_view kSaveItText = "Best to save it for the blood drinking monster.";

inline constexpr std::array<std::string_view, 3> kVampireScreen = {
    "The vampire hangs from the rafters, a smug look upon its face.",
    "Blood still oozes from the corners of its mouth. It must have",
    "fed on yet another victim.",
};
static_assert(linesMeasure(kVampireScreen, {62, 61, 26}));

inline constexpr std::array<std::string_view, 2> kStakeScreen = {
    "You carved this stake from red oak in the garage you've made",
    "your base of operations for the hunt. Its point is sharp.",
};
static_assert(linesMeasure(kStakeScreen, {60, 57}));

// --- what a host that speaks tells of the countdown, which it never reads out ---

struct TimeLeftMark {
  int secondsLeft;
  std::string_view words;
};
// The whole minutes from nine down, then the last half minute and the last ten seconds: each is
// told as the countdown reaches it. The first reading (ten minutes) is none of them.
inline constexpr std::array<TimeLeftMark, 11> kTimeLeftMarks = {{
    {540, "9 minutes left"},
    {480, "8 minutes left"},
    {420, "7 minutes left"},
    {360, "6 minutes left"},
    {300, "5 minutes left"},
    {240, "4 minutes left"},
    {180, "3 minutes left"},
    {120, "2 minutes left"},
    {60, "1 minute left"},
    {30, "30 seconds left"},
    {10, "10 seconds left"},
}};

// --- endings ---

inline constexpr std::array<std::string_view, 5> kVictoryText = {
    "You drive the stake into the vampire's heart. Its eyes fly open",
    "and it gives a scream that shakes the old stones around you. Within",
    "seconds its body withers, cracks and crumbles into dust. All of",
    "its victims, your sister among them, can at last lie down and rest",
    "in peace.",
};
// showEnding prints however many lines it is given, so the five here and the four of the death
// text need no count there; only these lengths have to follow the array.
static_assert(linesMeasure(kVictoryText, {63, 67, 63, 66, 9}));

inline constexpr std::array<std::string_view, 4> kDeathText = {
    "Your voice echoes through the tunnels and the vampire wakes. It finds",
    "you before you can raise the stake, hurls you to the ground and sinks",
    "its fangs into your throat. As your world fades you join your sister in",
    "the afterlife, hoping that someone braver will end the vampire's curse.",
};
static_assert(linesMeasure(kDeathText, {69, 69, 71, 71}));

// timeOutEnding prints these lines itself instead of going through showEnding, so they keep the
// colour in force and the program ends without waiting for a key.
inline constexpr std::array<std::string_view, 2> kTimeOutText = {
    "The day has ended before you could send the beast back to hell, and",
    "it flies past you into the night to feed upon another soul. Pity.",
};
static_assert(linesMeasure(kTimeOutText, {67, 65}));

}  // namespace ravenmoor
