// The fixed parts of the game screen: the board with its frame and squares, the
// pieces, the board cursor, the two clocks, the info panel labels and the frames of
// the right-hand panel.
#pragma once
#include <cstdint>

#include "draughts/interface/program.h"

namespace draughts {

// Top-left corner of the dark square in display column col (0..4) and row (0..9).
int square_screen_x(const Program& p, int col, int row);
int square_screen_y(const Program& p, int row);
// The square shown at display position (col, row): 1..50, or 51 - that when flipped.
int16_t square_at_display(const Program& p, int col, int row);

void redraw_game_screen(Program& p);
void draw_pieces(Program& p, const Board& board);
void draw_info_panel_labels(Program& p);
// Draws the running side's clock (running_clock_side 1: white's, else black's).
void draw_clock(Program& p, int32_t white_seconds, int32_t black_seconds);
// "%02ld:%02ld:%02ld" of a used time.
void format_clock(int32_t seconds, char* out, int size);
void draw_square_cursor(Program& p, int col, int row);
void erase_square_cursor(Program& p, int col, int row);
// Squared distance from the last mouse position to the square, vertical differences
// weighing four times as much.
int32_t measure_mouse_distance(const Program& p, int col, int row);

}  // namespace draughts
