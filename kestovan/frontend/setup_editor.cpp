// The position set-up editor: the left button puts a white stone, the right button a
// black one, a click on a stone removes it; a panel offers Done and Clear. The stones
// become the first entries of a new game record.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "kestovan/frontend/kestovan.h"
#include "platform/graphics.h"

namespace kestovan {

namespace {

// One run of the editor: the panel's place, its button with the focus and the
// board the panel covers, shared by its steps.
struct SetupEditor {
  Kestovan& k;
  int left = 0, top = 0, right = 0, bottom = 0;
  std::int16_t button_x = 0, done_y = 0, clear_y = 0;
  int focus = 0;  // 0 Done, 1 Clear
  bool finished = false;
  go::BoardMap board_under_panel{};

  explicit SetupEditor(Kestovan& program) : k(program) {}

  // The panel in the bottom right corner, wide enough for the longest help line.
  void lay_out_panel() {
    int longest = 0;
    for (int n = TEXT_SETUP_HELP_FIRST; n <= TEXT_SETUP_HELP_LAST; ++n)
      longest = std::max(longest, static_cast<int>(std::strlen(k.get_text(static_cast<std::int16_t>(n)))));
    right = k.display.max_x - 3;
    left = right - (longest + 4) * 8;
    bottom = k.display.max_y - k.screen.cell_h / 2;
    top = bottom - 15 * 8;
    button_x = static_cast<std::int16_t>((left + right) / 2 + 1);
    done_y = static_cast<std::int16_t>(bottom - 4 * 8);
    clear_y = static_cast<std::int16_t>(done_y + 2 * 8);
  }

  void cover_board_corner() {
    k.ui.menu_bar_enabled = 0;
    k.redraw_changed_points();
    k.save_screen_rect(static_cast<std::int16_t>(left), static_cast<std::int16_t>(top),
                       static_cast<std::int16_t>(right), static_cast<std::int16_t>(bottom));
    // The panel covers a corner of the board: what is saved under it is this position.
    board_under_panel = k.board().board;
    // A ko of the game before must not keep a stone off its point.
    k.board().ko_point = -1;
  }

  void draw_panel() {
    k.hide_pointer();
    bgi::setfillstyle(bgi::SOLID_FILL, k.ui.ui_ink);
    bgi::bar(left, top, right, bottom);
    int inset_y = static_cast<int>(5 * k.screen.aspect_x256 / 256);
    bgi::setcolor(k.ui.ui_paper);
    bgi::setlinestyle(bgi::SOLID_LINE, 0, bgi::THICK_WIDTH);
    bgi::rectangle(left + 5, top + inset_y, right - 5, bottom - inset_y);
    bgi::setlinestyle(bgi::SOLID_LINE, 0, bgi::NORM_WIDTH);
    bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
    bgi::settextjustify(bgi::CENTER_TEXT, bgi::CENTER_TEXT);
    for (int n = 0; n <= TEXT_SETUP_HELP_LAST - TEXT_SETUP_HELP_FIRST; ++n)
      bgi::outtextxy(button_x, top + (n + 2) * 8, k.get_text(static_cast<std::int16_t>(TEXT_SETUP_HELP_FIRST + n)));
    k.show_pointer();
    draw_buttons();
  }

  void draw_buttons() {
    k.draw_button(k.get_text(TEXT_DONE), button_x, done_y, true, focus == 0);
    k.draw_button(k.get_text(TEXT_CLEAR), button_x, clear_y, false, focus == 1);
  }

  void clear_board() {
    k.draw_button(k.get_text(TEXT_CLEAR), button_x, clear_y, false, true);
    go::BoardState& b = k.board();
    for (Point p = b.first_point; p <= b.last_point; ++p) {
      if (b.board[p] == go::BLACK || b.board[p] == go::WHITE) {
        b.board[p] = go::EMPTY;
        k.draw_board_point(p);
      }
    }
    k.reset_board_for_size(0);
    b.ko_point = -1;
    k.draw_button(k.get_text(TEXT_CLEAR), button_x, clear_y, false, false);
  }

  // One look at the pointer and, without a click, at the keyboard.
  void serve_input() {
    std::int16_t x = 0, y = 0;
    std::uint16_t buttons = k.get_pointer_state(&x, &y);
    if (buttons != 0) {
      take_click(x, y, buttons);
      k.wait_for_no_button();
      return;
    }
    if (k.is_key_waiting()) take_key(k.get_key());
  }

  void take_click(std::int16_t x, std::int16_t y, std::uint16_t buttons) {
    if (std::abs(x - button_x) < 48 && y - done_y < 8) {
      k.draw_button(k.get_text(TEXT_DONE), button_x, done_y, true, true);
      finished = true;
    } else if (std::abs(x - button_x) < 48 && y - clear_y < 8) {
      clear_board();
    } else {
      Point p = k.find_point_at_pixel(x, y);
      if (p != -1) edit_point(p, buttons);
    }
  }

  // A stone goes; on an empty point the left button puts white, the right black,
  // where the capture rule of the set-up allows it.
  void edit_point(Point p, std::uint16_t buttons) {
    go::GoEngine& engine = k.engine;
    std::uint8_t here = k.board().board[p];
    if (here == go::BLACK || here == go::WHITE) {
      engine.add_stone_influence(here, p, -1);
      k.board().board[p] = go::EMPTY;
      engine.rebuild_strings_from_board();
      k.draw_board_point(p);
    } else if (buttons == 1 || buttons == 2) {
      Colour colour = buttons == 1 ? go::WHITE : go::BLACK;
      k.game().setup_capture_rule = 1;
      std::int16_t r = engine.check_move(colour, p);
      if (r == go::MOVE_LEGAL) {
        engine.add_stone_influence(colour, p, +1);
        k.board().board[p] = colour;
        engine.rebuild_strings_from_board();
      } else {
        k.report_illegal_move(r);
      }
      k.draw_board_point(p);
      k.game().setup_capture_rule = 0;
    }
  }

  // Tab moves the focus between the buttons, Enter presses the one that has it.
  void take_key(std::uint8_t key) {
    if (key == 9) {
      focus = 1 - focus;
      draw_buttons();
    } else if (key == 13) {
      int activated = focus;
      k.draw_button(k.get_text(TEXT_DONE), button_x, done_y, true, false);
      k.draw_button(k.get_text(TEXT_CLEAR), button_x, clear_y, false, false);
      if (activated == 0)
        finished = true;
      else
        clear_board();
    } else if (key == 0 && !k.pointer.has_mouse_driver) {
      // Only the prefix of an extended key goes back, for the pointer to read the
      // whole key: a plain key pushed back would come round for ever.
      k.push_key(0);
    } else if (key == 0) {
      k.get_key();
    }
  }

  // The stones become the record's first entries; the screen under the panel comes
  // back with the points edited there drawn again.
  void close_panel() {
    k.engine.reset_game_record();
    k.game().first_game_move = static_cast<std::int16_t>(k.board().last_move() + 1);
    k.restore_screen_rect(static_cast<std::int16_t>(left), static_cast<std::int16_t>(top));
    for (Point p = k.board().first_point; p <= k.board().last_point; ++p)
      k.game().displayed_board[p] = board_under_panel[p];
    k.redraw_changed_points();
    k.game().displayed_board = k.board().board;
  }

  // The answer is kept as the handicap: 0 or 1.
  void ask_who_moves_first() {
    if (k.show_message_box(k.get_text(TEXT_WHO_MOVES_FIRST), 0) == 0) {
      k.game().handicap = 0;
    } else {
      k.game().handicap = 1;
    }
  }
};

}  // namespace

void Kestovan::run_setup_editor() {
  key_pushback.drop_plain_keys = pointer.has_mouse_driver;
  if (!pointer.has_mouse_driver) set_pointer_limits(0, 0, display.max_x, display.max_y);
  drop_waiting_keys();
  SetupEditor editor(*this);
  editor.lay_out_panel();
  editor.cover_board_corner();
  editor.draw_panel();
  while (!editor.finished) editor.serve_input();
  editor.close_panel();
  editor.ask_who_moves_first();
  follow_side_to_move();
  // The record is new: the list of the game before goes even when the move number
  // happens to be the same.
  shared_screen().move_list_shown_count = -1;
  draw_side_panel();
  shared_screen().abort_flag = 1;
  key_pushback.drop_plain_keys = 1;
  ui.menu_bar_enabled = 1;
}

}  // namespace kestovan
