// The low layer of the draughts screen: the graphics mode, the mouse, the square
// size, the save-under buffers, the five pictures of a dark square, and the small
// routines every drawing routine uses.
#pragma once
#include <cstdint>

#include "draughts/interface/program.h"

namespace draughts {

// The panel right of the board: the search's lines at the top, in colour 15 on 0.
constexpr int16_t PANEL_INFO_X = 539;
constexpr int16_t PANEL_VALUE_Y = 5;
constexpr int16_t PANEL_ITERATION_Y = 15;
constexpr int16_t PANEL_BEST_MOVE_Y = 25;
constexpr int16_t PANEL_CURRENT_MOVE_Y = 35;
constexpr int16_t PANEL_TEXT_COLOUR = 15;
constexpr int16_t PANEL_TEXT_BACKGROUND = 0;
// The move list below them: each line a move number, white's move and black's.
constexpr int16_t MOVE_NUMBER_X = 435;
constexpr int16_t MOVE_LIST_WHITE_X = 475;
constexpr int16_t MOVE_LIST_BLACK_X = 560;
constexpr int16_t MOVE_LIST_FIRST_Y = 92;
constexpr int16_t MOVE_LIST_LAST_Y = 180;  // below it the list goes down; at it, it scrolls
constexpr int16_t MOVE_LIST_LINE = 10;

// Mouse driver calls; harmless without a driver. Hiding is not counted here.
void show_mouse();
void hide_mouse();
void read_mouse(Program& p);  // into last_mouse_x, last_mouse_y, last_mouse_buttons
void move_mouse_to(int x, int y);
void set_mouse_x_range(int min, int max);
void set_mouse_y_range(int min, int max);

// Starts the graphics; ends the program with status 1 when they cannot start or a
// buffer cannot be had.
void start_graphics(Program& p);
// Frees the buffers and pictures and closes the graphics (safe to call twice).
void stop_graphics(Program& p);

// A text in the 8x8 font at (x, y) on a bar `width` characters wide.
void draw_text_box(int x, int y, int foreground, int background, const char* text, int width);
// A rectangle in the current colour.
void draw_frame(int left, int top, int right, int bottom);
// Moves the move list up one line and clears its last line.
void scroll_move_list(Program& p);
// True when a key is waiting and it is the space bar; a waiting key is consumed.
bool poll_space_key();
void sound_beep();

// Discards every key waiting in the BIOS buffer.
void discard_waiting_keys();

}  // namespace draughts
