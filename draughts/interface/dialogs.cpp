/*
 * Draws the game's modal screens and runs a key or click loop for each until it is done. The small
 * boxes share one rectangle and one saved image in p.gfx, so a box must close before another
 * opens; the information screen takes the whole display and has the game screen drawn again.
 * Choices go straight into p.game, and the players and playing-time boxes also leave a command
 * string in p.input.command_buffer. Drawing is done with the pointer hidden, and each hide needs
 * its matching show because the driver counts them.
 */
#include "draughts/interface/dialogs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "draughts/interface/graphics_setup.h"
#include "draughts/interface/screen.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"

namespace draughts {

namespace {

constexpr int KEY_BACKSPACE = 8;
constexpr int KEY_ENTER = 13;

void clear_to(int colour, int left, int top, int right, int bottom) {
  bgi::setfillstyle(bgi::SOLID_FILL, colour);
  bgi::bar(left, top, right, bottom);
}

// The image must be taken before the fill, as it is the only copy of what lies under the box. The
// pointer has to be hidden by then, or it would be saved and put back as part of the picture.
void open_dialog_box(Program& p) {
  bgi::getimage(150, 100, 450, 140, p.gfx.dialog_save_image);
  clear_to(0, 150, 100, 450, 140);
  bgi::setcolor(p.gfx.highest_colour);
  bgi::rectangle(150, 100, 450, 140);
}

void close_dialog_box(Program& p) { bgi::putimage(150, 100, p.gfx.dialog_save_image, bgi::COPY_PUT); }

// A row label of the players or playing-time box, highlighted or plain.
struct RowLabel {
  int text_x, text_y, left, top, right, bottom;
  int entry;
};

void draw_row_label(Program& p, const RowLabel& r, bool highlighted) {
  const int top = p.gfx.highest_colour;
  clear_to(highlighted ? top : 0, r.left, r.top, r.right, r.bottom);
  draw_text_box(r.text_x, r.text_y, highlighted ? 0 : top, highlighted ? top : 0, p.text(r.entry), 1);
}

// "READY", centred on x = 298 in the third row.
RowLabel ready_row(Program& p) {
  // The text gets 56 pixels from x = 270: a word 40 pixels wide starts at (56 - 40) / 2 + 270 =
  // 278 and ends at 318, in the middle of the bar from 266 to 330.
  return {(56 - bgi::textwidth(p.text(TEXT_READY))) / 2 + 270, 128, 266, 126, 330, 138, TEXT_READY};
}

void message_box(Program& p, const char* text) {
  hide_mouse();
  open_dialog_box(p);
  draw_text_box(265, 116, p.gfx.highest_colour, 0, text, 1);
  show_mouse();  // undoes the hide above, so that the wait can show the pointer
  wait_for_key_or_click(p);
  hide_mouse();
  close_dialog_box(p);
  show_mouse();
}

}  // namespace

int read_dialog_key() {
  discard_waiting_keys();
  return bios::bioskey(0);
}

void wait_for_key_or_click(Program& p) {
  p.input.last_mouse_buttons = 0;
  // The driver counts hides: between input passes the pointer rests hidden once,
  // and this show makes it visible for the wait; the hide after it puts it back.
  show_mouse();
  // With a mouse the loop polls both devices, since a blocking key read would miss the click;
  // without one it can simply block in getch.
  if (p.gfx.has_mouse) {
    do {
      read_mouse(p);
      if (bios::bioskey(1) != 0) break;  // the next input pass discards it
    } while (p.input.last_mouse_buttons == 0);
  } else if (dos::getch() == 0) {
    dos::getch();  // the scan code of an extended key
  }
  hide_mouse();
}

void show_info_screen(Program& p) {
  const int top = p.gfx.highest_colour;
  const GameSettings& s = p.game;
  hide_mouse();
  bgi::cleardevice();
  bgi::setcolor(top);
  bgi::rectangle(10, 5, 630, 199);
  draw_text_box(252, 10, top, 0, "10*10 DRAUGHTS", 14);
  char line[96];
  // The format comes from the text table, so each language's entry must take two longs, the moves
  // first and then the seconds.
  std::snprintf(line, sizeof line, p.text(TEXT_PLAYING_TIME), static_cast<long>(s.time_control_moves),
                static_cast<long>(s.time_control_seconds));
  draw_text_box(50, 50, top, 0, line, 1);
  draw_text_box(50, 65, top, 0, p.text(s.white_is_human == 1 ? TEXT_HUMAN_WHITE : TEXT_COMPUTER_WHITE), 1);
  draw_text_box(50, 80, top, 0, p.text(s.black_is_human == 1 ? TEXT_HUMAN_BLACK : TEXT_COMPUTER_BLACK), 1);
  draw_text_box(50, 95, top, 0, p.text(p.engine.lose_mode == 0 ? TEXT_TRIES_TO_WIN : TEXT_TRIES_TO_LOSE), 1);
  draw_text_box(50, 110, top, 0, p.text(s.beep_enabled != 0 ? TEXT_SOUND_ON : TEXT_SOUND_OFF), 1);
  show_mouse();  // undoes the hide above, so that the wait can show the pointer
  wait_for_key_or_click(p);
  hide_mouse();
  bgi::cleardevice();
  redraw_game_screen(p);
  show_mouse();
}

// Edits buffer in place, one key per pass, with an underscore as the cursor. Characters are 8
// pixels wide from x = 212, so 24 of them and the cursor end at 212 + 25 * 8 = 412, the field's
// right edge. Enter is the one way out.
void ask_file_name(Program& p, const char* prompt, char* buffer) {
  const int top = p.gfx.highest_colour;
  hide_mouse();
  std::memset(buffer, 0, 32);
  open_dialog_box(p);
  draw_text_box(204, 103, top, 0, prompt, 1);
  clear_to(top, 204, 118, 412, 134);
  auto show_name = [&] {
    char shown[FILE_NAME_LIMIT + 2];
    std::snprintf(shown, sizeof shown, "%s_", buffer);
    draw_text_box(212, 122, 0, top, shown, 1);
  };
  show_name();
  int key = 0;
  do {
    const int word = read_dialog_key();
    key = word & 0xFF;
    int n = static_cast<int>(std::strlen(buffer));
    if (key == KEY_BACKSPACE) {
      if (n > 0) {
        buffer[--n] = 0;
        // n is already the shorter length, so this wipes two cells, the deleted character and the
        // old cursor: from "ab", n becomes 1 and x runs from 220 to 236.
        clear_to(top, 212 + 8 * n, 118, 228 + 8 * n, 134);
      }
    } else if (key != 0 && n < FILE_NAME_LIMIT) {
      // An extended key (character 0) is not part of a name.
      buffer[n++] = static_cast<char>(key);
      buffer[n] = 0;
      clear_to(top, 204 + 8 * n, 118, 212 + 8 * n, 134);
    }
    n = static_cast<int>(std::strlen(buffer));
    // While there is room, Enter was stored above like any other character and is taken off again
    // here. After 24 characters it was not stored, and the test of the last character keeps the
    // name from losing its final letter.
    if (key == KEY_ENTER && n > 0 && buffer[n - 1] == KEY_ENTER) buffer[n - 1] = 0;
    show_name();
  } while (key != KEY_ENTER);
  close_dialog_box(p);
  show_mouse();
}

// Each toggle changes the settings at once, so there is no backing out. The command is c, then a
// letter for white and one for black, h for human and c for computer: a human white against the
// computer gives "chc".
void choose_players(Program& p) {
  const int top = p.gfx.highest_colour;
  GameSettings& s = p.game;
  char* command = p.input.command_buffer.data();
  command[0] = 'c';
  hide_mouse();
  open_dialog_box(p);
  const RowLabel rows[3] = {
      {204, 104, 200, 102, 264, 114, TEXT_WHITE}, {204, 116, 200, 114, 264, 126, TEXT_BLACK}, ready_row(p)};
  int16_t* human[2] = {&s.white_is_human, &s.black_is_human};
  auto draw_value = [&](int row) {
    clear_to(0, 320, 104 + 12 * row, 408, 112 + 12 * row);
    draw_text_box(320, 104 + 12 * row, top, 0, p.text(*human[row] == 1 ? TEXT_PLAYER : TEXT_COMPUTER), 1);
  };
  for (int row = 0; row < 3; ++row) draw_row_label(p, rows[row], row == 0);
  draw_value(0);
  draw_value(1);
  int focus = 0;
  for (;;) {
    const int word = read_dialog_key();
    const int key = word & 0xFF, scan = (word >> 8) & 0xFF;
    if (key == KEY_ENTER) {
      if (focus == 2) break;
      *human[focus] = static_cast<int16_t>(*human[focus] == 1 ? 0 : 1);
      draw_value(focus);
    } else if (scan == keyboard::scan::Up && focus > 0) {
      draw_row_label(p, rows[focus], false);
      --focus;
      draw_row_label(p, rows[focus], true);
    } else if (scan == keyboard::scan::Down && focus < 2) {
      draw_row_label(p, rows[focus], false);
      ++focus;
      draw_row_label(p, rows[focus], true);
    }
  }
  command[1] = s.white_is_human == 1 ? 'h' : 'c';
  command[2] = s.black_is_human == 1 ? 'h' : 'c';
  command[3] = 0;
  close_dialog_box(p);
  show_mouse();
}

// The focus is the state: 0 for the moves, 1 for the seconds, 2 for READY. On each entry to a
// number row, edit is loaded again from the settings. Leaving such a row needs accept to pass and
// Enter works on READY alone, so the box closes only with 1 to 99 moves and 300 to 999999 seconds.
void choose_playing_time(Program& p) {
  const int top = p.gfx.highest_colour;
  GameSettings& s = p.game;
  hide_mouse();
  open_dialog_box(p);
  const RowLabel rows[3] = {
      {164, 104, 160, 102, 320, 114, TEXT_MOVES_ROW}, {164, 116, 160, 114, 320, 126, TEXT_SECONDS_ROW}, ready_row(p)};
  char edit[16] = "";
  auto draw_value = [&](int y, long value, bool with_cursor) {
    char text[24];
    std::snprintf(text, sizeof text, with_cursor ? "%ld_" : "%ld", value);
    draw_text_box(390, y, top, 0, text, 1);
  };
  auto draw_edit = [&](int y) {
    char text[20];
    std::snprintf(text, sizeof text, "%s_", edit);
    draw_text_box(390, y, top, 0, text, 1);
  };
  auto start_edit = [&](long value) { std::snprintf(edit, sizeof edit, "%ld", value); };
  // The edit text as a long, and whether it passes the row's test.
  auto accept = [&](int32_t& value, long low, long high) {
    // The number is stored before it is tested, so a refused entry is in the settings while the
    // focus stays: a 9 typed after 50 stores 509, which is over the limit of 99.
    value = static_cast<int32_t>(std::atol(edit));
    return edit[0] != 0 && value >= low && value <= high;
  };
  // The cursor stands just after the text, so this must run while edit still holds the row being
  // left, before start_edit loads the next one.
  auto clear_cursor_cell = [&](int y) {
    const int n = static_cast<int>(std::strlen(edit));
    clear_to(0, 390 + 8 * n, y, 398 + 8 * n, y + 8);
  };
  draw_row_label(p, rows[0], true);
  draw_value(104, s.time_control_moves, true);
  draw_row_label(p, rows[1], false);
  draw_value(116, s.time_control_seconds, false);
  draw_row_label(p, rows[2], false);
  start_edit(s.time_control_moves);
  int focus = 0;
  for (;;) {
    const int word = read_dialog_key();
    const int key = word & 0xFF, scan = (word >> 8) & 0xFF;
    const int y = focus == 0 ? 104 : 116;
    int n = static_cast<int>(std::strlen(edit));
    if (key >= '0' && key <= '9' && focus < 2) {
      if (n < 6) {
        edit[n++] = static_cast<char>(key);
        edit[n] = 0;
        clear_to(0, 382 + 8 * n, y, 390 + 8 * n, y + 8);
        draw_edit(y);
      }
    } else if (key == KEY_BACKSPACE && focus < 2) {
      if (n > 0) {
        edit[--n] = 0;
        clear_to(0, 390 + 8 * n, y, 406 + 8 * n, y + 8);
        draw_edit(y);
      }
    } else if (key == KEY_ENTER && focus == 2) {
      break;
    } else if (scan == keyboard::scan::Down && focus == 0) {
      if (!accept(s.time_control_moves, 1, 99)) continue;
      clear_cursor_cell(104);
      draw_row_label(p, rows[0], false);
      draw_row_label(p, rows[1], true);
      draw_value(116, s.time_control_seconds, true);
      start_edit(s.time_control_seconds);
      focus = 1;
    } else if ((scan == keyboard::scan::Down || scan == keyboard::scan::Up) && focus == 1) {
      if (!accept(s.time_control_seconds, 300, 999999)) continue;
      clear_cursor_cell(116);
      draw_row_label(p, rows[1], false);
      if (scan == keyboard::scan::Down) {
        draw_row_label(p, rows[2], true);
        // edit keeps the seconds here; digits and Backspace are ignored on READY, and Up loads the
        // text again.
        focus = 2;
      } else {
        draw_row_label(p, rows[0], true);
        draw_value(104, s.time_control_moves, true);
        start_edit(s.time_control_moves);
        focus = 0;
      }
    } else if (scan == keyboard::scan::Up && focus == 2) {
      draw_row_label(p, rows[2], false);
      draw_row_label(p, rows[1], true);
      draw_value(116, s.time_control_seconds, true);
      start_edit(s.time_control_seconds);
      focus = 1;
    }
  }
  std::snprintf(p.input.command_buffer.data(), COMMAND_BUFFER_SIZE, "m%ld.%ld", static_cast<long>(s.time_control_moves),
                static_cast<long>(s.time_control_seconds));
  close_dialog_box(p);
  show_mouse();
}

void show_game_over_box(Program& p) { message_box(p, p.text(TEXT_GAME_OVER)); }

void show_disk_error_box(Program& p) { message_box(p, "DISK ERROR"); }

}  // namespace draughts
