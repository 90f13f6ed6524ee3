// The vocabulary of the draughts program: eight tables of 53 texts, one per language,
// the names of the languages on the Language menu, and the choice of a table from
// the DOS country code.
#pragma once
#include <array>
#include <cstdint>

namespace draughts {

constexpr int LANGUAGE_TEXTS = 53;
constexpr int LANGUAGE_COUNT = 8;

struct LanguageTable {
  std::array<const char*, LANGUAGE_TEXTS> text;
};

// Table order.
enum Language : int16_t {
  LANG_ENGLISH, LANG_DUTCH, LANG_GERMAN, LANG_FRENCH, LANG_SPANISH, LANG_ITALIAN, LANG_SWEDISH, LANG_PORTUGUESE
};

// Entries by use.
enum TextEntry : int {
  TEXT_MENU_FIRST = 0,         // 0..13: the items of menus 0 to 2
  TEXT_TITLE_PROJECT = 14,
  TEXT_TITLE_GAME = 15,
  TEXT_TITLE_LANGUAGE = 16,
  TEXT_PANEL_FIRST = 17,       // 17..21: info panel labels
  TEXT_PANEL_YOUR_MOVE = 21,
  TEXT_SETUP_ADDING = 22,
  TEXT_SETUP_TO_MOVE = 23,
  TEXT_SETUP_HELP_FIRST = 24,  // 24..31
  TEXT_ENTER_FILENAME = 32,
  TEXT_PLAYER = 33,
  TEXT_COMPUTER = 34,
  TEXT_MOVES_ROW = 35,
  TEXT_SECONDS_ROW = 36,
  TEXT_PLAYING_TIME = 38,
  TEXT_HUMAN_WHITE = 39,
  TEXT_COMPUTER_WHITE = 40,
  TEXT_HUMAN_BLACK = 41,
  TEXT_COMPUTER_BLACK = 42,
  TEXT_TRIES_TO_WIN = 43,
  TEXT_TRIES_TO_LOSE = 44,
  TEXT_SOUND_ON = 45,
  TEXT_SOUND_OFF = 46,
  TEXT_GAME_OVER = 48,
  TEXT_TITLE_SPECIALS = 49,
  TEXT_WHITE = 50,
  TEXT_BLACK = 51,
  TEXT_READY = 52,
};

extern const std::array<LanguageTable, LANGUAGE_COUNT> language_tables;
// The items of the Language menu, never translated.
extern const std::array<const char*, LANGUAGE_COUNT> language_names;
// The "x" command letter of each Language menu item, in the order of language_names.
extern const std::array<char, LANGUAGE_COUNT> language_menu_letters;

// The table for a DOS country code (English for any code not listed).
int16_t language_for_country(int country_code);
// The table for an "x" command letter, or -1 for a letter not in the list.
int16_t language_for_letter(char letter);

}  // namespace draughts
