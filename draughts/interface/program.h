// The whole state of the draughts program in one object: the engine (board, search,
// clocks), the game record, the settings of the game control, the graphics layer's
// buffers and pictures, and the input loop's cursor, menus and command buffer.
#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "draughts/engine/board.h"
#include "draughts/engine/computer_turn.h"
#include "draughts/engine/move_generation.h"
#include "draughts/engine/opening_book.h"
#include "draughts/engine/search.h"
#include "draughts/interface/language_tables.h"

namespace draughts {

// Graphics mode, mouse and the pictures the board is drawn with.
struct GraphicsState {
  int graphics_driver = 0;
  int graphics_mode = 0;
  int16_t has_mouse = 0;  // non-zero when a mouse driver answered the reset
  int16_t highest_colour = 0;
  int16_t square_width = 0;
  int16_t square_height = 0;
  // Save-under buffers (BGI images of fixed rectangles) and the five square pictures.
  void* menu_save_image = nullptr;
  void* dialog_save_image = nullptr;
  void* move_list_save_image = nullptr;
  void* cursor_save_image = nullptr;
  void* image_empty_square = nullptr;
  void* image_white_man = nullptr;
  void* image_black_man = nullptr;
  void* image_white_king = nullptr;
  void* image_black_king = nullptr;
  bool started = false;
};

struct MenuBarEntry {
  const char* title = nullptr;
  int16_t item_count = 0;
  const char* const* items = nullptr;
};

constexpr int COMMAND_BUFFER_SIZE = 60;
constexpr int MENU_COUNT = 4;
constexpr int MENU_ITEM_TEXTS = 14;

// The input loop's state; the cursor and last_input_was_key survive between calls.
struct InputState {
  std::array<char, COMMAND_BUFFER_SIZE> command_buffer{};
  int16_t cursor_col = 0;
  int16_t cursor_row = 0;
  int16_t open_menu = -1;
  int16_t menu_item = 0;
  int16_t previous_menu_item = -1;
  int16_t menus_enabled = 1;
  int16_t last_input_was_key = 0;
  int16_t last_mouse_x = 0;
  int16_t last_mouse_y = 0;
  int16_t last_mouse_buttons = 0;
  int16_t drop_down_left = 0;
  int16_t drop_down_top = 0;
  std::array<const char*, MENU_ITEM_TEXTS> menu_item_texts{};
  std::array<MenuBarEntry, MENU_COUNT> menu_bar{};
};

// Settings and game state of the game control (the clocks live in the engine): what
// the computer's turn reads and writes, and the interface's own settings.
struct GameSettings : ComputerTurnSettings {
  int16_t board_flipped = 0;
  int16_t current_language = LANG_ENGLISH;
  int16_t critical_error_seen = 0;
  int16_t move_list_x = 475;  // where the next move is written in the move list
  int16_t move_list_y = 92;
};

struct Program {
  Program();
  Engine engine;
  GameRecord record;
  GameSettings game;
  GraphicsState gfx;
  InputState input;
  int16_t side_to_move = WHITE;
  OpeningBook opening_book{};
  MoveList human_moves;               // the legal moves of a person's turn
  std::unique_ptr<TurnHost> ui_host;  // the turn's clock, keys and drawing

  const char* text(int entry) const { return language_tables[game.current_language].text[entry]; }
  Board& board() { return engine.position.game_board; }
  int16_t& search_value() { return engine.search.search_value; }
  ClockState& clock() { return engine.clock; }
  const ClockState& clock() const { return engine.clock; }
};

// A fresh program state (large: the engine's move stacks), on the heap.
std::unique_ptr<Program> make_program();

}  // namespace draughts
