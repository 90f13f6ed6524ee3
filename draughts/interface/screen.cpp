/*
 * Draws the board, the pieces, the panel labels, the clocks and the square cursor, and maps
 * display positions to pixels and square numbers. Columns run from 0 to 4 because only the playing
 * squares of a row are counted. The drawing of board, pieces and cursor is wrapped in hide_mouse
 * and show_mouse. The cursor functions share one save buffer, so each draw has to be paired with
 * an erase at the same place.
 */
#include "draughts/interface/screen.h"

#include <cstdio>

#include "draughts/interface/graphics_setup.h"
#include "draughts/interface/input_loop.h"
#include "platform/graphics.h"

namespace draughts {

int square_screen_x(const Program& p, int col, int row) {
  const int w = p.gfx.square_width;
  // Playing squares lie two widths apart, and even rows start one width further in. With a width
  // of 36, column 1 of row 0 is at 20 + 72 + 36 = 128.
  return 20 + 2 * w * col + (row % 2 == 0 ? w : 0);
}

int square_screen_y(const Program& p, int row) { return 13 + p.gfx.square_height * row; }

int16_t square_at_display(const Program& p, int col, int row) {
  // Row 0, column 0 is square 1, or 51 - 1 = 50 on a flipped board.
  const int d = 5 * row + col + 1;
  return static_cast<int16_t>(p.game.board_flipped ? 51 - d : d);
}

void redraw_game_screen(Program& p) {
  using namespace bgi;
  const GraphicsState& g = p.gfx;
  const int w = g.square_width, h = g.square_height, top = g.highest_colour;
  hide_mouse();
  cleardevice();
  setcolor(top);
  setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  rectangle(16, 11, 10 * w + 24, 10 * h + 15);
  line(17, 11, 17, 10 * h + 15);
  line(10 * w + 23, 11, 10 * w + 23, 10 * h + 15);

  bool dark = false;
  for (int row = 0; row < 10; ++row) {
    for (int col = 0; col < 10; ++col) {
      if (top > 4)
        setfillstyle(SOLID_FILL, dark ? BROWN : YELLOW);
      else
        setfillstyle(dark ? CLOSE_DOT_FILL : SOLID_FILL, top);
      const int x = 20 + w * col, y = 13 + h * row;
      bar(x, y, x + w, y + h);
      dark = !dark;
    }
    // Ten squares bring the colour back to where the row began, so one more flip makes the next
    // row start with the other colour.
    dark = !dark;
  }

  refresh_menu_texts(p);
  draw_info_panel_labels(p);
  setcolor(top);
  draw_frame(420, 64, 515, 79);
  draw_frame(540, 64, 635, 79);
  ClockState& c = p.clock();
  // draw_clock shows only the running side's clock, so the side is negated to draw the other one
  // and then negated back. Zero would select black both times, hence the 1.
  if (c.running_clock_side == 0) c.running_clock_side = 1;
  draw_clock(p, c.white_seconds_used, c.black_seconds_used);
  c.running_clock_side = static_cast<int16_t>(-c.running_clock_side);
  draw_clock(p, c.white_seconds_used, c.black_seconds_used);
  c.running_clock_side = static_cast<int16_t>(-c.running_clock_side);
  setcolor(top);
  draw_frame(420, 85, 635, 195);
  show_mouse();
}

void draw_pieces(Program& p, const Board& board) {
  const GraphicsState& g = p.gfx;
  hide_mouse();
  for (int row = 0; row < 10; ++row) {
    for (int col = 0; col < 5; ++col) {
      // Empty squares get an image too, which wipes a piece that stood there before.
      const void* image = g.image_empty_square;
      switch (board[square_to_cell(square_at_display(p, col, row))]) {
        case WHITE_MAN:
          image = g.image_white_man;
          break;
        case BLACK_MAN:
          image = g.image_black_man;
          break;
        case WHITE_KING:
          image = g.image_white_king;
          break;
        case BLACK_KING:
          image = g.image_black_king;
          break;
        default:
          break;
      }
      bgi::putimage(square_screen_x(p, col, row), square_screen_y(p, row), image, bgi::COPY_PUT);
    }
  }
  show_mouse();
}

void draw_info_panel_labels(Program& p) {
  const int top = p.gfx.highest_colour;
  bgi::setcolor(top);
  draw_frame(420, 1, 635, 58);
  for (int i = 0; i < 5; ++i) draw_text_box(435, 5 + 10 * i, top, 0, p.text(TEXT_PANEL_FIRST + i), 12);
}

void format_clock(int32_t s, char* out, int size) {
  // Hours are not capped at two digits: 3725 gives 01:02:05 and 3599999 gives 999:59:59.
  std::snprintf(out, static_cast<size_t>(size), "%02ld:%02ld:%02ld", static_cast<long>(s / 3600),
                static_cast<long>(s % 3600 / 60), static_cast<long>(s % 60));
}

void draw_clock(Program& p, int32_t white_seconds, int32_t black_seconds) {
  const bool white = p.clock().running_clock_side == 1;
  char text[24];
  format_clock(white ? white_seconds : black_seconds, text, sizeof text);
  draw_text_box(white ? 435 : 560, 68, 15, 0, text, 8);
}

void draw_square_cursor(Program& p, int col, int row) {
  using namespace bgi;
  const int w = p.gfx.square_width, h = p.gfx.square_height;
  const int x = square_screen_x(p, col, row), y = square_screen_y(p, row);
  hide_mouse();
  // Saved before the lines are drawn and with the mouse hidden, so neither ends up in the image.
  // The area reaches one pixel beyond the square on both sides, where the extra vertical lines go.
  getimage(x - 1, y, x + w + 1, y + h, p.gfx.cursor_save_image);
  setcolor(0);
  setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  rectangle(x, y, x + w, y + h);
  line(x - 1, y, x - 1, y + h);
  line(x + w + 1, y, x + w + 1, y + h);
  setcolor(p.gfx.highest_colour);
  show_mouse();
}

void erase_square_cursor(Program& p, int col, int row) {
  hide_mouse();
  bgi::putimage(square_screen_x(p, col, row) - 1, square_screen_y(p, row), p.gfx.cursor_save_image, bgi::COPY_PUT);
  show_mouse();
}

int32_t measure_mouse_distance(const Program& p, int col, int row) {
  const int32_t dx = square_screen_x(p, col, row) + 18 - p.input.last_mouse_x;
  const int32_t dy = 2 * (square_screen_y(p, row) + 9 - p.input.last_mouse_y);
  // A squared distance, good for comparing squares, with vertical offsets counted double: 3 across
  // and 2 down give 9 + 16 = 25.
  return dx * dx + dy * dy;
}

}  // namespace draughts
