// The command ids of the menu items: the menu file gives each item one of these, and
// the command poll carries out the one chosen. The ids left out do nothing; the menu
// file gives them to its separators.
#pragma once

#include <cstdint>

namespace kestovan {

enum CommandId : std::uint8_t {
  CMD_ABOUT = 1,
  CMD_SAVE_GAME = 2,
  CMD_LOAD_GAME = 3,
  CMD_DELETE_FILE = 5,
  CMD_QUIT = 7,
  CMD_PASS = 8,
  CMD_HINT = 9,
  CMD_SWAP_SIDES = 11,
  CMD_COMPUTER_BOTH = 13,  // checked while the computer plays both sides
  CMD_TWO_HUMANS = 14,     // checked while two people play
  CMD_LAST_MOVE = 15,
  CMD_TAKE_BACK = 17,
  CMD_FORWARD = 18,
  CMD_TO_START = 19,
  CMD_TO_END = 20,
  CMD_RESTART = 21,
  CMD_SET_UP = 23,
  CMD_INFO_MESSAGE = 25,
  CMD_SOUND_OFF = 27,  // checked while the sound is off
  CMD_SOUND_ON = 28,   // checked while the sound is on
  CMD_COORDINATES = 30,
  CMD_SHOW_THINKING = 31,
  CMD_FLASH_MOVE = 32,
  CMD_LEVEL = 33,
  CMD_NAMES = 34,
  CMD_NEW_GAME = 36,
  CMD_SAVE_PREFERENCES = 38,
};

// Every id the poll acts on, in order.
inline constexpr CommandId COMMAND_IDS[] = {
    CMD_ABOUT,     CMD_SAVE_GAME,  CMD_LOAD_GAME,        CMD_DELETE_FILE,   CMD_QUIT,       CMD_PASS,
    CMD_HINT,      CMD_SWAP_SIDES, CMD_COMPUTER_BOTH,    CMD_TWO_HUMANS,    CMD_LAST_MOVE,  CMD_TAKE_BACK,
    CMD_FORWARD,   CMD_TO_START,   CMD_TO_END,           CMD_RESTART,       CMD_SET_UP,     CMD_INFO_MESSAGE,
    CMD_SOUND_OFF, CMD_SOUND_ON,   CMD_COORDINATES,      CMD_SHOW_THINKING, CMD_FLASH_MOVE, CMD_LEVEL,
    CMD_NAMES,     CMD_NEW_GAME,   CMD_SAVE_PREFERENCES,
};

// The items that carry a check mark, always showing the setting in force.
inline constexpr CommandId CHECKED_COMMAND_IDS[] = {CMD_COMPUTER_BOTH, CMD_TWO_HUMANS,    CMD_SOUND_OFF, CMD_SOUND_ON,
                                                    CMD_COORDINATES,   CMD_SHOW_THINKING, CMD_FLASH_MOVE};

}  // namespace kestovan
