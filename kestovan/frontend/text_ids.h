// The texts of the strings file by use: get_text takes one of these. Numbers left out
// are empty texts that the program never shows.
#pragma once

#include <cstdint>

namespace kestovan {

enum TextId : std::int16_t {
  // Side panel, title screen and About box.
  TEXT_PANEL_TITLE = 0,
  TEXT_COPYRIGHT = 2,
  TEXT_TITLE = 3,
  TEXT_PANEL_SUBTITLE = 4,  // the board shrinks until it fits beside the board
  TEXT_TAGLINE = 5,
  TEXT_BOARD_SIZES_LINE = 6,
  TEXT_PLAYER1_NAME = 7,  // the names the players start with
  TEXT_PLAYER2_NAME = 8,
  TEXT_COMPUTER_NAME = 9,  // also marks the computer's side in a saved game
  TEXT_PASS = 10,          // a pass in the move list
  TEXT_PRISONERS = 11,
  TEXT_HANDICAP_LABEL = 12,
  TEXT_STONES_SUFFIX = 13,  // follows the number of handicap stones

  // New-game dialog.
  TEXT_NO_HANDICAP = 14,
  TEXT_NEW_GAME_TITLE = 15,
  TEXT_BOARD_SIZE_ROW = 16,
  TEXT_HANDICAP_ROW = 17,

  // Set-up panel, one line each, top to bottom.
  TEXT_SETUP_HEADING = 18,
  TEXT_SETUP_LEFT_BUTTON = 19,
  TEXT_SETUP_RIGHT_BUTTON = 20,
  TEXT_SETUP_REMOVE_STONE = 21,
  TEXT_SETUP_NO_CAPTURE = 22,
  TEXT_SETUP_TAB_KEY = 23,
  TEXT_SETUP_ENTER_KEY = 24,
  TEXT_SETUP_WHO_MOVES = 25,
  TEXT_SETUP_HELP_FIRST = TEXT_SETUP_HEADING,
  TEXT_SETUP_HELP_LAST = TEXT_SETUP_WHO_MOVES,

  // A file that cannot be opened: this, the path, then TEXT_OTHER_FILE_BUTTONS.
  TEXT_CANNOT_OPEN_FILE = 26,

  // File selector labels.
  TEXT_DIRECTORY_AND_MASK = 28,
  TEXT_FILE_NAME = 29,

  // Printed on the text screen before the program ends.
  TEXT_OUT_OF_MEMORY = 30,
  TEXT_NO_DISPLAY = 32,
  TEXT_NO_GRAPHICS_ADAPTER = 33,
  TEXT_MENU_FILE_UNUSABLE = 34,
  TEXT_MENU_FILE_MISSING = 35,

  // Buttons.
  TEXT_OK = 36,
  TEXT_CANCEL = 37,
  TEXT_DONE = 38,
  TEXT_CLEAR = 39,

  // Buttons joined after a path.
  TEXT_OTHER_FILE_BUTTONS = 40,
  TEXT_KEEP_OR_DELETE_BUTTONS = 41,

  // End of the game: the first box, then the second on a click.
  TEXT_WHITE_WINS = 42,  // "%d": the margin
  TEXT_BLACK_WINS = 43,  // "%d": the margin
  TEXT_EQUAL_SCORE = 44,
  TEXT_PLAYER_PASSES = 45,
  TEXT_DRAW_PLAY_AGAIN = 46,
  TEXT_WHITE_WON_PLAY_AGAIN = 47,  // "%d": the margin
  TEXT_BLACK_WON_PLAY_AGAIN = 48,  // "%d": the margin
  TEXT_COMPUTER_PASSES = 49,

  // Files and settings.
  TEXT_PREFERENCES_NOT_SAVED = 50,
  TEXT_PREFERENCES_UNREADABLE = 51,
  TEXT_LOAD_OVER_GAME = 52,
  TEXT_DELETE_FILE_QUESTION = 53,  // the path and TEXT_KEEP_OR_DELETE_BUTTONS follow
  TEXT_QUIT_QUESTION = 54,
  TEXT_NEW_GAME_QUESTION = 55,
  TEXT_RESTART_QUESTION = 56,
  TEXT_INFO_MESSAGE = 57,
  TEXT_FILE_EXISTS = 58,
  TEXT_GAME_SAVED = 59,
  TEXT_GAME_LOADED = 60,
  TEXT_NOT_A_SAVED_GAME = 61,  // the path and TEXT_OTHER_FILE_BUTTONS follow

  // Moves refused, in the order of the refusal codes 2 to 5.
  TEXT_KO = 62,
  TEXT_SUICIDE = 63,
  TEXT_POINT_OCCUPIED = 64,
  TEXT_WOULD_CAPTURE = 65,

  TEXT_LEVEL_OUT_OF_RANGE = 67,
  TEXT_USE_SAVED_PREFERENCES = 68,
  TEXT_PREFERENCES_INVALID = 69,
  TEXT_LAST_MOVE_WAS_PASS = 70,
  TEXT_DISK_ERROR = 71,
  TEXT_WHO_MOVES_FIRST = 72,
  TEXT_DELETE_FAILED = 73,
  TEXT_NO_HINT = 74,
  TEXT_KEEP_SIDES_QUESTION = 75,  // "%s" "%s": black's and white's names
  TEXT_PICTURE_MISSING = 76,      // "%s": the picture file's name

  // Input prompts and file selector titles.
  TEXT_LEVEL_PROMPT = 80,
  TEXT_PLAYER1_PROMPT = 81,
  TEXT_PLAYER2_PROMPT = 82,
  TEXT_SAVE_GAME_TITLE = 83,
  TEXT_LOAD_GAME_TITLE = 84,
  TEXT_DELETE_FILE_TITLE = 85,
};

}  // namespace kestovan
