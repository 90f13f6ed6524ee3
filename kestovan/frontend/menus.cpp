// The menu file and the item states of the menu bar.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "kestovan/frontend/data_files.h"
#include "kestovan/frontend/kestovan.h"
#include "platform/farheap.h"
#include "platform/graphics.h"

namespace kestovan {

namespace {

// Low byte first, so the bytes 0x34 0x12 give 0x1234. A word of 0x8000 or more comes out negative,
// which read_menu_file refuses as a file position. ok is cleared on a short read but not set on
// success, so the caller must start it as true.
std::int16_t read_link(dos::Stream* f, bool* ok) {
  unsigned char b[2];
  if (dos::fread(b, 1, 2, f) != 2) {
    *ok = false;
    return 0;
  }
  return static_cast<std::int16_t>(b[0] | (b[1] << 8));
}

// Copies a record's text field, always terminated within the 21 bytes.
void copy_record_text(char* out, const unsigned char* record) {
  std::memcpy(out, record, 20);
  out[20] = '\0';
  squeeze_blanks(out);
}

}  // namespace

// Fills ui.menus for the current language. Failures after the reset can leave part of a new bar
// behind, so load_menus keeps a copy and puts it back. A title record cut short ends the bar with
// the menus read so far and still succeeds; an item record cut short is a failure, because its
// title has already promised it.
std::uint8_t Kestovan::read_menu_file(const char* stem) {
  for (auto& m : ui.menus) m = PulldownMenu{};
  ui.menu_count = 0;
  char name[32];
  std::snprintf(name, sizeof name, "%s.MNU", stem);
  dos::Stream* f = dos::fopen(name, "rb");
  if (f == nullptr) return MENU_LOAD_FAILED;
  bool ok = true;
  std::int16_t link = read_link(f, &ok);
  // Each section starts with a link word to the next one, so language n is reached by following n
  // links. Language 0 follows none: its records start directly after the first word.
  for (int lang = 0; ok && lang < text_table.ui_language; ++lang) {
    if (link < 0 || dos::fseek(f, link, SEEK_SET) != 0) ok = false;
    if (ok) link = read_link(f, &ok);
  }
  if (!ok) {
    dos::fclose(f);
    return MENU_LOAD_FAILED;
  }
  int menus_left = -1;  // not yet known
  int column = 2;
  while (menus_left != 0) {
    unsigned char record[MENU_RECORD_SIZE];
    if (dos::fread(record, 1, MENU_RECORD_SIZE, f) != MENU_RECORD_SIZE) break;
    // The number of menus is taken from byte 21 of the first title record; in later titles that
    // byte is ignored.
    if (menus_left < 0) menus_left = record[21];
    if (menus_left == 0) break;
    // A file that claims more menus than the bar holds is not ours.
    if (menus_left > MAX_MENUS) {
      dos::fclose(f);
      return MENU_LOAD_FAILED;
    }
    PulldownMenu& menu = ui.menus[ui.menu_count];
    copy_record_text(menu.title, record);
    // Checked before any item is stored, since the count comes from the file and menu.items has
    // room for MAX_MENU_ITEMS.
    int items = record[22];
    if (items > MAX_MENU_ITEMS) {
      dos::fclose(f);
      return MENU_LOAD_FAILED;
    }
    menu.item_count = static_cast<std::uint8_t>(items);
    int title_length = static_cast<int>(std::strlen(menu.title));
    menu.start_col = static_cast<std::int16_t>(column);
    menu.end_col = static_cast<std::int16_t>(column + title_length);
    // end_col is one past the title, and two columns stay free before the next. "File" at column 2
    // ends at 6, and the next title starts at 8.
    column += title_length + 2;
    for (int i = 0; i < items; ++i) {
      if (dos::fread(record, 1, MENU_RECORD_SIZE, f) != MENU_RECORD_SIZE) {
        dos::fclose(f);
        return MENU_LOAD_FAILED;
      }
      PulldownItem& item = menu.items[i];
      copy_record_text(item.text, record);
      // Measured after the blanks are squeezed, so the pull-down is as wide as the text really
      // drawn.
      auto length = static_cast<std::uint8_t>(std::strlen(item.text));
      if (length > menu.widest) menu.widest = length;
      item.flags = record[21];
      item.command_id = static_cast<std::uint16_t>(record[22] | (record[23] << 8));
    }
    // Counted once all its items are in, so menu_count covers complete menus.
    ++ui.menu_count;
    --menus_left;
  }
  dos::fclose(f);
  return 0;
}

// Loads once: a second call changes nothing and reports MENU_ALREADY_LOADED. Until menus_loaded is
// set here, the item-state methods and the bar do nothing.
std::uint8_t Kestovan::load_menus(const char* stem) {
  if (ui.menus_loaded) return MENU_ALREADY_LOADED;
  // A refused file leaves the bar as it was, not half read.
  const auto kept = std::to_array(ui.menus);
  const std::uint8_t kept_count = ui.menu_count;
  if (read_menu_file(stem) != 0) {
    std::copy(kept.begin(), kept.end(), ui.menus);
    ui.menu_count = kept_count;
    return MENU_LOAD_FAILED;
  }
  ui.menus_loaded = 1;
  // The middle of the first title in pixels, at 8 pixels a column: columns 2 to 6 give (2 + 6) * 4
  // = 32. poll_menu_pointer measures the keyboard pointer's sideways steps from this value.
  ui.key_title_x = static_cast<std::int16_t>((ui.menus[0].start_col + ui.menus[0].end_col) * 4);
  ui.key_menu = 0;
  return 0;
}

// Searches in bar order, so the first of several items with the same id wins. menu and item are
// written only when the result is true.
bool Kestovan::find_menu_item(std::uint8_t id, int* menu, int* item) {
  for (int m = 0; m < ui.menu_count; ++m) {
    for (int i = 0; i < ui.menus[m].item_count; ++i) {
      if (ui.menus[m].items[i].command_id == id) {
        *menu = m;
        *item = i;
        return true;
      }
    }
  }
  return false;
}

// Checking and unchecking overwrite the whole flag byte, so they also enable a disabled item.
// Toggling flips the check bit alone and keeps the others. An unknown id or mode changes nothing.
void Kestovan::set_menu_item_check(std::uint8_t id, std::uint8_t mode) {
  int m = 0, i = 0;
  if (!ui.menus_loaded || !find_menu_item(id, &m, &i)) return;
  std::uint8_t& flags = ui.menus[m].items[i].flags;
  if (mode == MENU_CHECK)
    flags = MENU_ITEM_CHECKED;
  else if (mode == MENU_UNCHECK)
    flags = 0;
  else if (mode == MENU_TOGGLE_CHECK)
    flags ^= MENU_ITEM_CHECKED;
}

// Clears every flag, so a check mark goes too; a caller that wants one must set it afterwards.
void Kestovan::enable_menu_item(std::uint8_t id) {
  int m = 0, i = 0;
  if (ui.menus_loaded && find_menu_item(id, &m, &i)) ui.menus[m].items[i].flags = 0;
}

// Replaces the flags rather than adding a bit, so a checked item loses its mark.
void Kestovan::disable_menu_item(std::uint8_t id) {
  int m = 0, i = 0;
  if (ui.menus_loaded && find_menu_item(id, &m, &i)) {
    ui.menus[m].items[i].flags = MENU_ITEM_DISABLED;
  }
}

// The result is the value of menu_bar_enabled, not a plain yes or no, and track_menu_bar opens the
// bar for exactly 1. POINTER_READ_Y asks for the pointer's present height. Without a mouse, a
// pending menu key counts as a pointer at row 1, inside the zone.
std::uint8_t Kestovan::is_menu_bar_requested(std::int16_t y) {
  if (y == POINTER_READ_Y) {
    std::int16_t x = 0;
    get_pointer_state(&x, &y);
  }
  if (!pointer.has_mouse_driver && ui.menu_key_request) y = 1;
  return y < MENU_BAR_ZONE ? ui.menu_bar_enabled : 0;
}

void Kestovan::show_menu_bar() {
  if (!ui.menus_loaded || !ui.menu_bar_enabled) return;
  // The pointer must be off the screen while the strip is copied, or its image would be saved and
  // put back with the background.
  hide_pointer();
  farfree(ui.bar_save);
  ui.bar_save = farmalloc(bgi::imagesize(0, 0, display.max_x, 10));
  if (ui.bar_save == nullptr) exit_program(EXIT_OUT_OF_MEMORY);
  // Rows 0 to 10 are saved: ten rows of bar and the line below it. A bar_save that is not null is
  // what tells hide_menu_bar there is something to restore.
  bgi::getimage(0, 0, display.max_x, 10, ui.bar_save);
  bgi::setfillstyle(bgi::SOLID_FILL, ui.ui_paper);
  bgi::bar(0, 0, display.max_x, 9);
  bgi::setcolor(ui.ui_ink);
  bgi::line(0, 10, display.max_x, 10);
  show_pointer();
}

void Kestovan::hide_menu_bar() {
  if (ui.bar_save == nullptr) return;
  hide_pointer();
  bgi::putimage(0, 0, ui.bar_save, bgi::COPY_PUT);
  farfree(ui.bar_save);
  ui.bar_save = nullptr;
  show_pointer();
}

// Expects the font and bottom justification that track_menu_bar has set. For columns 2 to 6 the
// fill runs from x = 14 to 50 and the text starts at 16.
void Kestovan::draw_menu_title(int m, bool highlighted) {
  const PulldownMenu& menu = ui.menus[m];
  hide_pointer();
  bgi::setfillstyle(bgi::SOLID_FILL, highlighted ? ui.ui_ink : ui.ui_paper);
  bgi::bar(menu.start_col * 8 - 2, 0, menu.end_col * 8 + 2, 9);
  bgi::setcolor(highlighted ? ui.ui_paper : ui.ui_ink);
  bgi::outtextxy(menu.start_col * 8, 9, menu.title);
  show_pointer();
}

void Kestovan::draw_menu_item(int m, int i, bool highlighted) {
  const PulldownMenu& menu = ui.menus[m];
  const PulldownItem& item = menu.items[i];
  bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
  bgi::settextjustify(bgi::LEFT_TEXT, bgi::BOTTOM_TEXT);
  // One column left of the title, to leave room for the leading blank, bracket or check mark. Row
  // i fills the pixel rows y - 8 to y - 1, so row 0 is 17 to 24; track_menu_bar turns pointer
  // heights into rows by the same layout.
  int x = menu.start_col * 8 - 8;
  int y = i * 8 + 25;
  hide_pointer();
  if (item.flags & MENU_ITEM_SEPARATOR) {
    // A separator is drawn with the second character of its text. The first is tested beforehand
    // so that nothing past the terminator of an empty text is used.
    char ch = item.text[0] != '\0' ? item.text[1] : '\0';
    if (ch == '\0') ch = '-';
    bgi::setcolor(ui.ui_ink);
    bgi::outtextxy(x, y, repeat_char(ch, static_cast<std::uint8_t>(menu.widest + 2)));
    show_pointer();
    return;
  }
  bgi::setfillstyle(bgi::SOLID_FILL, highlighted ? ui.ui_ink : ui.ui_paper);
  bgi::bar(x, y - 8, x + menu.widest * 8 + 16, y - 1);
  char row[32];
  bool disabled = (item.flags & MENU_ITEM_DISABLED) != 0;
  // Without colour a disabled item is marked by brackets; with colour it gets its own text colour,
  // which replaces the highlighted one as well.
  if (disabled && !display.colour_display) {
    std::snprintf(row, sizeof row, "(%-*s)", static_cast<int>(menu.widest), item.text);
  } else {
    std::snprintf(row, sizeof row, " %-*s", static_cast<int>(menu.widest), item.text);
  }
  int colour = highlighted ? ui.ui_paper : ui.ui_ink;
  if (disabled && display.colour_display) colour = 0x38;
  bgi::setcolor(colour);
  bgi::outtextxy(x, y, row);
  if (item.flags & MENU_ITEM_CHECKED) {
    bgi::line(x + 7, y - 8, x + 3, y - 2);
    bgi::line(x + 3, y - 2, x, y - 3);
  }
  show_pointer();
}

// There is one save buffer, so the open pull-down must be closed before another opens, and with
// the same menu number, because the position to restore is worked out from it. With start_col 2,
// widest 10 and 5 items, the box runs from x = 3 to 109 and from y = 11 to 62, with its frame 3
// pixels inside.
void Kestovan::set_pulldown_open(int m, bool open) {
  const PulldownMenu& menu = ui.menus[m];
  int left = menu.start_col * 8 - 13;
  int right = left + menu.widest * 8 + 26;
  int bottom = menu.item_count * 8 + 22;
  hide_pointer();
  if (open) {
    farfree(ui.pulldown_save);
    ui.pulldown_save = farmalloc(bgi::imagesize(left, 11, right, bottom));
    if (ui.pulldown_save == nullptr) exit_program(EXIT_OUT_OF_MEMORY);
    bgi::getimage(left, 11, right, bottom, ui.pulldown_save);
    bgi::setfillstyle(bgi::SOLID_FILL, ui.ui_paper);
    bgi::bar(left, 11, right, bottom);
    bgi::setcolor(ui.ui_ink);
    bgi::rectangle(left + 3, 14, right - 3, bottom - 3);
    for (int i = 0; i < menu.item_count; ++i) draw_menu_item(m, i, false);
  } else if (ui.pulldown_save != nullptr) {
    bgi::putimage(left, 11, ui.pulldown_save, bgi::COPY_PUT);
    farfree(ui.pulldown_save);
    ui.pulldown_save = nullptr;
  }
  show_pointer();
}

// Below the bar, or in a gap between titles, the answer is the menu already open, so moving down
// into the rows does not close it. With none open that is 0xFF.
std::uint8_t Kestovan::find_menu_title_at_pointer() {
  if (ui.track_y > 10) return ui.open_pulldown;
  for (int m = 0; m < ui.menu_count; ++m) {
    if (ui.menus[m].start_col * 8 < ui.track_x && ui.track_x < ui.menus[m].end_col * 8) {
      return static_cast<std::uint8_t>(m);
    }
  }
  return ui.open_pulldown;
}

std::uint16_t Kestovan::poll_menu_pointer(std::int16_t* x, std::int16_t* y) {
  std::uint16_t buttons = get_pointer_state(x, y);
  if (pointer.has_mouse_driver || ui.menu_count == 0) return buttons;
  // The tracker sets x_step to 1, so the distance from the title's middle is the number of menus
  // to move. Low bytes are subtracted and read as signed: x = 31 against 32 gives -1, which from
  // menu 0 wraps to the last one.
  int step = static_cast<std::int8_t>(static_cast<std::uint8_t>((*x & 0xFF) - (ui.key_title_x & 0xFF)));
  int menu = ui.key_menu + step;
  if (menu < 0) menu = ui.menu_count - 1;
  if (menu >= ui.menu_count) menu = 0;
  ui.key_menu = static_cast<std::int8_t>(menu);
  auto title_x = static_cast<std::int16_t>((ui.menus[menu].start_col + ui.menus[menu].end_col) * 4);
  *x = title_x;
  // A new title also takes y back to the bar, where find_menu_title_at_pointer will notice it.
  // Otherwise y stays, so that movement along the rows is kept.
  if (title_x != ui.key_title_x) {
    ui.key_title_x = title_x;
    *y = 5;
  }
  set_pointer_position(*x, *y);
  if (is_key_waiting()) {
    std::uint8_t k = get_key();
    // Enter is passed on as a left click. Escape does the same after clearing the pending command,
    // so tracking ends with nothing chosen.
    if (k == 13) {
      buttons = 1;
    } else if (k == 27) {
      ui.pending_command = 0;
      buttons = 1;
      *x = display.max_x;
      *y = display.max_y;
    } else if (k == 0) {
      push_key(0);
    }
  }
  return buttons;
}

bool Kestovan::is_selectable_item(int m, int i) const {
  const PulldownItem& item = ui.menus[m].items[i];
  return (item.flags & (MENU_ITEM_SEPARATOR | MENU_ITEM_DISABLED)) == 0;
}

// Runs the bar until a click or its key equivalent and returns the chosen command id, or 0 for
// none. Screen, pointer and key settings changed on the way are put back before it returns.
std::uint8_t Kestovan::track_menu_bar(std::int16_t y) {
  if (!ui.menus_loaded) return MENU_NOT_LOADED;
  if (is_menu_bar_requested(y) != 1) return 0;
  bool was_waiting = pointer.wait_pointer_shown != 0;
  set_arrow_pointer();
  const bool soft = !pointer.has_mouse_driver;
  std::uint8_t old_x_step = pointer.x_step, old_y_step = pointer.y_step;
  std::int16_t old_x = pointer.x, old_y = pointer.y;
  std::int16_t old_x_min = pointer.x_min, old_y_min = pointer.y_min;
  std::uint8_t old_drop = key_pushback.drop_plain_keys;
  if (soft) {
    // The keyboard pointer moves one row (8 pixels) or one menu (1 pixel) per step, and its upper
    // limit of 12 lies below the title rows, which end at 10.
    set_pointer_limits(0, 12, pointer.x_max, pointer.y_max);
    pointer.y_step = 8;
    pointer.x_step = 1;
    set_pointer_position(ui.key_title_x, 5);
    hide_pointer();
    key_pushback.drop_plain_keys = 0;
  }
  bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
  bgi::settextjustify(bgi::LEFT_TEXT, bgi::BOTTOM_TEXT);
  show_menu_bar();
  for (int m = 0; m < ui.menu_count; ++m) draw_menu_title(m, false);
  ui.open_pulldown = 0xFF;
  ui.pending_command = 0;
  int highlighted = -1;
  for (;;) {
    ui.track_buttons = poll_menu_pointer(&ui.track_x, &ui.track_y);
    // Tested before the new position is looked at, so a click takes the command highlighted by an
    // earlier pass.
    if (ui.track_buttons == 1) break;
    std::uint8_t t = find_menu_title_at_pointer();
    if (t != ui.open_pulldown) {
      // The old pull-down goes first, while open_pulldown still names it, because the new one
      // reuses its save buffer.
      if (ui.pulldown_save != nullptr) {
        set_pulldown_open(ui.open_pulldown, false);
        draw_menu_title(ui.open_pulldown, false);
      }
      ui.open_pulldown = t;
      if (soft) {
        // Height 19 is in the first row: (19 - 1) / 8 - 2 = 0.
        set_pointer_position(ui.track_x, 19);
        ui.track_y = 19;
      }
      draw_menu_title(t, true);
      set_pulldown_open(t, true);
      highlighted = -1;
      ui.pending_command = 0;
    }
    if (ui.open_pulldown == 0xFF) continue;
    const int m = ui.open_pulldown;
    const PulldownMenu& menu = ui.menus[m];
    int column = ui.track_x / 8;
    // The inverse of the layout in draw_menu_item: heights 17 to 24 give row 0, and 25 gives row
    // 1.
    int row = (ui.track_y - 1) / 8 - 2;
    bool on_row =
        menu.start_col - 1 <= column && column <= menu.start_col + menu.widest && row >= 0 && row < menu.item_count;
    if (on_row && row != highlighted) {
      if (!soft) {
        if (highlighted >= 0) draw_menu_item(m, highlighted, false);
        highlighted = -1;
        ui.pending_command = 0;
        if (is_selectable_item(m, row)) {
          highlighted = row;
          draw_menu_item(m, row, true);
          ui.pending_command = static_cast<std::uint8_t>(menu.items[row].command_id);
        }
      } else {
        // The keys step over rows that cannot be chosen, in the direction moved.
        bool up = highlighted > row;
        int found = -1;
        // With nothing highlighted yet, highlighted is -1, so the search runs downwards from the
        // first row.
        if (up) {
          for (int r = row; r >= 0 && found < 0; --r) {
            if (is_selectable_item(m, r)) found = r;
          }
        } else {
          for (int r = row; r < menu.item_count && found < 0; ++r) {
            if (is_selectable_item(m, r)) found = r;
          }
        }
        if (found >= 0) {
          if (highlighted >= 0) draw_menu_item(m, highlighted, false);
          highlighted = found;
          draw_menu_item(m, found, true);
          ui.pending_command = static_cast<std::uint8_t>(menu.items[found].command_id);
        } else {
          // With no row to choose in that direction the old highlight stays, but Enter then gives
          // 0.
          ui.pending_command = 0;
        }
        // Moves the pointer to the row really highlighted, so the next key counts from there: row
        // 2 gives 35, and (35 - 1) / 8 - 2 is 2 again.
        std::int16_t back_y = static_cast<std::int16_t>((highlighted >= 0 ? highlighted : 0) * 8 + 19);
        set_pointer_position(ui.track_x, back_y);
      }
    } else if (!on_row) {
      if (!soft) {
        if (highlighted >= 0) draw_menu_item(m, highlighted, false);
        highlighted = -1;
        ui.pending_command = 0;
      } else {
        std::int16_t px = 0, py = 0;
        get_pointer_state(&px, &py);
        // A step past either end is undone, and highlight and command stay. With 5 items, Down
        // from row 4 reaches y = 59, which is row 5; 59 - 8 = 51 is row 4 again.
        py = static_cast<std::int16_t>(highlighted >= row ? py + 8 : py - 8);
        set_pointer_position(px, py);
      }
    }
  }
  if (ui.open_pulldown != 0xFF && ui.pulldown_save != nullptr) set_pulldown_open(ui.open_pulldown, false);
  hide_menu_bar();
  if (soft) {
    pointer.x_step = old_x_step;
    pointer.y_step = old_y_step;
    // Limits go back before the position, since the old point may lie above the tracking limit of
    // 12.
    set_pointer_limits(old_x_min, old_y_min, pointer.x_max, pointer.y_max);
    set_pointer_position(old_x, old_y);
    key_pushback.drop_plain_keys = old_drop;
    show_pointer();
    // Left set, the request would make is_menu_bar_requested ask for the bar again at once.
    ui.menu_key_request = 0;
  } else {
    // The button that ended the loop must be released first, or the caller could take the same
    // press for a click on the screen below.
    wait_for_no_button();
  }
  if (was_waiting) set_wait_pointer();
  return ui.pending_command;
}

}  // namespace kestovan
