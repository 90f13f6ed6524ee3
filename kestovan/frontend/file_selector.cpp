// The file selector: a path line, the listed subdirectories and files of the current
// directory with a scroll bar, a box for the parent directory, an 8.3 name field and
// OK and Cancel. It answers a full path, or a text starting with ESC for Cancel.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kestovan/frontend/kestovan.h"
#include "platform/dos_files.h"
#include "platform/dos_find.h"
#include "platform/dos_path.h"
#include "platform/farheap.h"
#include "platform/graphics.h"
#include "platform/timer.h"

namespace kestovan {

namespace {

// The name field as shown: the name, padded to 8 when an extension follows, then the
// extension with its dot.
std::string name_field_text(const char* file_name) {
  // GAME.SAV becomes "GAME    .SAV": with an extension the dot stands at index 8, so a cursor
  // position is also an index into this text. A name without a dot is just cut to 8 and gets no
  // padding.
  std::string s = file_name;
  std::size_t dot = s.find('.');
  if (dot == std::string::npos) return s.substr(0, 8);
  std::string name = s.substr(0, std::min<std::size_t>(dot, 8));
  name.resize(8, ' ');
  return name + s.substr(dot, 4);
}

// Splits a typed name into at most 8 name characters and a dot with at most 3 more;
// any drive or directory is dropped.
void set_name_field(char* file_name, std::string text) {
  std::size_t cut = text.find_last_of(":\\");
  if (cut != std::string::npos) text.erase(0, cut + 1);
  // 8 name characters, the dot and 3 more make 12; the 13 given to snprintf adds the terminator,
  // so file_name must have room for 13.
  if (text.size() > 12) text.resize(12);
  std::size_t dot = text.find('.');
  // With no dot, find answers npos and the minimum falls back to 8. Padding blanks are kept here;
  // answer removes them.
  std::string name = text.substr(0, std::min<std::size_t>(dot, 8));
  std::string ext = dot == std::string::npos ? "" : text.substr(dot, 4);
  std::snprintf(file_name, 13, "%s%s", name.c_str(), ext.c_str());
}

void split_path_line(char* dir, char* mask, const std::string& text) {
  char drive[dos::MAXDRIVE] = {}, d[dos::MAXDIR] = {}, name[dos::MAXFILE] = {}, ext[dos::MAXEXT] = {};
  dos::fnsplit(text.c_str(), drive, d, name, ext);
  std::snprintf(dir, 80, "%s%s", drive, d);
  std::snprintf(mask, 81, "%s%s", name, ext);
}

// Undoes the padding of list rows and of the name field before a name goes into a path.
std::string without_blanks(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c != ' ') out += c;
  }
  return out;
}

// Characters a DOS name cannot hold; the path line also takes the drive colon, the
// backslash and the wildcards.
bool refused_in_field(std::uint8_t k, bool path_line) {
  if (path_line && (k == ':' || k == '\\')) return false;
  if (!path_line && (k == '*' || k == '?')) return true;
  return dos::is_forbidden_char(k);
}

}  // namespace

// With a count of -1 no entry index is in range, so draw_file_list_row draws blank rows until the
// next read_file_list.
void Kestovan::invalidate_file_list() { ui.entry_count = -1; }

// Fills the list in two passes, directories by *.* and then files by the mask, so that the mask
// does not hide directories. Answers 1, or 0 after a disk error has been shown, in which case the
// list may be partly filled.
std::uint8_t Kestovan::read_file_list() {
  for (auto& e : ui.file_list) e = FileListEntry{};
  ui.entry_count = 0;
  normalize_path(ui.file_dir);
  // The flag is set by the handler that init_graphics installs, so it is tested after each step
  // that may reach the disk. The display is unfrozen first, or the message box would be drawn on
  // the hidden page. Clearing the flag lets the next read start afresh.
  auto disk_error = [this] {
    if (!display.critical_error_flag) return false;
    if (display.two_page_display) unfreeze_display();
    show_message_box(get_text(TEXT_DISK_ERROR), 0);
    display.critical_error_flag = 0;
    return true;
  };
  if (disk_error()) return 0;
  auto add = [this](const char* format, const char* found) {
    // Entries beyond the list's capacity are dropped without a message.
    if (ui.entry_count >= FILE_LIST_MAX) return;
    char name[dos::MAXFILE] = {}, ext[dos::MAXEXT] = {};
    // The parent entry is copied whole instead of being split at its dots.
    if (std::strcmp(found, "..") == 0) {
      std::snprintf(name, sizeof name, "..");
    } else {
      char drive[dos::MAXDRIVE] = {}, dir[dos::MAXDIR] = {};
      dos::fnsplit(found, drive, dir, name, ext);
    }
    std::snprintf(ui.file_list[ui.entry_count].text, sizeof ui.file_list[0].text, format, name, ext);
    ++ui.entry_count;
  };
  char pattern[200];
  dos::ffblk block;
  std::snprintf(pattern, sizeof pattern, "%s*.*", ui.file_dir);
  int r = dos::findfirst(pattern, &block, dos::FA_DIREC);
  if (disk_error()) return 0;
  while (r == 0) {
    // A directory search in DOS also returns ordinary files, so the attribute is tested again. It
    // must match exactly, which leaves out hidden or system directories. The current directory is
    // skipped, but the parent stays as a row.
    if (static_cast<std::uint8_t>(block.ff_attrib) == dos::FA_DIREC && std::strcmp(block.ff_name, ".") != 0) {
      add("(%-8s%-4s)", block.ff_name);
    }
    r = dos::findnext(&block);
    if (disk_error()) return 0;
  }
  std::snprintf(pattern, sizeof pattern, "%s%s", ui.file_dir, ui.file_mask);
  r = dos::findfirst(pattern, &block, dos::FA_ARCH);
  if (disk_error()) return 0;
  while (r == 0) {
    // Again an exact match: a file that is also read-only or hidden is not listed.
    if (static_cast<std::uint8_t>(block.ff_attrib) == dos::FA_ARCH) add("%-8s%-4s", block.ff_name);
    r = dos::findnext(&block);
    if (disk_error()) return 0;
  }
  if (ui.entry_count > LIST_ROWS) {
    // The scroll column is 62 pixels high and 496 is 62 * 8, so the thumb shrinks as the list
    // grows: 20 entries give 24 pixels, 31 give 16.
    ui.thumb_height = static_cast<std::uint8_t>(496 / ui.entry_count);
    // At least 1, because take_click reads a step of zero as a list that does not scroll.
    ui.scroll_step = static_cast<std::uint16_t>(std::max(1, (62 - ui.thumb_height) / (ui.entry_count - LIST_ROWS)));
  } else {
    // The list fits, so the thumb fills the column from its first pixel line to its last.
    ui.thumb_height = 61;
    ui.scroll_step = 0;
  }
  if (ui.entry_count > 2) {
    // Sorting by row text puts directories ahead of names that begin with a letter or digit,
    // because '(' comes before both in ASCII.
    std::sort(ui.file_list, ui.file_list + ui.entry_count,
              [](const FileListEntry& a, const FileListEntry& b) { return std::strcmp(a.text, b.text) < 0; });
  }
  return 1;
}

// Draws the fixed parts and the name field; the path line, list title, rows and scroll bar follow
// once a directory has been read. The panel fields must be set already, and positions here must
// agree with the click areas in take_click.
void Kestovan::draw_file_selector_frame(std::int16_t title_text) {
  const int L = ui.panel_left, T = ui.panel_top, R = ui.panel_right, B = ui.panel_bottom;
  const int MX = display.max_x / 2, MY = display.max_y / 2;
  bgi::setfillstyle(bgi::SOLID_FILL, 0);
  bgi::bar(L, T, R, B);
  bgi::setcolor(ui.ui_paper);
  bgi::setlinestyle(bgi::SOLID_LINE, 0, bgi::THICK_WIDTH);
  bgi::rectangle(L + 5, T + 3, R - 5, B - 3);
  // The line style stays in force for later drawing, so it goes back to thin before the divider
  // and the boxes.
  bgi::setlinestyle(bgi::SOLID_LINE, 0, bgi::NORM_WIDTH);
  bgi::line(L + 5, T + 20, R - 5, T + 20);
  draw_button(get_text(TEXT_OK), static_cast<std::int16_t>(MX + 100), static_cast<std::int16_t>(MY + 30), true, false);
  draw_button(get_text(TEXT_CANCEL), static_cast<std::int16_t>(MX + 100), static_cast<std::int16_t>(MY + 45), false,
              false);
  bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
  bgi::settextjustify(bgi::LEFT_TEXT, bgi::TOP_TEXT);
  bgi::setcolor(ui.ui_paper);
  bgi::outtextxy(L + 24, T + 8, get_text(title_text));
  bgi::outtextxy(L + 24, T + 24, get_text(TEXT_DIRECTORY_AND_MASK));
  bgi::outtextxy(MX + 64, T + 48, get_text(TEXT_FILE_NAME));
  // The list box with its title bar, parent box and scroll column.
  bgi::rectangle(L + 24, B - 96, L + 160, B - 16);
  bgi::setfillstyle(bgi::SOLID_FILL, 0);
  bgi::bar(L + 25, B - 95, L + 159, B - 17);
  bgi::rectangle(L + 24, B - 96, L + 160, B - 87);
  bgi::line(L + 33, B - 96, L + 33, B - 87);
  const char parent[2] = {static_cast<char>(0xFE), '\0'};
  bgi::outtextxy(L + 25, B - 95, parent);
  bgi::rectangle(L + 150, B - 96, L + 160, B - 16);
  const char up[2] = {static_cast<char>(0x1E), '\0'}, down[2] = {static_cast<char>(0x1F), '\0'};
  bgi::outtextxy(L + 151, B - 95, up);
  bgi::line(L + 151, B - 24, L + 160, B - 24);
  bgi::outtextxy(L + 151, B - 23, down);
  draw_file_name_field();
}

// Shows 12 cells with underscores for the unused ones: AB.T appears as AB______.T__ and an empty
// name as ________.___. Each cell is 8 pixels wide, which is how toggle_file_field_cursor finds
// its place.
void Kestovan::draw_file_name_field() {
  const int T = ui.panel_top, MX = display.max_x / 2;
  hide_pointer();
  bgi::setfillstyle(bgi::SOLID_FILL, 0);
  bgi::bar(MX + 64, T + 56, MX + 168, T + 64);
  std::string s = ui.file_name;
  std::size_t dot = s.find('.');
  std::string name = s.substr(0, std::min<std::size_t>(dot, 8));
  std::string ext = dot == std::string::npos ? "." : s.substr(dot, 4);
  name.resize(8, '_');
  ext.resize(4, '_');
  bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
  bgi::settextjustify(bgi::LEFT_TEXT, bgi::TOP_TEXT);
  bgi::setcolor(ui.ui_paper);
  bgi::outtextxy(MX + 64, T + 57, (name + ext).c_str());
  show_pointer();
}

void Kestovan::draw_file_path_line() {
  const int L = ui.panel_left, T = ui.panel_top, R = ui.panel_right;
  hide_pointer();
  bgi::setfillstyle(bgi::SOLID_FILL, 0);
  bgi::bar(L + 24, T + 33, R - 24, T + 41);
  // A path longer than the line is cut in this copy alone; file_dir and file_mask keep the rest.
  std::string s = std::string(ui.file_dir) + ui.file_mask;
  if (s.size() < PATH_LINE_CHARS) s.resize(PATH_LINE_CHARS, '_');
  if (s.size() > PATH_LINE_CHARS) s.resize(PATH_LINE_CHARS);
  bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
  bgi::settextjustify(bgi::LEFT_TEXT, bgi::TOP_TEXT);
  bgi::setcolor(ui.ui_paper);
  bgi::outtextxy(L + 24, T + 33, s.c_str());
  show_pointer();
}

void Kestovan::draw_file_list_title() {
  const int L = ui.panel_left, B = ui.panel_bottom;
  hide_pointer();
  bgi::setfillstyle(bgi::CLOSE_DOT_FILL, ui.ui_paper);
  bgi::bar(L + 34, B - 95, L + 149, B - 88);
  int mask_length = static_cast<int>(std::strlen(ui.file_mask));
  // Centres the mask on L + 92 with a blank character on each side: *.SAV has 5 characters, so the
  // cleared plate starts at L + 92 - 28 = L + 64, is 56 pixels wide and has its text at L + 72.
  int x0 = L + 92 - (mask_length + 2) * 4;
  bgi::setfillstyle(bgi::SOLID_FILL, 0);
  bgi::bar(x0, B - 95, x0 + (mask_length + 2) * 8, B - 88);
  bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
  bgi::settextjustify(bgi::LEFT_TEXT, bgi::TOP_TEXT);
  bgi::setcolor(ui.ui_paper);
  bgi::outtextxy(x0 + 8, B - 94, ui.file_mask);
  show_pointer();
}

void Kestovan::draw_file_list_row(std::int16_t entry, std::int16_t row) {
  const int L = ui.panel_left, B = ui.panel_bottom;
  int y = B - 82 + 8 * row;
  hide_pointer();
  bgi::setfillstyle(bgi::SOLID_FILL, 0);
  // The bar reaches y + 8, the first pixel line of the next row, so a row redrawn alone would clip
  // the one below. draw_file_list goes from top to bottom for this to work out.
  bgi::bar(L + 25, y, L + 148, y + 8);
  if (entry >= 0 && entry < ui.entry_count) {
    const char* text = ui.file_list[entry].text;
    bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
    bgi::settextjustify(bgi::LEFT_TEXT, bgi::TOP_TEXT);
    bgi::setcolor(ui.ui_paper);
    // A directory starts one character further left, so that its name lines up with the file names
    // behind the bracket.
    bgi::outtextxy(text[0] == '(' ? L + 31 : L + 39, y, text);
  }
  show_pointer();
}

void Kestovan::draw_file_list(std::int16_t first) {
  for (int k = 0; k < LIST_ROWS; ++k) {
    draw_file_list_row(static_cast<std::int16_t>(first + k), static_cast<std::int16_t>(k));
  }
}

void Kestovan::draw_file_scroll_bar() {
  const int L = ui.panel_left, B = ui.panel_bottom;
  hide_pointer();
  bgi::setfillstyle(bgi::WIDE_DOT_FILL, ui.ui_paper);
  bgi::bar(L + 151, B - 86, L + 159, B - 25);
  // The column ends at B - 25, so offset plus height must not pass 61 or the thumb would run into
  // the down arrow.
  int top = B - 86 + ui.thumb_offset;
  bgi::setfillstyle(bgi::SOLID_FILL, 0);
  bgi::bar(L + 151, top, L + 159, top + ui.thumb_height);
  bgi::setcolor(ui.ui_paper);
  bgi::rectangle(L + 151, top, L + 159, top + ui.thumb_height);
  show_pointer();
}

// Drawing in XOR means a second call at the same place removes the cursor. A change of file_focus
// or field_cursor therefore needs one call before it, with the old values, and one after it, or a
// stray bar stays on the screen.
void Kestovan::toggle_file_field_cursor() {
  int x = 0, y = 0;
  if (ui.file_focus == 1) {
    x = ui.panel_left + 24 + ui.field_cursor * 8;
    y = ui.panel_top + 33;
  } else {
    x = display.max_x / 2 + 64 + ui.field_cursor * 8;
    y = ui.panel_top + 57;
  }
  hide_pointer();
  bgi::setwritemode(bgi::XOR_PUT);
  bgi::setcolor(display.max_colour);
  bgi::line(x, y, x, y + 8);
  bgi::line(x + 1, y, x + 1, y + 8);
  // Back to plain drawing, since later lines would otherwise be XORed as well.
  bgi::setwritemode(bgi::COPY_PUT);
  show_pointer();
}

namespace {

// None keeps the loop in select_file running; the other two end it and decide what answer gives.
enum class SelectorEnd { None, Ok, Cancel };

// One run of the file selector: the panel's place, the list's first row shown and
// how the run ended, shared by its steps.
struct FileSelector {
  Kestovan& k;
  UiToolkitState& ui;
  // Fixed when the selector opens and including its dot; a mask typed later does not change it.
  std::string default_ext;
  void* saved_screen = nullptr;  // what the panel covers
  int left = 0, top = 0, right = 0, bottom = 0, mid_x = 0, mid_y = 0;
  int first = 0;  // the entry on the list's first row
  SelectorEnd end = SelectorEnd::None;

  explicit FileSelector(Kestovan& program) : k(program), ui(program.ui) {}

  std::string path_text() const { return std::string(ui.file_dir) + ui.file_mask; }

  // The directory and mask come from path; the extension it names is the answer's
  // default.
  void take_start_path(char* path) {
    normalize_path(path);
    char drive[dos::MAXDRIVE] = {}, dir[dos::MAXDIR] = {}, name[dos::MAXFILE] = {}, ext[dos::MAXEXT] = {};
    dos::fnsplit(path, drive, dir, name, ext);
    default_ext = ext;
    std::snprintf(ui.file_dir, sizeof ui.file_dir, "%s%s", drive, dir);
    std::snprintf(ui.file_mask, sizeof ui.file_mask, "%s%s", name, ext);
    ui.file_name[0] = '\0';
  }

  // Must come before open_panel, whose drawing reads these fields. On a 640 by 350 screen the
  // middle is 319, 174, so the panel spans 129 to 509 across and 99 to 249 down.
  void lay_out_panel() {
    mid_x = k.display.max_x / 2;
    mid_y = k.display.max_y / 2;
    ui.panel_left = static_cast<std::int16_t>(mid_x - 190);
    ui.panel_right = static_cast<std::int16_t>(mid_x + 190);
    ui.panel_top = static_cast<std::int16_t>(mid_y - 75);
    ui.panel_bottom = static_cast<std::int16_t>(mid_y + 75);
    ui.list_right = static_cast<std::int16_t>(ui.panel_left + 160);
    ui.scroll_top = static_cast<std::int16_t>(ui.panel_bottom - 87);
    left = ui.panel_left;
    top = ui.panel_top;
    right = ui.panel_right;
    bottom = ui.panel_bottom;
  }

  // Keeps the screen under the panel, draws the panel and puts the cursor at the
  // start of the name field.
  void open_panel(std::int16_t title_text) {
    saved_screen = farmalloc(bgi::imagesize(left, top, right, bottom));
    if (saved_screen == nullptr) k.exit_program(EXIT_OUT_OF_MEMORY);
    k.hide_pointer();
    // Read before anything of the panel is drawn and with the pointer hidden, because close_panel
    // puts exactly these pixels back.
    bgi::getimage(left, top, right, bottom, saved_screen);
    if (k.display.two_page_display) k.freeze_display();
    k.draw_file_selector_frame(title_text);
    if (k.display.two_page_display) k.unfreeze_display();
    k.show_pointer();
    ui.entry_count = -1;
    ui.file_focus = 0;
    ui.field_cursor = 0;
    // The first call makes the cursor visible; from here on calls come in pairs.
    k.toggle_file_field_cursor();
  }

  // Lists the directory of the path line from its top; a disk error cancels.
  void reload() {
    if (k.display.two_page_display) k.freeze_display();
    std::uint8_t listed = k.read_file_list();
    if (k.display.two_page_display) k.unfreeze_display();
    // read_file_list has shown its message already, so ending as Cancel is all that is left to do.
    if (!listed) {
      end = SelectorEnd::Cancel;
      return;
    }
    first = 0;
    k.draw_file_path_line();
    k.draw_file_list_title();
  }

  // Draws the rows from first and the scroll bar; a path cursor past a shortened
  // path line moves back to its end.
  void redraw() {
    if (ui.file_focus == 1 && ui.field_cursor > path_text().size()) {
      // Removed at the old position and drawn at the new one, so the position changes while no
      // cursor is on the screen.
      k.toggle_file_field_cursor();
      ui.field_cursor = static_cast<std::uint8_t>(path_text().size());
      k.toggle_file_field_cursor();
    }
    // On the last page the thumb is set flush with the column's end, because the scaled offset
    // from click_scroll_column can be a pixel off.
    if (first == ui.entry_count - LIST_ROWS) ui.thumb_offset = static_cast<std::uint8_t>(61 - ui.thumb_height);
    if (first <= 0) {
      first = 0;
      ui.thumb_offset = 0;
    }
    if (k.display.two_page_display) k.freeze_display();
    k.draw_file_list(static_cast<std::int16_t>(first));
    k.draw_file_scroll_bar();
    if (k.display.two_page_display) k.unfreeze_display();
    // Waiting for the release makes one press count as one step; a held button would otherwise go
    // on scrolling or open directory after directory.
    k.wait_for_no_button();
  }

  void show_directory() {
    reload();
    if (end == SelectorEnd::None) redraw();
  }

  void enter_directory(const std::string& name) {
    std::strncat(ui.file_dir, (name + "\\").c_str(), sizeof ui.file_dir - std::strlen(ui.file_dir) - 1);
    show_directory();
  }

  void set_focus(std::uint8_t focus, std::size_t cursor) {
    k.toggle_file_field_cursor();
    ui.file_focus = focus;
    ui.field_cursor = static_cast<std::uint8_t>(cursor);
    k.toggle_file_field_cursor();
  }

  // One look at the pointer and, when no click was taken, at the keyboard.
  void serve_input() {
    std::int16_t x = 0, y = 0;
    // A press outside the controls falls through to the keyboard, so holding the button there does
    // not block typing.
    if (k.get_pointer_state(&x, &y) == 1 && take_click(x, y)) return;
    if (end != SelectorEnd::None || !k.is_key_waiting()) return;
    take_key(k.get_key());
  }

  // False for a click on none of the panel's controls.
  bool take_click(int x, int y) {
    if (x >= left + 150 && x <= left + 158 && ui.scroll_step != 0 && y > bottom - 97 && y <= bottom - 15) {
      click_scroll_column(y);
    } else if (x > left + 22 && x < left + 34 && y >= bottom - 95 && y <= bottom - 87) {
      enter_directory("..");
    } else if (x > left + 23 && x < right - 24 && y > top + 32 && y < top + 40) {
      // The cursor lands behind the character clicked: 20 pixels into the line gives 20 / 8 + 1 =
      // 3. A click beyond the text goes to its end.
      set_focus(1, std::min<std::size_t>(static_cast<std::size_t>((x - left - 24) / 8 + 1), path_text().size()));
    } else if (x > mid_x + 64 && x < mid_x + 168 && y > top + 56 && y < top + 63) {
      set_focus(0, std::min<std::size_t>(static_cast<std::size_t>((x - mid_x - 64 + 8) / 8),
                                         name_field_text(ui.file_name).size()));
    } else if (x > left + 30 && x < left + 150) {
      // This branch looks at x alone and relies on click_list to ignore heights outside the rows.
      // The path line and parent box overlap these columns, so they have to be tested first.
      click_list(y);
    } else if (std::abs(x - (mid_x + 100)) < 32 && y >= mid_y + 30 && y <= mid_y + 40) {
      k.draw_button(k.get_text(TEXT_OK), static_cast<std::int16_t>(mid_x + 100), static_cast<std::int16_t>(mid_y + 30),
                    true, true);
      end = SelectorEnd::Ok;
    } else if (std::abs(x - (mid_x + 100)) < 32 && y >= mid_y + 45 && y <= mid_y + 55) {
      k.draw_button(k.get_text(TEXT_CANCEL), static_cast<std::int16_t>(mid_x + 100),
                    static_cast<std::int16_t>(mid_y + 45), false, true);
      end = SelectorEnd::Cancel;
    } else {
      return false;
    }
    return true;
  }

  // The arrows scroll by a row, the column above or below the thumb by a page.
  void click_scroll_column(int y) {
    // Greater than zero here: take_click comes this way only with a nonzero scroll_step, which
    // read_file_list sets for lists longer than LIST_ROWS. The division below depends on that.
    int last_first = ui.entry_count - LIST_ROWS;
    if (y >= bottom - 23) {
      if (first < last_first) ++first;
    } else if (y <= bottom - 87) {
      --first;
    } else if (y < bottom - 87 + ui.thumb_offset) {
      first = std::max(0, first - LIST_ROWS);
    } else if (y > bottom - 87 + ui.thumb_offset + ui.thumb_height) {
      first = std::min(last_first, first + LIST_ROWS);
    } else {
      return;  // on the thumb itself
    }
    // The up arrow on the first row gives -1, which must not reach the unsigned offset.
    if (first < 0) first = 0;
    // Scales the row to the free part of the column: with a thumb of 24 and last_first 12, row 3
    // gives 38 * 3 / 12 = 9. Row 12 gives 38, which redraw replaces by 61 - 24 = 37.
    ui.thumb_offset = static_cast<std::uint8_t>(((62 - ui.thumb_height) * first) / last_first);
    redraw();
  }

  // A directory row opens it; a file row fills the name field, and a second click
  // soon after answers it.
  void click_list(int y) {
    // The row number truncates toward zero: the few pixels above the first row
    // count as that row.
    int row = (y - top - 68) / 8;
    // The panel is 150 high, so top + 68 is the same line as the bottom - 82 where
    // draw_file_list_row puts its first row.
    int entry = first + row;
    if (row < 0 || row >= LIST_ROWS || entry >= ui.entry_count) return;
    const char* text = ui.file_list[entry].text;
    if (text[0] == '(') {
      // Drops both brackets and the padding, so "(SUB     .DIR)" opens SUB.DIR.
      enter_directory(without_blanks(std::string(text + 1, std::strlen(text) - 2)));
      return;
    }
    std::snprintf(ui.file_name, sizeof ui.file_name, "%s", text);
    k.toggle_file_field_cursor();
    k.draw_file_name_field();
    // The new name starts with the cursor at its front; a cursor in the path line stays where it
    // is.
    if (ui.file_focus == 0) ui.field_cursor = 0;
    k.toggle_file_field_cursor();
    // Timed from before the release, so a long first press uses up part of the double-click time.
    long noted = dos::clock();
    // Without this wait the first press, still held, would be taken for the second click.
    k.wait_for_no_button();
    while (dos::clock() - noted < DOUBLE_CLICK_TICKS) {
      std::int16_t px = 0, py = 0;
      // The position is not looked at: a second press anywhere on the screen accepts the file.
      if (k.get_pointer_state(&px, &py) == 1) {
        end = SelectorEnd::Ok;
        break;
      }
    }
  }

  void take_key(std::uint8_t key) {
    // Zero is the first half of a two-part key such as an arrow. This path returns before the
    // cursor is taken off, so it leaves the cursor showing.
    if (key == 0) {
      // The pointer reads the whole key; with the mouse it is dropped.
      if (!k.pointer.has_mouse_driver)
        k.push_key(0);
      else
        k.get_key();
      return;
    }
    // Takes the cursor off for all branches below; the last line draws it again with whatever
    // focus and position they have set. That is why they change both without further calls.
    k.toggle_file_field_cursor();
    key = static_cast<std::uint8_t>(std::toupper(key));
    const bool on_path = ui.file_focus == 1;
    // Starting at 0x21 refuses the blank, so blanks in file_name are padding and answer can drop
    // them.
    if (key >= 0x21 && key <= 0x7E && !refused_in_field(key, on_path)) {
      if (on_path)
        type_into_path_line(static_cast<char>(key));
      else
        type_into_name_field(static_cast<char>(key));
    } else if (key == 13) {
      if (on_path) {
        // The focus moves first, so that redraw leaves the path cursor alone: its two calls expect
        // a visible cursor, and here it is off.
        ui.file_focus = 0;
        ui.field_cursor = 0;
        show_directory();
      } else {
        end = SelectorEnd::Ok;
      }
    } else if (key == 8) {
      if (on_path && ui.field_cursor >= 1)
        erase_in_path_line();
      else if (!on_path && ui.field_cursor >= 1)
        erase_in_name_field();
    } else if (key == 9) {
      ui.file_focus = on_path ? 0 : 1;
      // Uses the focus from before the switch: the cursor goes to the end of the field being
      // entered.
      ui.field_cursor = static_cast<std::uint8_t>(on_path ? name_field_text(ui.file_name).size() : path_text().size());
    } else if (key == 27) {
      end = SelectorEnd::Cancel;
    }
    k.toggle_file_field_cursor();
  }

  void type_into_path_line(char c) {
    std::string s = path_text();
    // A path longer than the line is never cut by typing into it.
    if (ui.field_cursor <= PATH_LINE_CHARS && s.size() < PATH_LINE_CHARS) {
      s.insert(std::min<std::size_t>(ui.field_cursor, s.size()), 1, c);
      split_path_line(ui.file_dir, ui.file_mask, s);
      ++ui.field_cursor;
      k.draw_file_path_line();
    }
  }

  // A dot typed in the name part jumps to the extension; the eighth name character
  // brings the dot itself.
  void type_into_name_field(char c) {
    // Works on the padded text, so that the cursor, which counts screen cells, is a valid index.
    std::string s = name_field_text(ui.file_name);
    if (c == '.' && ui.field_cursor < 8 && s.find('.') == std::string::npos) {
      // GAME with the cursor at 4 is padded to 8, the dot goes in at index 8, and the cursor ends
      // at 9, the first extension cell.
      s.resize(8, ' ');
      ui.field_cursor = 8;
    }
    if (ui.field_cursor < 12) {
      s.insert(std::min<std::size_t>(ui.field_cursor, s.size()), 1, c);
      set_name_field(ui.file_name, s);
      ++ui.field_cursor;
      // Typing the last letter of LONGNAME leaves the cursor at 8; the dot is added and the cursor
      // steps over it to 9.
      if (ui.field_cursor == 8 && std::strchr(ui.file_name, '.') == nullptr) {
        std::strncat(ui.file_name, ".", sizeof ui.file_name - std::strlen(ui.file_name) - 1);
        ui.field_cursor = 9;
      }
      k.draw_file_name_field();
    }
  }

  // Needs a cursor of at least 1, which take_key checks; from 0 the index would wrap round.
  void erase_in_path_line() {
    std::string s = path_text();
    if (ui.field_cursor <= s.size()) s.erase(ui.field_cursor - 1, 1);
    split_path_line(ui.file_dir, ui.file_mask, s);
    --ui.field_cursor;
    k.draw_file_path_line();
  }

  // Backspace just after the dot takes the dot and the last name character.
  void erase_in_name_field() {
    std::string s = name_field_text(ui.file_name);
    if (ui.field_cursor == 9 && s.size() > 8 && s[8] == '.') {
      // "LONGNAME." becomes LONGNAM with the cursor at 7. Taking the dot alone would leave 8
      // characters, and the next one typed would have no cell in the name.
      s.erase(7, 2);
      ui.field_cursor = 7;
    } else if (ui.field_cursor <= s.size()) {
      s.erase(ui.field_cursor - 1, 1);
      --ui.field_cursor;
    }
    set_name_field(ui.file_name, s);
    k.draw_file_name_field();
  }

  // The chosen path, with the default extension where the name has none; the
  // default extension alone for OK with no name; ESC before it for Cancel.
  std::string answer() const {
    // A caller can tell Cancel by the first character, because a DOS path cannot begin with ESC.
    if (end != SelectorEnd::Ok) return "\x1B" + default_ext;
    std::string chosen = without_blanks(std::string(ui.file_dir) + ui.file_name);
    char drive[dos::MAXDRIVE] = {}, dir[dos::MAXDIR] = {}, name[dos::MAXFILE] = {}, ext[dos::MAXEXT] = {};
    dos::fnsplit(chosen.c_str(), drive, dir, name, ext);
    if (name[0] == '\0') return default_ext;
    // An extension of just a dot counts as none, which matters because type_into_name_field adds
    // that dot by itself: LONGNAME. with default .SAV answers LONGNAME.SAV.
    return std::string(drive) + dir + name + ((ext[0] != '\0' && ext[1] != '\0') ? ext : default_ext.c_str());
  }

  void close_panel() {
    k.invalidate_file_list();
    k.hide_pointer();
    // Needs the block from open_panel and frees it afterwards, so each run closes its panel once.
    bgi::putimage(left, top, saved_screen, bgi::COPY_PUT);
    farfree(saved_screen);
    k.show_pointer();
    bgi::setlinestyle(bgi::SOLID_LINE, 0, bgi::NORM_WIDTH);
  }
};

}  // namespace

std::string Kestovan::select_file(std::int16_t title_text, char* path) {
  if (!pointer.has_mouse_driver) {
    // 8 pixels is the size of one character cell, the grid on which the fields and list rows are
    // laid out.
    pointer.x_step = 8;
    pointer.y_step = 8;
  }
  // Keys typed before the panel appeared must not end up in the name field.
  drop_waiting_keys();
  ui.file_dir[0] = '\0';
  // Without a mouse this is cleared for the length of the run, so that typed characters can reach
  // the fields; it is set again before returning.
  if (!pointer.has_mouse_driver) key_pushback.drop_plain_keys = 0;
  FileSelector selector(*this);
  selector.take_start_path(path);
  selector.lay_out_panel();
  selector.open_panel(title_text);
  // If this first listing fails, the run has ended as Cancel before the loop starts, and the panel
  // is still closed in the normal way.
  selector.show_directory();
  while (selector.end == SelectorEnd::None) selector.serve_input();
  std::string result = selector.answer();
  selector.close_panel();
  key_pushback.drop_plain_keys = 1;
  return result;
}

}  // namespace kestovan
