// The game screen: board layout, points and stones, the side panel with names,
// clocks, prisoners and handicap, and the list of the last moves.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kestovan/frontend/kestovan.h"
#include "platform/graphics.h"

namespace kestovan {

namespace {
// A board never shrinks below this many pixel rows, however long the subtitle is.
constexpr std::int16_t MIN_BOARD_HEIGHT = 40;

// The 200-line displays (CGA and its kind), whose pixels stand about twice as tall.
bool is_short_display(const DisplayState& display) { return display.max_y < 300; }
}  // namespace

// The small texts of the game screen: coordinates, subtitle and clocks. A stroked font
// is as many pixels tall on every display, so on a 200-line display, whose pixels stand
// about twice as tall, it would take twice the room and leave the move list none; there
// they are in the 8x8 font, which is as large to the eye as the small font elsewhere.
// The players' names keep the small font everywhere: in the 8x8 font two long names
// would not fit side by side.
void Kestovan::set_panel_font() {
  // Callers measure with bgi::textwidth and bgi::textheight right after this call, so it must come
  // before the measuring as well as before the drawing.
  if (is_short_display(display)) {
    bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
  } else {
    bgi::settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, 4);
  }
}

// Finds the largest board that leaves the panel enough width. It tries heights from max_y
// downwards, derives the whole geometry from each one, and stops at the first that fits. The
// results stay in screen, where the drawing methods and find_point_at_pixel read them, so this
// must run again whenever the board size, the coordinates setting or the subtitle changes.
void Kestovan::lay_out_board() {
  set_panel_font();
  std::uint8_t cw = 0, ch = 0;
  std::int16_t size = board().board_size;
  if (screen.show_coordinates) {
    // Room to the left for the row numbers: one digit on a 9-line board, two on larger ones, plus
    // a pixel of space.
    cw = static_cast<std::uint8_t>(bgi::textwidth("X") * (size == 9 ? 1 : 2) + 1);
    ch = static_cast<std::uint8_t>(bgi::textheight("X") + 1);
  }
  // The aspect is a pixel's width over its height, times 256. A value that is not positive counts
  // as 256, square pixels, and so is never used as a divisor.
  std::int32_t aspect = screen.aspect_x256 > 0 ? screen.aspect_x256 : 256;
  // The width is estimated as if each letter were as wide as an X, with one letter to spare.
  unsigned subtitle = static_cast<unsigned>((std::strlen(get_text(TEXT_PANEL_SUBTITLE)) + 1) * bgi::textwidth("X"));
  std::int16_t h = static_cast<std::int16_t>(display.max_y + 1);
  for (;;) {
    // The decrement comes first, so the first height tried is max_y itself.
    --h;
    screen.cell_h = static_cast<std::int16_t>((h - 4) / size);
    screen.board_origin_y = static_cast<std::int16_t>(screen.cell_h / 2);
    // The multiplication needs 32 bits: 475 * 256 is 121600. With 19 lines and h - 4 = 190, cell_h
    // is 10; an aspect of 256 gives cell_w 10, and 128, pixels half as wide as tall, gives 20.
    screen.cell_w = static_cast<std::int16_t>((static_cast<std::int32_t>(h - 4) * 256) / (size * aspect));
    screen.board_origin_x = static_cast<std::int16_t>(screen.cell_w / 2 + cw);
    std::int16_t last_x = static_cast<std::int16_t>((size - 1) * screen.cell_w + screen.board_origin_x);
    // Half a cell beyond the last line. Both board_origin_x and last_x contain cw, so one is taken
    // off again: with cell_w 25, 19 lines and no coordinates, 12 + 462 = 474.
    screen.board_right = static_cast<std::int16_t>(screen.board_origin_x + last_x - cw);
    // The column letters stand below the grid, so ch is added here and not to board_origin_y.
    screen.board_bottom = static_cast<std::int16_t>(2 * screen.board_origin_y + ch + (size - 1) * screen.cell_h);
    screen.panel_left = static_cast<std::int16_t>(screen.board_right + screen.cell_w / 2);
    // The subtitle must fit the panel, and the board with its coordinates the screen.
    if (subtitle <= static_cast<unsigned>(display.max_x - screen.panel_left) && display.max_x >= screen.panel_left &&
        screen.board_bottom <= display.max_y) {
      // When the panel would start beyond the right edge, max_x - panel_left is negative and
      // becomes a huge unsigned number that any subtitle fits. The separate test of max_x against
      // panel_left rejects such a board.
      break;
    }
    // The subtitle may never fit: stop at the smallest board rather than at nothing.
    if (h <= MIN_BOARD_HEIGHT) break;
  }
  // The board is centred vertically after the loop, because the fit test works with a board that
  // starts at row 0. With max_y 479 and board_bottom 474 it moves down by 2. The origin and the
  // bottom must move together.
  screen.board_top = static_cast<std::int16_t>((display.max_y - screen.board_bottom) / 2);
  screen.board_origin_y = static_cast<std::int16_t>(screen.board_origin_y + screen.board_top);
  screen.board_bottom = static_cast<std::int16_t>(screen.board_bottom + screen.board_top);
}

// The two edge lines are compared as a pair with the smaller first. With a star line of 4 on 19
// lines, where the middle is 19 / 2 + 1 = 10, the pairs 4-4, 4-10 and 10-10 match: corners, sides
// and centre.
bool Kestovan::is_star_point(Point p) {
  // A star point lies on the star line or the middle line in both directions.
  const auto& b = board();
  int star = game().star_line;
  int middle = b.board_size / 2 + 1;
  int lo = b.edge_line_min[p];
  int hi = b.edge_line_max[p];
  return (lo == star && hi == star) || (lo == star && hi == middle) || (lo == middle && hi == middle);
}

// Draws the whole screen anew from a fresh layout: the grid, the empty star points, the panel
// frame, and then the panel's contents through draw_side_panel. Stones are not drawn here; they
// need draw_board_point afterwards. The panel's row and column positions are worked out on the way
// down, each from the height of the text above it, so the order of font changes and measurements
// matters.
void Kestovan::draw_game_screen() {
  lay_out_board();
  std::int16_t size = board().board_size;
  std::int16_t cw_rows = screen.cell_w, chh = screen.cell_h;
  std::int16_t last_x = static_cast<std::int16_t>((size - 1) * cw_rows + screen.board_origin_x);
  std::int16_t last_y = static_cast<std::int16_t>((size - 1) * chh + screen.board_origin_y);
  std::int16_t max_x = display.max_x;
  hide_pointer();
  if (display.two_page_display) freeze_display();
  if (display.colour_display) {
    bgi::setfillstyle(bgi::SOLID_FILL, display.background_colour);
    bgi::bar(0, 0, max_x, display.max_y);
    bgi::setfillstyle(bgi::SOLID_FILL, display.board_colour);
    // The board colour starts at x = 0, so that it lies under the row numbers too.
    bgi::bar(0, screen.board_top, screen.board_right, screen.board_bottom);
  } else {
    bgi::cleardevice();
  }
  bgi::setlinestyle(bgi::SOLID_LINE, 0, bgi::NORM_WIDTH);
  bgi::setcolor(display.grid_colour);
  set_panel_font();
  for (int i = 0; i < size; ++i) {
    int x = screen.board_origin_x + i * cw_rows;
    int y = screen.board_origin_y + i * chh;
    bgi::line(x, screen.board_origin_y, x, last_y);
    bgi::line(screen.board_origin_x, y, last_x, y);
    if (screen.show_coordinates) {
      char letter[2] = {go::column_letter(i + 1), '\0'};
      bgi::settextjustify(bgi::CENTER_TEXT, bgi::BOTTOM_TEXT);
      bgi::outtextxy(x, screen.board_bottom - 3, letter);
      char number[8];
      // Rows are counted from the top but labelled from the bottom: on 19 lines, i = 0 is labelled
      // 19 and i = 18 is labelled 1.
      std::snprintf(number, sizeof number, "%d", size - i);
      bgi::settextjustify(bgi::LEFT_TEXT, bgi::CENTER_TEXT);
      bgi::outtextxy(1, y, number);
    }
  }
  // Must precede the star points. draw_board_point redraws the side panel when these counts differ
  // from the undo stack's, and the panel's positions are not yet set at this stage. Captured white
  // stones are Black's prisoners, hence the crossed names.
  screen.shown_black_prisoners = engine.undo_stack.white_captured;
  screen.shown_white_prisoners = engine.undo_stack.black_captured;
  for (Point p = board().first_point; p <= board().last_point; ++p) {
    if (board().board[p] == go::EMPTY && is_star_point(p)) draw_board_point(p);
  }
  // Panel frame with its shadow.
  bgi::setcolor(display.text_colour);
  bgi::rectangle(screen.panel_left, screen.board_origin_y, max_x - 1, last_y - 1);
  // The shadow lies one pixel outside the frame and starts 4 pixels in, which makes the panel look
  // raised.
  bgi::line(screen.panel_left + 4, last_y, max_x, last_y);
  bgi::line(max_x, screen.board_origin_y + 4, max_x, last_y);
  int cx = (max_x + screen.panel_left) / 2;
  bgi::settextstyle(bgi::TRIPLEX_FONT, bgi::HORIZ_DIR, 1);
  bgi::settextjustify(bgi::CENTER_TEXT, bgi::TOP_TEXT);
  bgi::outtextxy(cx, screen.board_origin_y + 2, get_text(TEXT_PANEL_TITLE));
  // The panel's vertical gaps are halved on a 200-line display, whose pixels stand
  // twice as tall: the same space to the eye, and room for the move list.
  const bool short_display = is_short_display(display);
  auto gap = [short_display](int pixels) { return short_display ? pixels / 2 : pixels; };
  // textheight still measures the title's font here, so the change to the panel font has to wait
  // until the next line.
  int y = screen.board_origin_y + bgi::textheight("X") + gap(4);
  set_panel_font();
  bgi::outtextxy(cx, y, get_text(TEXT_PANEL_SUBTITLE));
  y = y + bgi::textheight("X") + gap(4);
  bgi::line(screen.panel_left, y, max_x - 1, y);
  // The two columns stand at one quarter and three quarters of the panel's width. Stones, names,
  // prisoners and moves are all centred on them.
  screen.black_column_x = static_cast<std::int16_t>(screen.panel_left + (max_x - screen.panel_left) / 4);
  screen.white_column_x = static_cast<std::int16_t>(screen.panel_left + 3 * (max_x - screen.panel_left) / 4);
  // The vertical radius follows the display and not the board's cells: 479 / 19 / 3 gives 8. The
  // horizontal radius is then corrected for the aspect, so that the stones look round.
  auto r = static_cast<std::uint8_t>(display.max_y / size / 3);
  std::int32_t aspect = screen.aspect_x256 > 0 ? screen.aspect_x256 : 256;
  int rx = static_cast<int>(r * 256 / aspect);
  y = y + r + gap(4);
  bgi::setfillstyle(bgi::SOLID_FILL, ui.ui_ink);
  bgi::setcolor(ui.ui_ink);
  bgi::fillellipse(screen.black_column_x, y, rx, r);
  // A ring one pixel outside the black stone sets it off from the background.
  bgi::setcolor(ui.ui_paper);
  bgi::circle(screen.black_column_x, y, rx + 1);
  bgi::setfillstyle(bgi::SOLID_FILL, ui.ui_paper);
  bgi::fillellipse(screen.white_column_x, y, rx, r);
  y = y + r + gap(4);
  // The names are in the small font on every display, so their height is measured in it before the
  // panel font returns to measure the clocks. Both rows are stored as the bottom edge of their
  // text.
  bgi::settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, 4);
  screen.names_row_y = static_cast<std::int16_t>(y + bgi::textheight("X"));
  set_panel_font();
  screen.clocks_row_y = static_cast<std::int16_t>(screen.names_row_y + bgi::textheight("X") + gap(2));
  bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
  // Five rows of 8 pixels with 4 pixels above and below, counted up from the last grid line. With
  // last_y at 464 the rule is at 416.
  screen.panel_info_top = static_cast<std::int16_t>(last_y - 4 - 5 * 8 - 4);
  bgi::setcolor(display.text_colour);
  bgi::line(screen.panel_left, screen.panel_info_top, max_x - 1, screen.panel_info_top);
  show_pointer();
  // One row below the capacity's rows stays free: when the last move is the first
  // mover's, a full list shows it on a row of its own under the full rows.
  screen.move_list_top = static_cast<std::int16_t>(screen.clocks_row_y + gap(8));
  screen.move_list_bottom = static_cast<std::int16_t>(screen.panel_info_top - 8 - gap(2));
  // A row is 8 pixels high and holds two moves: from 100 to 180 there are 10 rows and the capacity
  // is 20. With no room the capacity is 0, since a negative count would wrap round in the unsigned
  // byte.
  int rows = (screen.move_list_bottom - screen.move_list_top) / 8;
  screen.move_list_capacity = static_cast<std::uint8_t>(rows > 0 ? 2 * rows : 0);
  // Needs the columns, rows and capacity set above, and draws the move list as well.
  draw_side_panel();
  if (!pointer.has_mouse_driver) {
    // Without a mouse the pointer starts on the middle crossing; on 19 lines size / 2 is 9, which
    // is the tenth line.
    set_pointer_position(static_cast<std::int16_t>(screen.board_origin_x + (size / 2) * screen.cell_w),
                         static_cast<std::int16_t>(screen.board_origin_y + (size / 2) * screen.cell_h));
    snap_pointer_to_board();
  }
  if (display.two_page_display) unfreeze_display();
}

// Draws at point_pixel_x and point_pixel_y with the radii in screen, so these must be set first,
// as draw_board_point does. The same holds for draw_white_stone.
void Kestovan::draw_black_stone() {
  if (display.colour_display) {
    bgi::setfillstyle(bgi::SOLID_FILL, ui.ui_ink);
    bgi::setcolor(ui.ui_ink);
    bgi::fillellipse(screen.point_pixel_x, screen.point_pixel_y, screen.stone_rx, screen.stone_ry);
  } else {
    // In monochrome the stone is just an outline; its inside is the board colour that
    // draw_board_point has filled in before.
    bgi::setcolor(ui.ui_paper);
    bgi::circle(screen.point_pixel_x, screen.point_pixel_y, screen.stone_rx);
  }
}

void Kestovan::draw_white_stone() {
  bgi::setfillstyle(bgi::SOLID_FILL, ui.ui_paper);
  bgi::setcolor(ui.ui_paper);
  bgi::fillellipse(screen.point_pixel_x, screen.point_pixel_y, screen.stone_rx, screen.stone_ry);
  // The ink outline separates a white stone from its white neighbours.
  bgi::setcolor(ui.ui_ink);
  bgi::circle(screen.point_pixel_x, screen.point_pixel_y, screen.stone_rx);
}

// Redraws one point from its code on the board. It picks what to show, taking the overlay into
// account, wipes the stone's rectangle, draws the content and records the code in displayed_board.
// If the prisoners have changed since the panel was last drawn, it redraws the panel too.
void Kestovan::draw_board_point(std::int16_t p) {
  go::BoardState& b = board();
  if (b.stride <= 0 || p < b.first_point || p > b.last_point) return;
  int x = b.point_x[p] - 1;
  int y = b.point_y[p] - 1;
  // Points of the array outside the playing area are recorded as displayed but have no pixels to
  // draw.
  if (b.board[p] == go::OFF_BOARD || x < 0 || y < 0 || x >= b.board_size || y >= b.board_size) {
    game().displayed_board[p] = b.board[p];
    return;
  }
  std::int16_t px = static_cast<std::int16_t>(screen.board_origin_x + x * screen.cell_w);
  std::int16_t py = static_cast<std::int16_t>(screen.board_origin_y + y * screen.cell_h);
  screen.point_pixel_x = px;
  screen.point_pixel_y = py;
  std::int32_t aspect = screen.aspect_x256 > 0 ? screen.aspect_x256 : 256;
  // The stone takes 19/20 of half a cell, less a margin that grows on smaller boards. With cell_w
  // 25 on 19 lines, 12 * 19 / 20 = 11. With cell_w 52 on 9 lines, 24 - 5 = 19.
  screen.stone_rx = static_cast<std::int16_t>(((screen.cell_w / 2) * 19) / 20 - (19 - b.board_size) / 2);
  screen.stone_ry = static_cast<std::int16_t>((static_cast<std::int32_t>(screen.stone_rx) * aspect) / 256);
  std::uint8_t code = b.board[p];
  // A reference, so that the assignments below are kept for later calls. The indices count from
  // zero, column first.
  std::uint8_t& overlay = shared_screen().stone_overlay[x][y];
  std::uint8_t v = 0;
  if (game().setup_capture_rule) {
    v = code;
  } else if (code == 1 || code == 2) {
    // Once a mark has been drawn here, a stone code shows the overlay instead of the stone. This
    // lasts until the point is drawn empty, which resets the overlay.
    v = overlay != 0 ? overlay : code;
  } else if (code >= 4 && code <= 6) {
    overlay = OVERLAY_MARKED;
    v = code;
  } else if (code == go::TERRITORY_BLACK || code == go::TERRITORY_WHITE) {
    v = code;
  } else {
    v = 0;
    overlay = 0;
  }
  hide_pointer();
  bgi::setfillstyle(bgi::SOLID_FILL, display.board_colour);
  // The rectangle is as large as the stone and smaller than the cell, so neighbouring stones stay
  // intact.
  bgi::bar(px - screen.stone_rx, py - screen.stone_ry, px + screen.stone_rx, py + screen.stone_ry);
  int rx = screen.stone_rx, ry = screen.stone_ry;
  // Restores the grid through the point, half a cell each way. At the board's edge the arm
  // pointing outwards is left out.
  auto grid_half_lines = [&] {
    bgi::setcolor(display.grid_colour);
    if (x != 0) bgi::line(px - screen.cell_w / 2, py, px, py);
    if (x != b.board_size - 1) bgi::line(px, py, px + screen.cell_w / 2, py);
    if (y != 0) bgi::line(px, py - screen.cell_h / 2, px, py);
    if (y != b.board_size - 1) bgi::line(px, py, px, py + screen.cell_h / 2);
  };
  // Draws a hollow plus whose arms reach to the stone's radius. The arms are a quarter of a cell
  // thick: a cell of 25 gives 25 / 8 = 3 pixels to either side of the centre. The two values of s
  // mirror each edge to the opposite side.
  auto plus_mark = [&](int colour) {
    auto a = static_cast<std::uint8_t>(screen.cell_w / 8);
    auto bb = static_cast<std::uint8_t>(screen.cell_h / 8);
    bgi::setcolor(colour);
    for (int s : {-1, 1}) {
      bgi::line(px - rx, py + s * bb, px - a, py + s * bb);
      bgi::line(px + a, py + s * bb, px + rx, py + s * bb);
      bgi::line(px + s * rx, py - bb, px + s * rx, py + bb);
      bgi::line(px + s * a, py - ry, px + s * a, py - bb);
      bgi::line(px + s * a, py + ry, px + s * a, py + bb);
      bgi::line(px - a, py + s * ry, px + a, py + s * ry);
    }
  };
  auto territory_square = [&](int colour) {
    bgi::setfillstyle(bgi::SOLID_FILL, colour);
    // About two thirds of a cell wide: a cell of 25 gives 8 pixels each way, 17 in total.
    bgi::bar(px - screen.cell_w / 3, py - screen.cell_h / 3, px + screen.cell_w / 3, py + screen.cell_h / 3);
  };
  switch (v) {
    case go::BLACK:
      draw_black_stone();
      break;
    case go::WHITE:
      draw_white_stone();
      break;
    case go::MARK_TRIAL_WHITE:
      draw_white_stone();
      plus_mark(ui.ui_ink);
      break;
    case go::MARK_TRIAL_BLACK:
      draw_black_stone();
      plus_mark(ui.ui_paper);
      break;
    case go::MARK_BEST:
      plus_mark(game().computer_colour == 2 ? ui.ui_paper : ui.ui_ink);
      break;
    case go::TERRITORY_WHITE:
      territory_square(ui.ui_paper);
      // displayed_board still holds the code from the previous drawing. A point that was not empty
      // then gets a dot in the opposite colour on its territory square.
      if (game().displayed_board[p] != 0) {
        bgi::setfillstyle(bgi::SOLID_FILL, ui.ui_ink);
        bgi::setcolor(ui.ui_ink);
        bgi::fillellipse(px, py, rx / 5, ry / 5);
      }
      break;
    case go::TERRITORY_BLACK:
      grid_half_lines();
      territory_square(ui.ui_ink);
      if (!display.colour_display) {
        bgi::setcolor(display.grid_colour);
        bgi::rectangle(px - screen.cell_w / 3, py - screen.cell_h / 3, px + screen.cell_w / 3, py + screen.cell_h / 3);
      }
      if (game().displayed_board[p] != 0) {
        bgi::setfillstyle(bgi::SOLID_FILL, ui.ui_paper);
        bgi::setcolor(ui.ui_paper);
        bgi::fillellipse(px, py, rx / 5, ry / 5);
      }
      break;
    default: {
      if (is_star_point(p)) {
        // The dot has a radius of at least 4: a cell of 25 would give just 2, while one of 52
        // gives 5.
        int r = screen.cell_w / 10 > 4 ? screen.cell_w / 10 : 4;
        bgi::setfillstyle(bgi::SOLID_FILL, display.grid_colour);
        bgi::setcolor(display.grid_colour);
        bgi::fillellipse(px, py, r, static_cast<int>(r * aspect / 256));
      }
      grid_half_lines();
      break;
    }
  }
  show_pointer();
  // Has to follow the switch, whose territory cases read the old value. It stores the board's code
  // even when the overlay made the point look different.
  game().displayed_board[p] = code;
  // draw_side_panel stores the new counts, so when a capture removes several stones, the first
  // point redrawn updates the panel and the others find nothing changed.
  if (engine.undo_stack.white_captured != screen.shown_black_prisoners ||
      engine.undo_stack.black_captured != screen.shown_white_prisoners) {
    draw_side_panel();
  }
}

// Returns the point whose crossing is nearest to the pixel, or -1 off the board; 0 would not do,
// since it stands for a pass. With the origin at 12 and cells of 25, x = 24 is column 1 and x = 25
// is column 2. Division rounds toward zero, so column 1 and row 1 also take pixels up to almost
// one and a half cells before their line.
Point Kestovan::find_point_at_pixel(std::int16_t x, std::int16_t y) {
  // Before the first layout the cells may be 0, and the divisions below would fail.
  if (screen.cell_w <= 0 || screen.cell_h <= 0) return -1;
  int col = (x - screen.board_origin_x + screen.cell_w / 2) / screen.cell_w + 1;
  int row = (y - screen.board_origin_y + screen.cell_h / 2) / screen.cell_h + 1;
  int size = board().board_size;
  if (col < 1 || col > size || row < 1 || row > size) return -1;
  return static_cast<Point>(row * board().stride + col);
}

// The result lives in a single buffer that the next call overwrites; copy it to keep it. A point
// is row * stride + column with rows counted from the top, while names count from the bottom: on
// 19 lines, row 1 is 19.
const char* Kestovan::format_point_name(Point p) {
  if (p == 0) {
    std::snprintf(screen.point_name_buffer, sizeof screen.point_name_buffer, "%s", get_text(TEXT_PASS));
    return screen.point_name_buffer;
  }
  int c = p % board().stride;
  int r = p / board().stride;
  std::snprintf(screen.point_name_buffer, sizeof screen.point_name_buffer, "%c%d", go::column_letter(c),
                board().board_size - r + 1);
  return screen.point_name_buffer;
}

// Both buffers must hold 12 characters; a longer name is cut to 11. The two-player case is tested
// first and so wins over the computer settings.
void Kestovan::get_player_names(char* black, char* white) {
  auto copy = [](char* out, const char* in) { std::snprintf(out, 12, "%s", in); };
  if (board().two_humans) {
    copy(black, screen.player1_name);
    copy(white, screen.player2_name);
  } else if (game().computer_both_sides) {
    copy(black, get_text(TEXT_COMPUTER_NAME));
    copy(white, get_text(TEXT_COMPUTER_NAME));
  } else if (game().human_colour == go::BLACK) {
    copy(black, screen.player1_name);
    copy(white, get_text(TEXT_COMPUTER_NAME));
  } else {
    copy(black, get_text(TEXT_COMPUTER_NAME));
    copy(white, screen.player1_name);
  }
}

// Redraws what changes in the panel, inside the frame that draw_game_screen has drawn and at the
// positions it has stored.
void Kestovan::draw_side_panel() {
  bgi::setfillstyle(bgi::SOLID_FILL, display.background_colour);
  bgi::setlinestyle(bgi::SOLID_LINE, 0, bgi::NORM_WIDTH);
  bgi::setcolor(display.text_colour);
  bgi::settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, 4);
  bgi::settextjustify(bgi::CENTER_TEXT, bgi::BOTTOM_TEXT);
  char black[12], white[12];
  get_player_names(black, white);
  hide_pointer();
  if (display.two_page_display) freeze_display();
  int h = bgi::textheight("X");
  bgi::bar(screen.panel_left + 2, screen.names_row_y - h, display.max_x - 3, screen.names_row_y);
  bgi::outtextxy(screen.black_column_x, screen.names_row_y, black);
  bgi::outtextxy(screen.white_column_x, screen.names_row_y, white);
  // Both clocks, without any charge.
  std::int32_t charged = screen.last_charged_second;
  std::int16_t first = game().first_game_move;
  screen.last_charged_second = CLOCK_NO_CHARGE;
  // update_clock_display takes its side from the game state, so first_game_move is moved to -1 and
  // then -2 to get one clock after the other. The charge is cleared again before the second call,
  // whatever the first one left there. Both values are restored below; a return in between would
  // leave the game with a false first move.
  game().first_game_move = -1;
  update_clock_display();
  screen.last_charged_second = CLOCK_NO_CHARGE;
  game().first_game_move = -2;
  update_clock_display();
  game().first_game_move = first;
  screen.last_charged_second = charged;
  bgi::setfillstyle(bgi::SOLID_FILL, display.background_colour);
  // The lower edge stops at 98 percent of the grid's height, which keeps the frame: 19 lines with
  // cells 25 high give 442 of 450 pixels.
  bgi::bar(screen.panel_left + 2, screen.panel_info_top + 2, display.max_x - 3,
           screen.board_origin_y + (board().board_size - 1) * screen.cell_h * 98 / 100 + 1);
  bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
  bgi::setcolor(display.text_colour);
  const int row = 8;
  bgi::settextjustify(bgi::LEFT_TEXT, bgi::BOTTOM_TEXT);
  bgi::outtextxy(screen.panel_left + 8, screen.panel_info_top + row + 4, get_text(TEXT_PRISONERS));
  // Storing the counts as they are shown keeps draw_board_point from calling this method again for
  // the same capture.
  screen.shown_black_prisoners = engine.undo_stack.white_captured;
  screen.shown_white_prisoners = engine.undo_stack.black_captured;
  char number[8];
  bgi::settextjustify(bgi::CENTER_TEXT, bgi::BOTTOM_TEXT);
  std::snprintf(number, sizeof number, "%d", screen.shown_black_prisoners);
  bgi::outtextxy(screen.black_column_x, screen.panel_info_top + 2 * row + 4, number);
  std::snprintf(number, sizeof number, "%d", screen.shown_white_prisoners);
  bgi::outtextxy(screen.white_column_x, screen.panel_info_top + 2 * row + 4, number);
  bgi::settextjustify(bgi::LEFT_TEXT, bgi::BOTTOM_TEXT);
  bgi::outtextxy(screen.panel_left + 8, screen.panel_info_top + 4 * row, get_text(TEXT_HANDICAP_LABEL));
  char line[64];
  // A handicap of 1 puts no extra stones on the board and is shown as 0.
  int shown = game().handicap == 1 ? 0 : game().handicap;
  std::snprintf(line, sizeof line, "%d%s", shown, get_text(TEXT_STONES_SUFFIX));
  bgi::outtextxy(screen.panel_left + 48, screen.panel_info_top + 5 * row, line);
  if (display.two_page_display) unfreeze_display();
  show_pointer();
  draw_move_list();
}

void Kestovan::clear_move_list_area() {
  hide_pointer();
  bgi::setfillstyle(bgi::SOLID_FILL, display.background_colour);
  // Wipes down to the rule and not just to move_list_bottom, because the extra row under a full
  // list lies in between.
  bgi::bar(screen.panel_left + 2, screen.move_list_top, display.max_x - 4, screen.panel_info_top - 1);
  show_pointer();
}

// Lists the last moves that fit, two to a row. It does nothing while the number of moves equals
// the number last shown, so the panel can call it freely.
void Kestovan::draw_move_list() {
  go::BoardState& b = board();
  if (shared_screen().move_list_shown_count == b.current_move) return;
  bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
  bgi::settextjustify(bgi::CENTER_TEXT, bgi::TOP_TEXT);
  bgi::setcolor(display.text_colour);
  if (display.two_page_display) freeze_display();
  clear_move_list_area();
  int first = game().first_game_move;
  // Starts the list on a first mover's move. With first = 1 and a capacity of 8, current_move 11
  // lists moves 3 to 10 in four full rows. With current_move 12 the last move is the first
  // mover's; one more is taken, and moves 3 to 11 need a fifth row.
  int start =
      b.current_move - screen.move_list_capacity - ((b.current_move % 2 == 0 && b.current_move != first) ? 1 : 0);
  // A short game has fewer moves than fit, and the handicap stones before the first move are not
  // listed.
  if (start < first) start = first;
  int y = screen.move_list_top;
  int middle = (screen.black_column_x + screen.white_column_x) / 2;
  hide_pointer();
  for (int i = start; i < b.current_move && i <= MOVE_RECORD_LAST; ++i) {
    int d = i - first;
    char name[9];
    // Copied out of the buffer that format_point_name shares between calls.
    std::snprintf(name, sizeof name, "%s", format_point_name(b.move_point[i]));
    char number[8];
    std::snprintf(number, sizeof number, "%d", d / 2 + 1);
    bool first_mover = d % 2 == 0;
    // Even distances from the first move belong to the first mover, and both moves of a pair carry
    // the same number: distances 0 and 1 give 1.
    if (game().handicap != 0) {
      if (first_mover) {
        bgi::outtextxy(screen.white_column_x, y, name);
        bgi::outtextxy(middle, y, number);
        // In a handicap game White moves first but keeps the right column. The row therefore ends
        // after White's move, and Black's reply goes to the left of White's next one. The first
        // row holds White's move alone.
        y += 8;
      } else {
        bgi::outtextxy(screen.black_column_x, y, name);
      }
    } else if (first_mover) {
      bgi::outtextxy(screen.black_column_x, y, name);
      bgi::outtextxy(middle, y, number);
    } else {
      bgi::outtextxy(screen.white_column_x, y, name);
      y += 8;
    }
  }
  show_pointer();
  if (display.two_page_display) unfreeze_display();
  shared_screen().move_list_shown_count = b.current_move;
}

// A pass is announced as the player's or the computer's. When the computer plays both sides, its
// passes bring up no box that someone would have to answer.
void Kestovan::announce_pass(Colour colour) {
  if (board().two_humans || colour == game().human_colour) {
    show_message_box(get_text(TEXT_PLAYER_PASSES), 1);
  } else if (!game().computer_both_sides && colour == game().computer_colour) {
    show_message_box(get_text(TEXT_COMPUTER_PASSES), 1);
  }
}

}  // namespace kestovan
