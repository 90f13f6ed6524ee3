// The one place where the program takes input from a person: a square cursor moved
// by keys or by the mouse, the four drop-down menus of the menu bar, and the running
// clock, until one complete command stands in command_buffer: a move ("NN",
// "NN-MM", "NN*MM") or a command letter with its argument.
#pragma once
#include <cstdint>

#include "draughts/interface/program.h"

namespace draughts {

// The position's legal moves as the generator lists them.
struct LegalMoves {
  int16_t capture_length = 0;  // 0 when no capture is possible
  const CapturePath* captures = nullptr;
  const SimpleMove* man_moves = nullptr;
  const SimpleMove* king_moves = nullptr;
  int16_t capture_count = 0;
  int16_t man_count = 0;
  int16_t king_count = 0;
};

constexpr int MENU_PROJECT = 0;
constexpr int MENU_GAME = 1;
constexpr int MENU_SPECIALS = 2;
constexpr int MENU_LANGUAGE = 3;

void read_user_command(Program& p, const LegalMoves& moves);

// Menu texts from the current language, then the four titles drawn.
void refresh_menu_texts(Program& p);
void draw_drop_down_menu(Program& p, int menu, int item);
void close_drop_down_menu(Program& p);

// The square under the board cursor.
int16_t cursor_square(const Program& p);

}  // namespace draughts
