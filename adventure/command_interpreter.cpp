// The command vocabulary and the movement rules as tables, and the fixed order in which a command
// is tested against them. A command that matches nothing does nothing. Game thread.
#include "adventure/command_interpreter.hpp"

#include <array>
#include <initializer_list>

#include "adventure/endings.hpp"
#include "adventure/info_screens.hpp"
#include "adventure/timed_input.hpp"

namespace ravenmoor {
namespace {

enum class Direction { north, east, south, west };

struct DirectionWords {
  Direction direction;
  std::array<std::string_view, 3> words;
};

// Tested in this order: north, east, south, west.
constexpr std::array<DirectionWords, 4> kDirectionWords = {{
    {Direction::north, {"GO NORTH", "NORTH", "N"}},
    {Direction::east, {"GO EAST", "EAST", "E"}},
    {Direction::south, {"GO SOUTH", "SOUTH", "S"}},
    {Direction::west, {"GO WEST", "WEST", "W"}},
}};

struct MoveRule {
  Direction direction;
  int from;
  int to;
};

// The first rule of the direction whose "from" is the current location wins, and the command
// step ends there, so one command never moves more than one step (NORTH from 6 stops at 4,
// although 4 has a north rule further down).
constexpr std::array<MoveRule, 16> kMoveRules = {{
    {Direction::north, 2, 1},
    {Direction::north, 6, 4},
    {Direction::north, 4, 5},
    {Direction::north, 8, 7},
    {Direction::east, 2, 3},
    {Direction::east, 3, 4},
    {Direction::east, 7, 6},
    {Direction::east, 8, 9},
    {Direction::south, 1, 2},
    {Direction::south, 5, 4},
    {Direction::south, 4, 6},
    {Direction::south, 7, 8},
    {Direction::west, 4, 3},
    {Direction::west, 3, 2},
    {Direction::west, 6, 7},
    {Direction::west, 9, 8},
}};

bool isOneOf(std::string_view command, std::initializer_list<std::string_view> texts) {
  for (std::string_view text : texts) {
    if (command == text) return true;
  }
  return false;
}

// Returns true when a rule moved the player.
bool move(GameState& state, Direction direction) {
  for (const MoveRule& rule : kMoveRules) {
    if (rule.direction == direction && rule.from == state.location) {
      state.location = rule.to;
      return true;
    }
  }
  return false;
}

}  // namespace

std::string normaliseCommand(std::string_view line) {
  std::string command(line);
  for (char& c : command) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  command.erase(command.find_last_not_of(' ') + 1);
  command.erase(0, command.find_first_not_of(' '));
  return command;
}

void takeCommand(GameConsole& console, GameState& state) {
  console.printText("> ");
  state.command = readTimedCommand(console, state);
  state.command = normaliseCommand(state.command);
  const std::string_view command = state.command;

  if (isOneOf(command, {"END", "QUIT", "EXIT", "Q"})) console.endProgram();
  // A screen does not end the step: the later tests still run, which is how USE STAKE at
  // location 9 shows the save-it screen and then wins.
  if (isOneOf(command, {"HELP", "H"})) showHelpScreen(console);
  if (isOneOf(command, {"INVENTORY", "INV", "ITEMS", "I"})) showInventoryScreen(console, state);
  for (const DirectionWords& entry : kDirectionWords) {
    if (isOneOf(command, {entry.words[0], entry.words[1], entry.words[2]}) &&
        move(state, entry.direction)) {
      return;
    }
  }
  if (command == "USE STAKE") showSaveItScreen(console);
  if (command == "EXAMINE VAMPIRE" && state.location == 9) showVampireScreen(console);
  if (command == "EXAMINE STAKE" && state.stakeCarried == 1) showStakeScreen(console);
  if (command == "USE STAKE" && state.stakeCarried == 1 && state.location == 9) {
    console.clearScreen();
    victoryEnding(console);
  }
  if (command == "WAKE VAMPIRE") {
    console.clearScreen();
    deathEnding(console);
  }
}

}  // namespace ravenmoor
