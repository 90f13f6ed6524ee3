/*
 * Lets the user place pieces and choose the side to move, in a loop that redraws the board, reads
 * one command and applies it. A letter picks the piece to add, and a square number then puts that
 * piece on the board. Changes go straight into the caller's board and side, so there is no cancel,
 * and piece lists built from the board must be rebuilt afterwards. The panel's positions are
 * worked out once, before the loop.
 */
#include "draughts/interface/setup_editor.h"

#include "draughts/interface/graphics_setup.h"
#include "draughts/interface/input_loop.h"
#include "draughts/interface/screen.h"
#include "platform/graphics.h"

namespace draughts {

namespace {

struct PanelLayout {
  int maxx, bottom, side_top;
};

// Fits the panel to the screen height. With maxy 349, bottom is 349 - 150 / 5 = 319 and side_top
// is 120 / 2 + 50 = 110; with maxy 199 they are 199 and 50.
PanelLayout panel_layout() {
  const int maxx = bgi::getmaxx(), maxy = bgi::getmaxy();
  const int bottom = maxy - (maxy - 199) / 5;
  return {maxx, bottom, (bottom - 199) / 2 + 50};
}

void draw_panel(Program& p, const PanelLayout& l, const Board& board) {
  const int top = p.gfx.highest_colour, sw = p.gfx.square_width, sh = p.gfx.square_height;
  bgi::setfillstyle(bgi::SOLID_FILL, 0);
  bgi::bar(420, 0, l.maxx, l.bottom);
  draw_pieces(p, board);
  draw_text_box(l.maxx - 199, sh / 2 + 9, top, 0, p.text(TEXT_SETUP_ADDING), 6);
  draw_text_box(l.maxx - 199, sh / 2 + l.side_top - 4, top, 0, p.text(TEXT_SETUP_TO_MOVE), 7);
  static const int help_widths[8] = {20, 20, 19, 19, 21, 23, 22, 24};
  for (int i = 0; i < 8; ++i)
    draw_text_box(l.maxx - 199, l.bottom - 109 + 10 * i, top, 0, p.text(TEXT_SETUP_HELP_FIRST + i), help_widths[i]);
  bgi::setcolor(top);
  draw_frame(l.maxx - 209, 13, l.maxx, sh + 15);
  // The two narrow frames hold the pictures that edit_position puts one pixel inside their top
  // left corner.
  draw_frame(l.maxx - 2 - sw, 13, l.maxx, sh + 15);
  draw_frame(l.maxx - 209, l.side_top, l.maxx, l.side_top + sh + 2);
  draw_frame(l.maxx - 2 - sw, l.side_top, l.maxx, l.side_top + sh + 2);
  draw_frame(l.maxx - 209, l.bottom - 112, l.maxx, l.bottom - 28);
}

const void* picture_of(const Program& p, PieceCode code) {
  switch (code) {
    case WHITE_MAN:
      return p.gfx.image_white_man;
    case BLACK_MAN:
      return p.gfx.image_black_man;
    case WHITE_KING:
      return p.gfx.image_white_king;
    case BLACK_KING:
      return p.gfx.image_black_king;
    default:
      return p.gfx.image_empty_square;
  }
}

}  // namespace

void edit_position(Program& p, Board& board, int16_t& side) {
  hide_mouse();
  const PanelLayout l = panel_layout();
  draw_panel(p, l, board);
  p.input.menus_enabled = 0;
  // A square chosen before any piece letter is therefore emptied.
  PieceCode adding = CELL_EMPTY;
  show_mouse();
  const LegalMoves none;
  for (;;) {
    hide_mouse();
    draw_pieces(p, board);
    bgi::putimage(l.maxx - 1 - p.gfx.square_width, 14, picture_of(p, adding), bgi::COPY_PUT);
    bgi::putimage(l.maxx - 1 - p.gfx.square_width, l.side_top + 1, picture_of(p, side == WHITE ? WHITE_MAN : BLACK_MAN),
                  bgi::COPY_PUT);
    show_mouse();
    read_user_command(p, none);
    const char command = p.input.command_buffer[0];
    if (command >= '0' && command <= '9') {
      // "28" gives 2 * 10 + 8 = 28; results such as 0 or 51 are outside the board and ignored.
      const int square = (command - '0') * 10 + (p.input.command_buffer[1] - '0');
      if (square >= 1 && square <= SQUARE_COUNT)
        board[static_cast<size_t>(square_to_cell(static_cast<int16_t>(square)))] = adding;
      continue;
    }
    switch (command) {
      case 'w':
        adding = WHITE_MAN;
        break;
      case 'b':
        adding = BLACK_MAN;
        break;
      case 'W':
        adding = WHITE_KING;
        break;
      case 'B':
        adding = BLACK_KING;
        break;
      case 's':
        adding = CELL_EMPTY;
        break;
      case 'm':
        side = side == WHITE ? BLACK : WHITE;
        break;
      case 'c':
        // Goes by square number so that the cells outside the playing squares keep their off-board
        // code.
        for (int square = 1; square <= SQUARE_COUNT; ++square)
          board[static_cast<size_t>(square_to_cell(static_cast<int16_t>(square)))] = CELL_EMPTY;
        break;
      default:
        break;
    }
    // Tested outside the switch, where a break would leave only the switch and not the loop.
    if (command == 'e') break;
  }
  hide_mouse();
  redraw_game_screen(p);
  p.input.menus_enabled = 1;
  show_mouse();
}

}  // namespace draughts
