// The menu file and the item states of the menu bar.
#include <cstdio>
#include <cstring>

#include "kestovan/frontend/data_files.h"
#include "kestovan/frontend/kestovan.h"

namespace kestovan {

namespace {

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

std::uint8_t Kestovan::read_menu_file(const char* stem) {
  for (auto& m : ui.menus) m = PulldownMenu{};
  ui.menu_count = 0;
  char name[32];
  std::snprintf(name, sizeof name, "%s.MNU", stem);
  dos::Stream* f = dos::fopen(name, "rb");
  if (f == nullptr) return MENU_LOAD_FAILED;
  bool ok = true;
  std::int16_t link = read_link(f, &ok);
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
    if (menus_left < 0) menus_left = record[21];
    if (menus_left == 0) break;
    // More menus than the bar holds are not read.
    if (ui.menu_count >= MAX_MENUS) break;
    PulldownMenu& menu = ui.menus[ui.menu_count];
    copy_record_text(menu.title, record);
    int items = record[22];
    if (items > MAX_MENU_ITEMS) {
      dos::fclose(f);
      return MENU_LOAD_FAILED;
    }
    menu.item_count = static_cast<std::uint8_t>(items);
    int title_length = static_cast<int>(std::strlen(menu.title));
    menu.start_col = static_cast<std::int16_t>(column);
    menu.end_col = static_cast<std::int16_t>(column + title_length);
    column += title_length + 2;
    for (int i = 0; i < items; ++i) {
      if (dos::fread(record, 1, MENU_RECORD_SIZE, f) != MENU_RECORD_SIZE) {
        dos::fclose(f);
        return MENU_LOAD_FAILED;
      }
      PulldownItem& item = menu.items[i];
      copy_record_text(item.text, record);
      auto length = static_cast<std::uint8_t>(std::strlen(item.text));
      if (length > menu.widest) menu.widest = length;
      item.flags = record[21];
      item.command_id = static_cast<std::uint16_t>(record[22] | (record[23] << 8));
    }
    ++ui.menu_count;
    --menus_left;
  }
  dos::fclose(f);
  return 0;
}

std::uint8_t Kestovan::load_menus(const char* stem) {
  if (ui.menus_loaded) return MENU_ALREADY_LOADED;
  if (read_menu_file(stem) != 0) return MENU_LOAD_FAILED;
  ui.menus_loaded = 1;
  ui.key_title_x = static_cast<std::int16_t>((ui.menus[0].start_col + ui.menus[0].end_col) * 4);
  ui.key_menu = 0;
  return 0;
}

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

void Kestovan::set_menu_item_check(std::uint8_t id, std::uint8_t mode) {
  int m = 0, i = 0;
  if (!ui.menus_loaded || !find_menu_item(id, &m, &i)) return;
  std::uint8_t& flags = ui.menus[m].items[i].flags;
  if (mode == MENU_CHECK) flags = MENU_ITEM_CHECKED;
  else if (mode == MENU_UNCHECK) flags = 0;
  else if (mode == MENU_TOGGLE_CHECK) flags ^= MENU_ITEM_CHECKED;
}

void Kestovan::enable_menu_item(std::uint8_t id) {
  int m = 0, i = 0;
  if (ui.menus_loaded && find_menu_item(id, &m, &i)) ui.menus[m].items[i].flags = 0;
}

void Kestovan::disable_menu_item(std::uint8_t id) {
  int m = 0, i = 0;
  if (ui.menus_loaded && find_menu_item(id, &m, &i)) {
    ui.menus[m].items[i].flags = MENU_ITEM_DISABLED;
  }
}

std::uint8_t Kestovan::is_menu_bar_requested(std::int16_t y) {
  if (y == POINTER_READ_Y) {
    std::int16_t x = 0;
    get_pointer_state(&x, &y);
  }
  if (!pointer.has_mouse_driver && ui.menu_key_request) y = 1;
  return y < MENU_BAR_ZONE ? ui.menu_bar_enabled : 0;
}

std::uint8_t Kestovan::track_menu_bar(std::int16_t y) {
  if (!ui.menus_loaded) return MENU_NOT_LOADED;
  if (is_menu_bar_requested(y) != 1) return 0;
  // The bar itself is not drawn yet: a request is answered with no command.
  ui.menu_key_request = 0;
  return 0;
}

}  // namespace kestovan
