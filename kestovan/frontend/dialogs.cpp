// Push buttons, the octagonal panel and the message box whose lines and buttons are
// written inside its text.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kestovan/frontend/kestovan.h"
#include "kestovan/frontend/title_screen.h"
#include "platform/console.h"
#include "platform/farheap.h"
#include "platform/graphics.h"
#include "platform/timer.h"

namespace kestovan {

namespace {
// A full line of 59 characters makes a message box (59 + 8) * 8 = 536 pixels wide, unless the row
// of buttons needs more.
constexpr int MAX_LINES = 3;
constexpr int MAX_LINE_CHARS = 59;
constexpr int MAX_BUTTONS = 5;
constexpr int MAX_LABEL_CHARS = 19;
}  // namespace

// Skips the first three characters, then splits the rest into lines and button labels; a text
// shorter than three counts as empty. The result has at least one line, perhaps a blank one, and
// at least one label, so show_message_box can use labels[0] unchecked.
MessageText parse_message_text(const char* text) {
  MessageText m;
  std::size_t n = std::strlen(text);
  const char* s = text + (n >= 3 ? 3 : n);
  std::string line;
  // Lines up to "|" or "[", then the labels; anything past the limits is cut.
  while (*s != '\0' && *s != '[') {
    // Lines past the third are still read, though not stored, so that the scan reaches the first
    // "[".
    if (*s == '|') {
      if (m.lines.size() < MAX_LINES) m.lines.push_back(line);
      line.clear();
    } else if (line.size() < MAX_LINE_CHARS) {
      line += *s;
    }
    ++s;
  }
  if (m.lines.size() < MAX_LINES) m.lines.push_back(line);
  int with_marks = 0;
  // Labels must follow each other directly: any other character after a "]" ends the list. A "!"
  // is a mark only just behind the "[", and a label without "]" runs to the end of the text.
  while (*s == '[' && static_cast<int>(m.labels.size()) < MAX_BUTTONS) {
    ++s;
    std::string label;
    bool is_default = false;
    if (*s == '!') {
      is_default = true;
      ++s;
    }
    while (*s != '\0' && *s != ']') {
      if (label.size() < MAX_LABEL_CHARS) label += *s;
      ++s;
    }
    if (*s == ']') ++s;
    // The first marked label wins; later marks only add to the width.
    if (is_default && m.default_button < 0) m.default_button = static_cast<int>(m.labels.size());
    with_marks += static_cast<int>(label.size()) + (is_default ? 1 : 0);
    m.labels.push_back(label);
  }
  if (m.labels.empty()) {
    // A box always has a button to close it.
    m.labels.push_back("OK");
    with_marks = 2;
  }
  // The width of the button row in 8-pixel characters. For [Yes][!No] it is 3 + 2 + 1 for the mark
  // = 6, then 6 + 5 - 1 = 10.
  m.width_w = with_marks + 5 * (static_cast<int>(m.labels.size()) - 1) - 1;
  return m;
}

// x is the button's centre, y the top of its plain frame. "OK" gives half = (2 + 3) * 4 = 20, so
// the box runs from x - 21 to x + 21; the extra pixel on each side leaves room for the default
// button's second frame.
ScreenBox button_box(const char* label, int x, int y) {
  const int half = (static_cast<int>(std::strlen(label)) + 3) * 4;
  return {x - half - 1, y - 1, x + half + 1, y + 11};
}

// May be called again on a button to show it pressed or released, since the bars repaint its
// inside. Keep is_default the same for one button: a call without it does not erase the second
// frame.
void Kestovan::draw_button(const char* label, std::int16_t x, std::int16_t y, bool is_default, bool pressed) {
  bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
  bgi::settextjustify(bgi::CENTER_TEXT, bgi::CENTER_TEXT);
  bgi::setlinestyle(bgi::SOLID_LINE, 0, bgi::NORM_WIDTH);
  // The outline; the default button's second frame reaches one pixel further out.
  const ScreenBox outer = button_box(label, x, y);
  int l = outer.left + 1, r = outer.right - 1;
  hide_pointer();
  bgi::setcolor(ui.ui_paper);
  // Each line stops one pixel short of the corners, which makes them look rounded.
  bgi::line(l + 1, y, r - 1, y);
  bgi::line(r, y + 1, r, y + 9);
  bgi::line(l, y + 1, l, y + 9);
  bgi::line(l + 1, y + 10, r - 1, y + 10);
  if (is_default) {
    bgi::line(l + 2, y - 1, r - 2, y - 1);
    bgi::line(r + 1, y + 2, r + 1, y + 8);
    bgi::line(l + 2, y + 11, r - 2, y + 11);
    bgi::line(l - 1, y + 2, l - 1, y + 8);
  }
  bgi::setfillstyle(bgi::SOLID_FILL, 0);
  bgi::bar(l + 2, y + 1, r - 2, y + 9);
  bgi::setfillstyle(bgi::SOLID_FILL, pressed ? ui.ui_paper : 0);
  bgi::bar(l + 8, y + 2, r - 8, y + 8);
  bgi::setcolor(pressed ? ui.ui_ink : ui.ui_paper);
  bgi::outtextxy((l + r + 1) / 2, y + 6, label);
  show_pointer();
}

// Saves the screen under the panel in ui.dialog_save before drawing. The caller puts the picture
// back at the same left and top, frees it and sets the pointer to null.
void Kestovan::draw_panel(std::int16_t l, std::int16_t t, std::int16_t r, std::int16_t b) {
  int dx = 8;
  // The corner's height is 8 pixels scaled by the aspect: 256 gives 8, 192 gives 6.
  int dy = static_cast<std::uint8_t>(screen.aspect_x256 / 32);
  bgi::setfillstyle(bgi::SOLID_FILL, 0);
  bgi::setcolor(ui.ui_paper);
  bgi::setlinestyle(bgi::SOLID_LINE, 0, bgi::NORM_WIDTH);
  // There is room for one saved picture, so a panel must be closed before the next is opened.
  farfree(ui.dialog_save);
  ui.dialog_save = farmalloc(bgi::imagesize(l, t, r, b));
  if (ui.dialog_save == nullptr) exit_program(EXIT_OUT_OF_MEMORY);
  hide_pointer();
  bgi::getimage(l, t, r, b, ui.dialog_save);
  hide_pointer();
  // Eight corners, with the first repeated to close the shape.
  int outer[18] = {l + dx, t, r - dx, t, r, t + dy, r, b - dy, r - dx, b, l + dx, b, l, b - dy, l, t + dy, l + dx, t};
  bgi::fillpoly(9, outer);
  int il = l + 4, it = t + dy / 2, ir = r - 4, ib = b - dy / 2, c = 4, cy = dy / 2;
  int inner[18] = {il + c, it,     ir - c, it, ir,      it + cy, ir,      ib - cy, ir - c,
                   ib,     il + c, ib,     il, ib - cy, il,      it + cy, il + c,  it};
  bgi::drawpoly(9, inner);
  show_pointer();
}

// Shows the box, waits for an answer and returns the index of the chosen button, counted from 0.
// The screen, the pointer's steps and the key settings are put back before it returns.
std::uint8_t Kestovan::show_message_box(const char* text, std::uint8_t timed) {
  // Keys typed before the box appeared must not answer it.
  drop_waiting_keys();
  std::uint8_t old_x_step = pointer.x_step, old_y_step = pointer.y_step;
  if (!pointer.has_mouse_driver) {
    pointer.x_step = 16;
    pointer.y_step = 8;
  }
  // Noted before the arrow replaces the wait pointer, so that the end of the method can bring it
  // back.
  bool was_waiting = pointer.wait_pointer_shown != 0;
  set_arrow_pointer();
  MessageText m = parse_message_text(text);
  int longest = 0;
  for (const auto& line : m.lines) longest = std::max(longest, static_cast<int>(line.size()));
  int w = std::max(m.width_w, longest);
  if (shared_screen().sound_enabled) console::write("\a", 1);
  std::int32_t aspect = screen.aspect_x256;
  // Four characters of margin on each side of the wider of text and button row.
  int width = (w + 8) * 8;
  // Heights are scaled by aspect / 256. One line at aspect 256 gives (1 + 6) * 16 = 112 pixels.
  int height = static_cast<int>((static_cast<std::int32_t>(m.lines.size()) + 6) * 16 * aspect / 256);
  auto left = static_cast<std::int16_t>((display.max_x - width) / 2);
  auto top = static_cast<std::int16_t>((display.max_y - height) / 2);
  auto right = static_cast<std::int16_t>((display.max_x + width) / 2);
  auto bottom = static_cast<std::int16_t>((display.max_y + height) / 2);
  draw_panel(left, top, right, bottom);
  bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
  bgi::settextjustify(bgi::CENTER_TEXT, bgi::CENTER_TEXT);
  bgi::setcolor(ui.ui_paper);
  for (std::size_t i = 0; i < m.lines.size(); ++i) {
    bgi::outtextxy(display.max_x / 2, static_cast<int>(top + 16 * aspect / 256 + 9 * (i + 1)), m.lines[i].c_str());
  }
  auto button_top = static_cast<std::int16_t>(bottom - 40 * aspect / 256);
  std::vector<int> centres;
  // Centre of the first button. For [Yes][!No] it is the middle - 40 + 12, so 28 pixels left of
  // the middle; the second then lies 12 + 8 + 40 = 60 further right, at 32. The buttons reach 52
  // pixels to either side.
  int centre = display.max_x / 2 - 4 * m.width_w + 4 * static_cast<int>(m.labels[0].size());
  for (std::size_t i = 0; i < m.labels.size(); ++i) {
    if (i > 0) {
      // Half of each label plus 40 pixels, of which 24 are the two buttons' own margins; 16 stay
      // free between them.
      centre += 4 * static_cast<int>(m.labels[i - 1].size()) + 4 * static_cast<int>(m.labels[i].size()) + 40;
    }
    centres.push_back(centre);
    draw_button(m.labels[i].c_str(), static_cast<std::int16_t>(centre), button_top,
                static_cast<int>(i) == m.default_button, false);
  }
  show_pointer();
  std::uint8_t old_drop = key_pushback.drop_plain_keys;
  if (!pointer.has_mouse_driver) key_pushback.drop_plain_keys = 0;
  int focus = 0;
  bool tab_used = false;
  long started = dos::clock();
  int buttons = static_cast<int>(m.labels.size());
  // Repaints one button in place, at the centre worked out above.
  auto redraw = [&](int i, bool pressed) {
    draw_button(m.labels[static_cast<std::size_t>(i)].c_str(),
                static_cast<std::int16_t>(centres[static_cast<std::size_t>(i)]), button_top, i == m.default_button,
                pressed);
  };
  for (bool done = false; !done;) {
    if (is_key_waiting()) {
      std::uint8_t k = get_key();
      if (k == 9) {
        // Tab releases the old button and presses the next, going round after the last. Focus
        // starts at 0 with no button shown pressed, so the first Tab goes to button 1 if there is
        // one.
        redraw(focus, false);
        focus = (focus + 1) % buttons;
        tab_used = true;
        redraw(focus, true);
      } else if (k == 13) {
        redraw(focus, false);
        // Enter takes the default button until Tab has been used; after that, or without a
        // default, it takes the focus.
        if (!tab_used && m.default_button >= 0) focus = m.default_button;
        redraw(focus, true);
        done = true;
      } else if (k == 0) {
        // A 0 is the first half of an extended key. With a mouse the second half is read and
        // thrown away; with the keyboard pointer the 0 is pushed back, so the pair is whole again
        // when get_pointer_state runs below.
        if (!pointer.has_mouse_driver) {
          push_key(0);
        } else {
          get_key();
        }
      }
    }
    if (done) break;
    std::int16_t px = 0, py = 0;
    std::uint16_t b = get_pointer_state(&px, &py);
    bool in_band = b == 1 && py >= button_top && py <= button_top + 10;
    if (in_band) {
      for (int i = 0; i < buttons; ++i) {
        // The same half width as in button_box. The gap between buttons keeps two of them from
        // matching one click.
        if (std::abs(px - centres[static_cast<std::size_t>(i)]) <
            (static_cast<int>(m.labels[static_cast<std::size_t>(i)].size()) + 3) * 4) {
          focus = i;
          redraw(focus, true);
          done = true;
          break;
        }
      }
    }
    // A timed box also closes on a click in the button rows that hits no button. Both this and the
    // timeout return the focus, not the default button.
    if (!done && timed && (dos::clock() - started >= MESSAGE_TIMEOUT_TICKS || in_band)) done = true;
  }
  // Waits for the release, so that the closing click is not taken as a new one by whatever reads
  // the pointer next.
  wait_for_no_button();
  key_pushback.drop_plain_keys = old_drop;
  hide_pointer();
  if (ui.dialog_save != nullptr) {
    bgi::putimage(left, top, ui.dialog_save, bgi::COPY_PUT);
    farfree(ui.dialog_save);
    // Null tells draw_panel that there is no old picture to free.
    ui.dialog_save = nullptr;
  }
  show_pointer();
  if (!pointer.has_mouse_driver) {
    pointer.x_step = old_x_step;
    pointer.y_step = old_y_step;
    snap_pointer_to_board();
  }
  if (was_waiting) set_wait_pointer();
  return static_cast<std::uint8_t>(focus);
}

namespace {
// A blank or a punctuation mark passes only with INPUT_ANY. INPUT_UPPER_CASE is not looked at
// here; ask_text_line applies it to characters already accepted.
bool filter_accepts(std::uint8_t filter, std::uint8_t k) {
  // Byte 0x7F (Delete) is a control character, not a typed one.
  if (k < 32 || k > 126) return false;
  bool letter = std::isalpha(k) != 0, digit = std::isdigit(k) != 0;
  return (filter & INPUT_ANY) || ((filter & INPUT_LETTERS) && letter) || ((filter & INPUT_DIGITS) && digit) ||
         ((filter & INPUT_ALPHANUMERIC) && (letter || digit));
}
}  // namespace

void Kestovan::draw_input_field() {
  hide_pointer();
  bgi::setfillstyle(bgi::SOLID_FILL, ui.ui_ink);
  bgi::bar(ui.input_field_x - 8, ui.input_field_y, ui.input_field_x + ui.input_maxlen * 8, ui.input_field_y + 8);
  char shown[48];
  std::size_t n = std::strlen(ui.input_text);
  // Underscores mark the free places: 4 characters typed out of 10 leave 6. Text and underscores
  // together fill input_maxlen, at most 39, so they fit in shown.
  std::snprintf(shown, sizeof shown, "%s%s", ui.input_text,
                repeat_char('_', static_cast<std::uint8_t>(n < ui.input_maxlen ? ui.input_maxlen - n : 0)));
  bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
  bgi::settextjustify(bgi::LEFT_TEXT, bgi::CENTER_TEXT);
  bgi::setcolor(ui.ui_paper);
  bgi::outtextxy(ui.input_field_x, ui.input_field_y + 4, shown);
  show_pointer();
}

// XOR drawing means that a second call at the same place takes the cursor off again. The write
// mode must go back to COPY_PUT for the drawing that follows.
void Kestovan::toggle_input_cursor() {
  hide_pointer();
  bgi::setwritemode(bgi::XOR_PUT);
  bgi::setcolor(display.max_colour);
  int x = ui.input_field_x + ui.input_cursor * 8;
  bgi::line(x, ui.input_field_y, x, ui.input_field_y + 8);
  bgi::line(x + 1, ui.input_field_y, x + 1, ui.input_field_y + 8);
  bgi::setwritemode(bgi::COPY_PUT);
  show_pointer();
}

// Edits a copy of buffer and writes it back only on OK or Enter; Cancel leaves buffer as it was.
// The buffer needs room for max_length characters, at most 39, and the closing zero. The filter
// applies to typed keys, not to the text given.
void Kestovan::ask_text_line(const char* prompt, char* buffer, std::uint8_t max_length, std::uint8_t filter) {
  if (max_length > 39) max_length = 39;
  std::uint8_t old_drop = key_pushback.drop_plain_keys;
  if (pointer.has_mouse_driver)
    drop_waiting_keys();
  else
    key_pushback.drop_plain_keys = 0;
  std::size_t given = std::strlen(buffer);
  // The cursor starts behind the given text, cut to max_length, and stays at the end: typing and
  // Backspace are all that move it.
  ui.input_cursor = static_cast<std::uint8_t>(given < max_length ? given : max_length);
  std::memset(ui.input_text, 0, sizeof ui.input_text);
  std::memcpy(ui.input_text, buffer, ui.input_cursor);
  ui.input_maxlen = max_length;
  std::int32_t aspect = screen.aspect_x256;
  int prompt_length = static_cast<int>(std::strlen(prompt));
  // Room for prompt, field and six more characters. A prompt of 7 and a field of 10 give a half
  // width of 23 * 4 = 92 pixels.
  int half_w = (prompt_length + max_length + 6) * 4;
  // The panel always holds its buttons, so that putting it back leaves no trace.
  int widest_button =
      (static_cast<int>(std::max(std::strlen(get_text(TEXT_OK)), std::strlen(get_text(TEXT_CANCEL)))) + 3) * 4;
  half_w = std::max(half_w, 48 + widest_button + 8);
  int half_h = static_cast<int>(48 * aspect / 256);
  int left = display.max_x / 2 - half_w, right = display.max_x / 2 + half_w;
  int top = display.max_y / 2 - half_h, bottom = display.max_y / 2 + half_h;
  ui.input_left = static_cast<std::int16_t>(left);
  ui.input_top = static_cast<std::int16_t>(top);
  draw_panel(ui.input_left, ui.input_top, static_cast<std::int16_t>(right), static_cast<std::int16_t>(bottom));
  bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
  bgi::settextjustify(bgi::LEFT_TEXT, bgi::CENTER_TEXT);
  bgi::setcolor(ui.ui_paper);
  hide_pointer();
  bgi::outtextxy(left + 24, top + (bottom - top) / 3, prompt);
  show_pointer();
  // One blank after the prompt, so that the field's box leaves its last character.
  ui.input_field_x = static_cast<std::int16_t>(left + (prompt_length + 4) * 8);
  ui.input_field_y = static_cast<std::int16_t>(top + (bottom - top) / 3 - 4);
  draw_input_field();
  toggle_input_cursor();
  auto button_top = static_cast<std::int16_t>(top + 2 * (bottom - top) / 3);
  auto ok_x = static_cast<std::int16_t>(display.max_x / 2 - 48);
  auto cancel_x = static_cast<std::int16_t>(display.max_x / 2 + 48);
  draw_button(get_text(TEXT_OK), ok_x, button_top, true, false);
  draw_button(get_text(TEXT_CANCEL), cancel_x, button_top, false, false);
  show_pointer();
  bool ok = false;
  for (bool done = false; !done;) {
    std::int16_t px = 0, py = 0;
    if (get_pointer_state(&px, &py) == 1 && std::abs(py - (button_top + 8)) < 7) {
      // The centres are 96 pixels apart and each button takes 31 to either side, so one click
      // cannot hit both. A click elsewhere leaves the box open.
      if (std::abs(px - ok_x) < 32) {
        draw_button(get_text(TEXT_OK), ok_x, button_top, true, true);
        ok = done = true;
      } else if (std::abs(px - cancel_x) < 32) {
        draw_button(get_text(TEXT_CANCEL), cancel_x, button_top, false, true);
        done = true;
      }
    }
    if (done || !is_key_waiting()) continue;
    std::uint8_t k = get_key();
    if (k == 0) {
      if (!pointer.has_mouse_driver)
        push_key(0);
      else
        get_key();
      continue;
    }
    bool changed = false;
    if (k == 8) {
      if (ui.input_cursor > 0) {
        std::size_t n = std::strlen(ui.input_text);
        // Moves the rest of the text, closing zero included, one place left over the deleted
        // character.
        std::memmove(ui.input_text + ui.input_cursor - 1, ui.input_text + ui.input_cursor, n - ui.input_cursor + 1);
        --ui.input_cursor;
        changed = true;
      }
    } else if (k == 13) {
      draw_button(get_text(TEXT_OK), ok_x, button_top, true, true);
      // Enter means OK here. Esc is refused by the filter like other control characters, so Cancel
      // is reached by the pointer.
      ok = done = true;
    } else if (filter_accepts(filter, k) && ui.input_cursor < ui.input_maxlen) {
      if (filter & INPUT_UPPER_CASE) k = static_cast<std::uint8_t>(std::toupper(k));
      ui.input_text[ui.input_cursor++] = static_cast<char>(k);
      ui.input_text[ui.input_maxlen] = '\0';
      changed = true;
    }
    if (changed) {
      // The cursor comes last, because the field's bar would paint over it.
      draw_input_field();
      toggle_input_cursor();
    }
  }
  if (ok) std::memcpy(buffer, ui.input_text, std::strlen(ui.input_text) + 1);
  wait_for_no_button();
  key_pushback.drop_plain_keys = old_drop;
  hide_pointer();
  if (ui.dialog_save != nullptr) {
    bgi::putimage(ui.input_left, ui.input_top, ui.dialog_save, bgi::COPY_PUT);
    farfree(ui.dialog_save);
    ui.dialog_save = nullptr;
  }
  show_pointer();
}

}  // namespace kestovan
