/*
 * Reads one command from the player by keyboard or mouse and leaves it as text in the input
 * state's command_buffer. read_user_command runs an InputLoop: each pass polls until a key, click
 * or pointer movement turns up, and act applies it to the square cursor or the open menu, until a
 * choice completes the command. Pointer movements in a menu become the key and scan codes of the
 * keyboard, so act serves both. A menu must be drawn in full before it is closed, because that
 * draw saves the screen beneath it.
 */
#include "draughts/interface/input_loop.h"

#include <cstdio>
#include <cstring>

#include "draughts/interface/dialogs.h"
#include "draughts/interface/graphics_setup.h"
#include "draughts/interface/screen.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/timer.h"

namespace draughts {

namespace {

constexpr int KEY_ENTER = 13;
constexpr int KEY_ESC = 27;
constexpr int KEY_CURSOR_FOLLOWED = 1;  // the cursor followed the mouse: only ends the pass

int menu_width(int menu) { return menu == MENU_LANGUAGE ? 120 : 210; }

// The command letters of menus 0 and 2, item by item.
constexpr const char* PROJECT_COMMANDS[] = {"h", "n", "l", "s", "p", "q"};
constexpr const char* SPECIALS_COMMANDS[] = {"b", "t1", "t2", "w", "z"};

class InputLoop {
 public:
  InputLoop(Program& p, const LegalMoves& moves) : p_(p), in_(p.input), moves_(moves) {}
  void run();

 private:
  void poll(int& key, int& scan);
  void follow_mouse(int& key, int& scan);
  void redraw_running_clock();
  void act(int key, int scan);
  void choose_menu_item();
  void choose_square();
  int16_t count_moves_of(int16_t cell) const;
  void cursor_or_menu_key(int scan);
  void move_cursor(int scan);
  void open(int menu);
  void set_command(const char* text) { std::snprintf(in_.command_buffer.data(), COMMAND_BUFFER_SIZE, "%s", text); }

  Program& p_;
  InputState& in_;
  const LegalMoves& moves_;
  // 0 when empty, 2 after a lone square, 3 with the separator, 5 for a full move such as 32-28.
  int length_ = 0;  // of the command under construction
  bool complete_ = false;
  long last_second_ = -1;  // the first poll of a call redraws the clock
};

void InputLoop::run() {
  show_mouse();
  in_.last_mouse_buttons = 0;
  in_.open_menu = -1;
  in_.menu_item = 0;
  if (in_.cursor_col > 4) in_.cursor_col = 4;
  if (in_.cursor_row > 9) in_.cursor_row = 9;
  if (in_.cursor_col < 0) in_.cursor_col = 0;
  if (in_.cursor_row < 0) in_.cursor_row = 0;
  draw_square_cursor(p_, in_.cursor_col, in_.cursor_row);
  in_.command_buffer[0] = 0;
  length_ = 0;
  do {
    // Keys typed ahead are dropped, and the wait for released buttons makes one click count once
    // however long it is held.
    discard_waiting_keys();
    if (p_.gfx.has_mouse) {
      do read_mouse(p_);
      while (in_.last_mouse_buttons != 0);
    }
    int key = 0, scan = 0;
    // The pointer is put on the selected item or square; otherwise the next follow_mouse would
    // pull the selection back to where the mouse lies. Item 2 of menu 1 gives (160, 39), inside
    // the band from 36 to 42 that follow_mouse leaves alone.
    if (p_.gfx.has_mouse) {
      if (in_.open_menu >= 0) {
        move_mouse_to(in_.open_menu * 100 + 60, in_.menu_item * 12 + 15);
      } else if (in_.last_input_was_key) {
        move_mouse_to(square_screen_x(p_, in_.cursor_col, in_.cursor_row) + 18,
                      square_screen_y(p_, in_.cursor_row) + 9);
      }
    }
    poll(key, scan);
    in_.last_input_was_key = 0;
    // poll came back with nothing from the mouse, so a key is waiting and this read does not
    // block. A click overrides whatever key follow_mouse set and counts as Enter.
    if (in_.last_mouse_buttons == 0 && key == 0 && scan == 0) {
      const int word = bios::bioskey(0);
      key = word & 0xFF;
      scan = (word >> 8) & 0xFF;
      in_.last_input_was_key = 1;
    } else if (in_.last_mouse_buttons != 0) {
      key = KEY_ENTER;
    }
    act(key, scan);
  } while (!complete_);
  if (in_.open_menu < 0) {
    erase_square_cursor(p_, in_.cursor_col, in_.cursor_row);
  } else {
    close_drop_down_menu(p_);
    in_.open_menu = -1;
  }
  hide_mouse();
}

// Spins until something happens. Without a mouse, follow_mouse is not called, the buttons stay at
// the 0 set by run, and only the keyboard ends the wait.
void InputLoop::poll(int& key, int& scan) {
  for (;;) {
    redraw_running_clock();
    if (p_.gfx.has_mouse) follow_mouse(key, scan);
    if (bios::bioskey(1) != 0 || in_.last_mouse_buttons != 0 || key != 0 || scan != 0) return;
  }
}

void InputLoop::redraw_running_clock() {
  const long now = dos::time();
  // At most one redraw a second. The running time is added to local copies; the stored clocks are
  // left alone. A side with 100 seconds used whose turn began 7 seconds ago shows 107.
  if (now > last_second_ && in_.menus_enabled) {
    const ClockState& c = p_.clock();
    int32_t white = c.white_seconds_used, black = c.black_seconds_used;
    const int32_t running = static_cast<int32_t>(now) - c.turn_start_time;
    if (c.running_clock_side == BLACK)
      black += running;
    else
      white += running;
    draw_clock(p_, white, black);
  }
  last_second_ = now;
}

void InputLoop::follow_mouse(int& key, int& scan) {
  read_mouse(p_);
  const int x = in_.last_mouse_x, y = in_.last_mouse_y;
  if (y < 10) {
    // The top rows are the menu titles. The letters are the hot keys act knows, so x = 150 gives
    // 'f' and opens menu 1; over the title of the open menu nothing happens.
    const int menu = x < 110 ? 0 : x < 210 ? 1 : x < 310 ? 2 : 3;
    if (menu != in_.open_menu) key = "afgd"[menu];
    return;
  }
  if (in_.open_menu < 0) {
    int32_t nearest = 9999999;
    int best_col = in_.cursor_col, best_row = in_.cursor_row;
    for (int col = 0; col < 5; ++col) {
      for (int row = 0; row < 10; ++row) {
        const int32_t d = measure_mouse_distance(p_, col, row);
        if (d < nearest) {
          nearest = d;
          best_col = col;
          best_row = row;
        }
      }
    }
    if (best_col == in_.cursor_col && best_row == in_.cursor_row) return;
    erase_square_cursor(p_, in_.cursor_col, in_.cursor_row);
    in_.cursor_col = static_cast<int16_t>(best_col);
    in_.cursor_row = static_cast<int16_t>(best_row);
    draw_square_cursor(p_, in_.cursor_col, in_.cursor_row);
    key = KEY_CURSOR_FOLLOWED;
    return;
  }
  const MenuBarEntry& menu = in_.menu_bar[in_.open_menu];
  // With six items the limit is 6 * 12 + 25 = 97; below it the menu closes. The steps stop at the
  // first and last item, so the mouse does not wrap round as the arrow keys do, and on Hercules it
  // does not step up.
  if (y > menu.item_count * 12 + 25) {
    key = KEY_ESC;
  } else if (y > in_.menu_item * 12 + 18 && in_.menu_item < menu.item_count - 1) {
    scan = keyboard::scan::Down;
  } else if (y < in_.menu_item * 12 + 12 && in_.menu_item > 0 && p_.gfx.graphics_driver != bgi::HERCMONO) {
    scan = keyboard::scan::Up;
  }
}

void InputLoop::act(int key, int scan) {
  const int8_t character = static_cast<int8_t>(key);  // 128 and above count as below 32
  if (key == KEY_ENTER) {
    if (in_.open_menu >= 0)
      choose_menu_item();
    else
      choose_square();
  } else if (character < 32) {
    // KEY_CURSOR_FOLLOWED also lands here with scan 0, which moves nothing.
    cursor_or_menu_key(scan);
  }
  if (complete_) return;
  const bool menus = in_.menus_enabled != 0;
  if (menus && (scan == keyboard::scan::F1 || scan == keyboard::scan::F10 || key == 'a' || key == 'A')) {
    open(MENU_PROJECT);
  } else if (menus && (key == 'f' || key == 'F')) {
    open(MENU_GAME);
  } else if (menus && (key == 'g' || key == 'G')) {
    open(MENU_SPECIALS);
  } else if (menus && (key == 'd' || key == 'D')) {
    open(MENU_LANGUAGE);
  } else if (key == KEY_ESC && in_.open_menu >= 0) {
    close_drop_down_menu(p_);
    in_.open_menu = -1;
    draw_square_cursor(p_, in_.cursor_col, in_.cursor_row);
  } else if (!menus && character > '9') {
    in_.command_buffer[0] = static_cast<char>(key);
    in_.command_buffer[1] = 0;
    complete_ = true;
  }
}

void InputLoop::choose_menu_item() {
  const int item = in_.menu_item;
  char* buffer = in_.command_buffer.data();
  // open emptied the buffer. The file name goes directly behind the letter; the players and
  // playing time items set no command here, yet the loop ends for them too.
  switch (in_.open_menu) {
    case MENU_PROJECT:
      set_command(PROJECT_COMMANDS[item]);
      if (buffer[0] == 'l' || buffer[0] == 's') ask_file_name(p_, p_.text(TEXT_ENTER_FILENAME), buffer + 1);
      break;
    case MENU_GAME:
      if (item == 0)
        choose_players(p_);
      else if (item == 1)
        choose_playing_time(p_);
      else
        set_command("u");
      break;
    case MENU_SPECIALS:
      set_command(SPECIALS_COMMANDS[item]);
      break;
    default:
      buffer[0] = 'x';
      buffer[1] = language_menu_letters[item];
      buffer[2] = 0;
      break;
  }
  complete_ = true;
}

// Counts the moves the square could stand for: first those starting there, and only if there are
// none those ending there. When capture_length is not 0 only captures are looked at, and a capture
// ends at landing[capture_length - 1]. Quiet moves try men, then kings, then the destinations of
// both.
int16_t InputLoop::count_moves_of(int16_t cell) const {
  int16_t count = 0;
  if (moves_.capture_length != 0) {
    for (int i = 0; i < moves_.capture_count; ++i) count += moves_.captures[i].start == cell;
    if (count == 0) {
      for (int i = 0; i < moves_.capture_count; ++i)
        count += moves_.captures[i].landing[moves_.capture_length - 1] == cell;
    }
    return count;
  }
  for (int i = 0; i < moves_.man_count; ++i) count += moves_.man_moves[i].from == cell;
  if (count == 0) {
    for (int i = 0; i < moves_.king_count; ++i) count += moves_.king_moves[i].from == cell;
  }
  if (count == 0) {
    for (int i = 0; i < moves_.man_count; ++i) count += moves_.man_moves[i].to == cell;
    for (int i = 0; i < moves_.king_count; ++i) count += moves_.king_moves[i].to == cell;
  }
  return count;
}

void InputLoop::choose_square() {
  char* buffer = in_.command_buffer.data();
  const int16_t square = cursor_square(p_);
  if (length_ == 0) {
    std::snprintf(buffer, COMMAND_BUFFER_SIZE, "%02d", square);
    length_ = 2;
    if (!in_.menus_enabled) {
      complete_ = true;
      return;
    }
    // One possible move needs no second square, so "32" alone is the command. With none or several
    // the buffer becomes "32-", or "32*" when capturing, and the next choice appends "28".
    if (count_moves_of(square_to_cell(square)) == 1) {
      complete_ = true;
    } else {
      buffer[2] = moves_.capture_length != 0 ? '*' : '-';
      buffer[3] = 0;
      length_ = 3;
    }
  } else {
    std::snprintf(buffer + 3, COMMAND_BUFFER_SIZE - 3, "%02d", square);
    length_ = 5;
    complete_ = true;
  }
  if (in_.menus_enabled) draw_text_box(539, 45, p_.gfx.highest_colour, 0, buffer, 5);
}

void InputLoop::cursor_or_menu_key(int scan) {
  using namespace keyboard::scan;
  if (in_.open_menu < 0) {
    move_cursor(scan);
    return;
  }
  const int count = in_.menu_bar[in_.open_menu].item_count;
  switch (scan) {
    case Right:
      open((in_.open_menu + 1) % MENU_COUNT);
      break;
    case Left:
      // MENU_COUNT is added because % of a negative number can be negative in C++: Left at menu 0
      // must give the last menu.
      open((in_.open_menu + MENU_COUNT - 1) % MENU_COUNT);
      break;
    case Up:
    case Down:
      in_.previous_menu_item = in_.menu_item;
      if (scan == Up)
        in_.menu_item = static_cast<int16_t>(in_.menu_item == 0 ? count - 1 : in_.menu_item - 1);
      else
        in_.menu_item = static_cast<int16_t>(in_.menu_item == count - 1 ? 0 : in_.menu_item + 1);
      draw_drop_down_menu(p_, in_.open_menu, in_.menu_item);
      break;
    default:
      break;
  }
}

void InputLoop::move_cursor(int scan) {
  using namespace keyboard::scan;
  if (scan != Right && scan != Left && scan != Up && scan != Down && scan != PgUp && scan != PgDn && scan != Home &&
      scan != End)
    return;
  int col = in_.cursor_col, row = in_.cursor_row;
  erase_square_cursor(p_, col, row);
  const bool even = row % 2 == 0;
  switch (scan) {
    case Right:
      col = col == 4 ? 0 : col + 1;
      break;
    case Left:
      col = col == 0 ? 4 : col - 1;
      break;
    case Up:
      row = row >= 2 ? row - 2 : row + 8;
      break;
    case Down:
      row = row <= 7 ? row + 2 : row - 8;
      break;
    case PgUp:
      // The rows are staggered, so a diagonal step changes the column only when leaving an even
      // row (PgUp, PgDn) or an odd one (Home, End). PgUp goes from row 4, column 2 to row 3,
      // column 3, then to row 2, column 3. Past the edge the column is clamped.
      if (even) ++col;
      row = row > 0 ? row - 1 : 0;
      break;
    case PgDn:
      if (even) ++col;
      row = row < 9 ? row + 1 : 9;
      break;
    case Home:
      if (!even) --col;
      row = row > 0 ? row - 1 : 0;
      break;
    default:  // End
      if (!even) --col;
      row = row < 9 ? row + 1 : 9;
      break;
  }
  in_.cursor_col = static_cast<int16_t>(col > 4 ? 4 : col < 0 ? 0 : col);
  in_.cursor_row = static_cast<int16_t>(row);
  draw_square_cursor(p_, in_.cursor_col, in_.cursor_row);
}

// Also switches from one open menu to another. A half-entered move is dropped. Setting
// previous_menu_item to -1 asks for a full draw that saves the screen, and there is one save
// buffer, so the old menu has to be closed first.
void InputLoop::open(int menu) {
  if (in_.open_menu >= 0)
    close_drop_down_menu(p_);
  else
    erase_square_cursor(p_, in_.cursor_col, in_.cursor_row);
  length_ = 0;
  in_.command_buffer[0] = 0;
  in_.open_menu = static_cast<int16_t>(menu);
  in_.menu_item = 0;
  in_.previous_menu_item = -1;
  draw_drop_down_menu(p_, menu, 0);
}

}  // namespace

int16_t cursor_square(const Program& p) { return square_at_display(p, p.input.cursor_col, p.input.cursor_row); }

void read_user_command(Program& p, const LegalMoves& moves) { InputLoop(p, moves).run(); }

void refresh_menu_texts(Program& p) {
  InputState& in = p.input;
  for (int i = 0; i < MENU_ITEM_TEXTS; ++i) in.menu_item_texts[i] = p.text(TEXT_MENU_FIRST + i);
  in.menu_bar[0].title = p.text(TEXT_TITLE_PROJECT);
  in.menu_bar[1].title = p.text(TEXT_TITLE_GAME);
  in.menu_bar[2].title = p.text(TEXT_TITLE_SPECIALS);
  in.menu_bar[3].title = p.text(TEXT_TITLE_LANGUAGE);
  // Titles are 100 pixels apart; 12 characters of 8 pixels clear 96, which wipes a longer earlier
  // title without touching the next.
  for (int m = 0; m < MENU_COUNT; ++m)
    draw_text_box(m * 100 + 10, 0, p.gfx.highest_colour, 0, in.menu_bar[m].title, 12);
}

void draw_drop_down_menu(Program& p, int menu, int item) {
  using namespace bgi;
  InputState& in = p.input;
  const MenuBarEntry& entry = in.menu_bar[menu];
  const int top = p.gfx.highest_colour;
  const int left = menu * 100 + 5, width = menu_width(menu), height = entry.item_count * 12 + 5;
  hide_mouse();
  // On a first draw the screen beneath is saved before anything covers it, and its corner is kept
  // for close_drop_down_menu.
  if (in.previous_menu_item == -1) {
    in.drop_down_left = static_cast<int16_t>(left);
    in.drop_down_top = 9;
    getimage(left, 9, left + width, 9 + height, p.gfx.menu_save_image);
    setfillstyle(SOLID_FILL, 0);
    bar(left, 9, left + width, 9 + height);
    setcolor(top);
    rectangle(left, 9, left + width, 9 + height);
  }
  for (int i = 0; i < entry.item_count; ++i) {
    const int y = i * 12 + 11;
    if (i == item) {
      setfillstyle(SOLID_FILL, top);
      // The highlight starts on the frame's left edge, which has the same colour; a plain row
      // starts one pixel further right and leaves the frame whole. The row is already painted, so
      // the text box is only one character wide.
      bar(menu * 100 + 5, y, menu * 100 + width + 4, y + 10);
      draw_text_box(menu * 100 + 15, i * 12 + 12, 0, top, entry.items[i], 1);
    } else if (in.previous_menu_item == -1 || i == in.previous_menu_item) {
      setfillstyle(SOLID_FILL, 0);
      bar(menu * 100 + 6, y, menu * 100 + width + 4, y + 10);
      draw_text_box(menu * 100 + 15, i * 12 + 12, top, 0, entry.items[i], 1);
    }
  }
  show_mouse();
}

void close_drop_down_menu(Program& p) {
  hide_mouse();
  bgi::putimage(p.input.drop_down_left, p.input.drop_down_top, p.gfx.menu_save_image, bgi::COPY_PUT);
  show_mouse();
}

}  // namespace draughts
