// The players' clocks: whole seconds of the tick count charged to the side to move,
// and the clock of each move number for stepping through the record.
#include <cstdio>

#include "kestovan/frontend/kestovan.h"
#include "platform/graphics.h"
#include "platform/timer.h"

namespace kestovan {

namespace {
std::int32_t clock_second() { return static_cast<std::int32_t>(dos::clock() / 18); }
}  // namespace

go::TimeUsed& Kestovan::clock_of(Colour colour) {
  return colour == go::BLACK ? shared_screen().black_time_used : shared_screen().white_time_used;
}

void Kestovan::tick_clock() {
  screen.current_second = clock_second();
  if (screen.current_second != screen.last_charged_second) update_clock_display();
}

void Kestovan::format_clock_time(std::int32_t s, ClockHms* hms, char* text) {
  hms->hours = static_cast<std::uint8_t>((s / 3600) % 100);
  hms->minutes = static_cast<std::uint8_t>((s % 3600) / 60);
  hms->seconds = static_cast<std::uint8_t>(s % 60);
  std::snprintf(text, 12, "%02u:%02u:%02u", static_cast<unsigned>(hms->hours), static_cast<unsigned>(hms->minutes),
                static_cast<unsigned>(hms->seconds));
}

void Kestovan::update_clock_display() {
  set_panel_font();
  bgi::settextjustify(bgi::CENTER_TEXT, bgi::BOTTOM_TEXT);
  bgi::setcolor(display.text_colour);
  bgi::setfillstyle(bgi::SOLID_FILL, display.background_colour);
  std::int32_t elapsed =
      screen.last_charged_second == CLOCK_NO_CHARGE ? 0 : screen.current_second - screen.last_charged_second;
  if (board().current_move != game().first_game_move) {
    hide_pointer();
    if (display.two_page_display) freeze_display();
    Colour side = colour_to_move();
    go::TimeUsed& used = clock_of(side);
    std::int32_t total = used.hours * 3600L + used.minutes * 60L + used.seconds + elapsed;
    if (total < 0) total = 0;
    char text[12];
    format_clock_time(total, &used, text);
    std::int16_t h = static_cast<std::int16_t>(bgi::textheight("X"));
    std::int16_t middle = static_cast<std::int16_t>((screen.black_column_x + screen.white_column_x) / 2);
    std::int16_t row = screen.clocks_row_y;
    if (side == go::BLACK) {
      bgi::bar(screen.panel_left + 2, row - h, middle, row);
      bgi::outtextxy(screen.black_column_x, row, text);
    } else {
      bgi::bar(middle, row - h, display.max_x - 3, row);
      bgi::outtextxy(screen.white_column_x, row, text);
    }
    if (display.two_page_display) unfreeze_display();
    show_pointer();
  }
  screen.last_charged_second = screen.current_second;
}

void Kestovan::store_clock_in_history() {
  std::int16_t c = board().current_move;
  if (c < 0 || c >= MOVE_HISTORY_SIZE) return;
  screen.move_time_history[c] = clock_of(colour_to_move());
}

// The side that has just moved keeps its clock until its next turn, two entries on:
// noting it at current_move + 1 lets a take-back show it.
void Kestovan::store_other_clock_in_history() {
  std::int16_t c = board().current_move;
  if (c < 0 || c + 1 >= MOVE_HISTORY_SIZE) return;
  screen.move_time_history[c + 1] = clock_of(static_cast<Colour>(3 - colour_to_move()));
}

void Kestovan::restore_clocks_from_history() {
  std::int16_t c = board().current_move;
  Colour side = colour_to_move();
  if (c >= 0 && c < MOVE_HISTORY_SIZE) clock_of(side) = screen.move_time_history[c];
  if (c + 1 >= 0 && c + 1 < MOVE_HISTORY_SIZE) {
    clock_of(static_cast<Colour>(3 - side)) = screen.move_time_history[c + 1];
  }
  // Draw the other side first (the first game move taken as one earlier), then the
  // side to move.
  --game().first_game_move;
  update_clock_display();
  ++game().first_game_move;
  update_clock_display();
}

}  // namespace kestovan
