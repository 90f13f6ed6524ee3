/*
 * Loads the opening book, brings up the graphics and plays games turn after turn until the person
 * quits. A turn charges the elapsed time, redraws clock and pieces, rebuilds the piece lists and
 * hands over to the person or the computer; both sides' moves go through one shared host to the
 * panel and the move list. The field behind search_value() also steers the loops: New game and
 * Quit put their codes there, a computer without a move leaves VALUE_NO_MOVE, and 0 means play
 * goes on. Commands that replace or rewind the position must therefore clear it, and must bring
 * the record, move number and list position into line with the board.
 */
#include "draughts/interface/game_control.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "draughts/interface/dialogs.h"
#include "draughts/interface/graphics_setup.h"
#include "draughts/interface/record_files.h"
#include "draughts/interface/screen.h"
#include "draughts/interface/setup_editor.h"
#include "platform/dos_drives.h"
#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "platform/runtime.h"
#include "platform/timer.h"

namespace draughts {

namespace {

// The clocks and the search take their time from here, so their readings can be subtracted from
// one another.
int32_t now_seconds() { return static_cast<int32_t>(dos::time()); }

// Writes side's move at the move list's position (a white move after its number),
// which then moves on: to black's column, or down a line after black, scrolling
// the list on its last line.
void write_in_move_list(Program& p, int16_t side, int16_t move_number, const CapturePath& capture,
                        int16_t capture_length, SimpleMove m) {
  GameSettings& g = p.game;
  if (side == WHITE) {
    char text[16];
    std::snprintf(text, sizeof text, "%3d", move_number);
    draw_text_box(MOVE_NUMBER_X, g.move_list_y, PANEL_TEXT_COLOUR, PANEL_TEXT_BACKGROUND, text, 3);
  }
  // A capture_length of 0 marks a simple move; capture is then ignored, and otherwise m is.
  if (capture_length > 0)
    show_capture(capture, capture_length, PANEL_TEXT_COLOUR, PANEL_TEXT_BACKGROUND, g.move_list_x, g.move_list_y);
  else
    show_simple_move(m, PANEL_TEXT_COLOUR, PANEL_TEXT_BACKGROUND, g.move_list_x, g.move_list_y);
  if (side == WHITE) {
    g.move_list_x = MOVE_LIST_BLACK_X;
  } else {
    g.move_list_x = MOVE_LIST_WHITE_X;
    if (g.move_list_y < MOVE_LIST_LAST_Y)
      g.move_list_y = static_cast<int16_t>(g.move_list_y + MOVE_LIST_LINE);
    else
      scroll_move_list(p);
  }
}

// What the computer's turn and the search show and read, placed on the panel, and
// the move list that both players' moves are written in.
class UiTurnHost : public TurnHost {
 public:
  explicit UiTurnHost(Program& p) : p_(p) {}
  int32_t read_time() override { return now_seconds(); }
  // The draughts:: prefix is needed: the member hides the free function of the same name, and an
  // unprefixed call would recurse without end. The same goes for sound_beep below.
  bool poll_space_key() override { return draughts::poll_space_key(); }
  void draw_clock(int32_t white, int32_t black) override { draughts::draw_clock(p_, white, black); }
  void show_iteration(const char* label) override { panel_text(PANEL_ITERATION_Y, label, 3); }
  void show_value(const char* text) override { panel_text(PANEL_VALUE_Y, text, 5); }
  void show_current_move(SimpleMove m) override { panel_move(PANEL_CURRENT_MOVE_Y, m); }
  void show_current_capture(const CapturePath& path, int16_t jumps) override {
    panel_capture(PANEL_CURRENT_MOVE_Y, path, jumps);
  }
  void show_best_move(SimpleMove m) override { panel_move(PANEL_BEST_MOVE_Y, m); }
  void show_best_capture(const CapturePath& path, int16_t jumps) override {
    panel_capture(PANEL_BEST_MOVE_Y, path, jumps);
  }
  void sound_beep() override { draughts::sound_beep(); }
  void list_move(int16_t side, int16_t move_number, const CapturePath& capture, int16_t capture_length,
                 SimpleMove m) override {
    write_in_move_list(p_, side, move_number, capture, capture_length, m);
  }

 private:
  static void panel_text(int16_t y, const char* text, int16_t width) {
    draw_text_box(PANEL_INFO_X, y, PANEL_TEXT_COLOUR, PANEL_TEXT_BACKGROUND, text, width);
  }
  static void panel_move(int16_t y, SimpleMove m) {
    show_simple_move(m, PANEL_TEXT_COLOUR, PANEL_TEXT_BACKGROUND, PANEL_INFO_X, y);
  }
  static void panel_capture(int16_t y, const CapturePath& path, int16_t jumps) {
    show_capture(path, jumps, PANEL_TEXT_COLOUR, PANEL_TEXT_BACKGROUND, PANEL_INFO_X, y);
  }
  // Borrowed: the Program itself holds this host in ui_host, so it must stay at the same address
  // while the host exists.
  Program& p_;
};

// The host is made on first use and then kept, so people's and computer's moves share one
// instance.
TurnHost& turn_host(Program& p) {
  if (!p.ui_host) p.ui_host = std::make_unique<UiTurnHost>(p);
  return *p.ui_host;
}

bool is_human(const Program& p, int16_t side) {
  return side == WHITE ? p.game.white_is_human != 0 : p.game.black_is_human != 0;
}

// The sides are each other's negatives. The number rises when the turn comes back to white: white
// 1, black 1, white 2.
void change_side(Program& p, int16_t& side) {
  side = static_cast<int16_t>(-side);
  if (side == WHITE) ++p.game.move_number;
}

// Resets the writing position without erasing anything, so callers redraw the screen first.
void restart_move_list(Program& p) {
  p.game.move_list_x = MOVE_LIST_WHITE_X;
  p.game.move_list_y = MOVE_LIST_FIRST_Y;
}

// Must agree with the first line, last line and line height that write_in_move_list uses, or a
// redrawn list would scroll at a different move from a live one.
constexpr int16_t MOVE_LIST_LINES = 10;  // at y = 92 to 182

// The move list written afresh from the game record, as the moves would have
// written it one by one from an empty list: the number before each white move, a
// line down after each black move, and only the last lines when it has scrolled.
// The next move goes where the last one left off.
void redraw_move_list(Program& p) {
  const GameRecord& r = p.record;
  struct Place {
    // The line is counted from the first recorded move, before any scrolling.
    int16_t line, x, number;
  };
  std::vector<Place> places;
  int black_moves = 0;
  // The sign of moved_code tells the side: positive for white, negative for black.
  for (int i = 0; i <= r.record_last; ++i) black_moves += r.game_record[static_cast<size_t>(i)].moved_code < 0;
  // The game's number belongs to the move still to come, and each black move raised it by one.
  // After 32-28, 19-23, 28*19 it is 2 with one black move, so the list starts at 1. Counting back
  // also works when the record's oldest entries have been dropped.
  int16_t number = static_cast<int16_t>(p.game.move_number - black_moves);
  // The walk starts in white's column even if black moved first, as after a set-up with black to
  // move; a live list does the same.
  int16_t line = 0, x = MOVE_LIST_WHITE_X;
  for (int i = 0; i <= r.record_last; ++i) {
    places.push_back({line, x, number});
    if (r.game_record[static_cast<size_t>(i)].moved_code > 0) {
      x = MOVE_LIST_BLACK_X;
    } else {
      x = MOVE_LIST_WHITE_X;
      ++line;
      ++number;
    }
  }
  // After the walk, line is where the next move goes, and it must be visible too. With 19 moves it
  // is 9 and nothing is cut; with 20 it is 10, so first_line is 1 and the next move lands on the
  // bottom line, 92 + 10 * 9 = 182.
  const int16_t first_line = static_cast<int16_t>(std::max(0, line - (MOVE_LIST_LINES - 1)));
  auto y_of = [&](int16_t l) { return static_cast<int16_t>(MOVE_LIST_FIRST_Y + MOVE_LIST_LINE * (l - first_line)); };

  // The pointer is taken off the screen while the list is painted; each path from here must reach
  // show_mouse below.
  hide_mouse();
  bgi::setfillstyle(bgi::EMPTY_FILL, 0);
  // The whole area is cleared because the list may have become shorter, after a take-back or a
  // load.
  bgi::bar(MOVE_NUMBER_X, MOVE_LIST_FIRST_Y, 630, 192);
  const int16_t colour = 15;
  for (int i = 0; i <= r.record_last; ++i) {
    const Place& at = places[static_cast<size_t>(i)];
    if (at.line < first_line) continue;
    const RecordEntry& e = r.game_record[static_cast<size_t>(i)];
    const int16_t y = y_of(at.line);
    if (e.moved_code > 0) {
      char text[16];
      std::snprintf(text, sizeof text, "%3d", at.number);
      draw_text_box(MOVE_NUMBER_X, y, colour, 0, text, 3);
    }
    if (e.jump_count != 0) {
      // The entry supplies the capture's start and final square, so a path of one jump between
      // them is shown, however many pieces were taken.
      CapturePath path{};
      path.start = e.move.start;
      path.landing[0] = e.move.final;
      show_capture(path, 1, colour, 0, at.x, y);
    } else {
      show_simple_move(record_simple_move(e), colour, 0, at.x, y);
    }
  }
  show_mouse();
  p.game.move_list_x = x;
  p.game.move_list_y = y_of(line);
}

// Uses p.human_moves as working space, so a LegalMoves taken from it earlier no longer holds;
// enter_human_move fills the list again.
bool has_legal_move(Program& p, int16_t side) {
  MoveList& list = p.human_moves;
  const MoveCounts& c = generate_moves(p.engine.position, side, list);
  return c.capture_count + c.man_step_count + c.king_move_count > 0;
}

// '1' takes back one move and passes the turn to the other side; '2' takes back two and leaves the
// turn where it is. With too few entries nothing changes, search_value() included. play_turn
// rebuilds the piece lists before the next move.
void take_back(Program& p, int16_t& side, char how) {
  GameRecord& r = p.record;
  GameSettings& g = p.game;
  ClockState& c = p.clock();
  if (how == '2' && r.record_last > 0) {
    // Newest first: an entry can be undone only on the board its own move left behind.
    undo_record_entry(p.engine.position, r.game_record[static_cast<size_t>(r.record_last)]);
    undo_record_entry(p.engine.position, r.game_record[static_cast<size_t>(r.record_last - 1)]);
    r.record_last = static_cast<int16_t>(r.record_last - 2);
    // Two successive moves contain exactly one by black, so the number drops by one whichever side
    // is to move.
    --g.move_number;
    // The computer gets back its saved clock, while a person's time stays spent. If the computer
    // has both sides, white's clock is the one restored.
    if (g.white_is_human == 0)
      c.white_seconds_used = g.saved_computer_clock;
    else if (g.black_is_human == 0)
      c.black_seconds_used = g.saved_computer_clock;
  } else if (how == '1' && r.record_last >= 0) {
    undo_record_entry(p.engine.position, r.game_record[static_cast<size_t>(r.record_last)]);
    --r.record_last;
    // White to move means the move undone was black's, which had raised the number: after 32-28,
    // 19-23 it goes from 2 back to 1.
    if (side == WHITE) --g.move_number;
    side = static_cast<int16_t>(-side);
  } else {
    return;
  }
  // A leftover VALUE_NO_MOVE would make enter_human_move treat the side as having no moves.
  p.search_value() = 0;
  redraw_move_list(p);
}

// The two parts are taken separately, and one out of range leaves its setting alone: "m50.600"
// sets 50 moves and 600 seconds, "m40.200" changes just the moves, "m0.900" just the seconds.
void set_time_control(Program& p, const char* buffer) {
  long moves = 0;
  if (std::sscanf(buffer + 1, "%ld", &moves) == 1 && moves > 0) p.game.time_control_moves = static_cast<int32_t>(moves);
  const void* dot = std::memchr(buffer, '.', 11);
  long seconds = 0;
  if (dot != nullptr && std::sscanf(static_cast<const char*>(dot) + 1, "%ld", &seconds) == 1 && seconds >= 300)
    p.game.time_control_seconds = static_cast<int32_t>(seconds);
}

}  // namespace

// The result points into list and copies no moves, so it holds only until list is refilled or
// destroyed.
LegalMoves legal_moves_of(const MoveList& list) {
  LegalMoves m;
  m.capture_length = list.counts.capture_length;
  m.captures = list.captures.data();
  m.man_moves = list.man_steps.data();
  m.king_moves = list.king_moves.data();
  m.capture_count = list.counts.capture_count;
  m.man_count = list.counts.man_step_count;
  m.king_count = list.counts.king_move_count;
  return m;
}

int find_named_move(const LegalMoves& moves, const char* input) {
  int v = 0, w = 0;
  if (std::sscanf(input, "%d", &v) != 1) return -1;
  const bool captures = moves.capture_length != 0;
  // The separator must suit the kind of move. When a capture is due, "32-23" is not read as a
  // pair, and the 32 goes on alone to the single-square rules.
  const bool pair = std::sscanf(input, captures ? "%d*%d" : "%d-%d", &v, &w) == 2;
  const int count = captures ? moves.capture_count : moves.man_count + moves.king_count;
  auto from_of = [&](int i) -> int {
    if (captures) return cell_to_square(moves.captures[i].start);
    // Simple moves share one numbering, men first: with 9 man moves, index 10 is king_moves[1].
    // play_legal_move splits the index the same way.
    return cell_to_square(i < moves.man_count ? moves.man_moves[i].from : moves.king_moves[i - moves.man_count].from);
  };
  auto to_of = [&](int i) -> int {
    if (captures) return cell_to_square(moves.captures[i].landing[moves.capture_length - 1]);
    return cell_to_square(i < moves.man_count ? moves.man_moves[i].to : moves.king_moves[i - moves.man_count].to);
  };
  // Two squares name the move by both ends, in either order: for captures the last
  // such in the list, for simple moves the first.
  if (pair) {
    int found = -1;
    for (int i = 0; i < count; ++i) {
      if ((from_of(i) == v && to_of(i) == w) || (from_of(i) == w && to_of(i) == v)) {
        found = i;
        if (!captures) break;
      }
    }
    // A pair that matches nothing ends here, so a wrong second square is not quietly dropped.
    return found;
  }
  // A lone square is tried as a start, then as an end, and counts when exactly one move fits. With
  // captures 38 to 38 and 38 to 49, "38" fits two starts but one end, and names the first capture.
  for (const bool by_start : {true, false}) {
    int found = -1, matches = 0;
    for (int i = 0; i < count; ++i) {
      if ((by_start ? from_of(i) : to_of(i)) == v) {
        found = i;
        ++matches;
      }
    }
    if (matches == 1) return found;
  }
  return -1;
}

bool enter_human_move(Program& p, int16_t side) {
  MoveList& list = p.human_moves;
  // play_human_turn has already put the side without a move on turn; the empty counts bring up the
  // box.
  if (p.search_value() == VALUE_NO_MOVE)
    list.counts = MoveCounts{};
  else
    generate_moves(p.engine.position, side, list);
  const LegalMoves moves = legal_moves_of(list);
  if (moves.capture_count + moves.man_count + moves.king_count == 0) show_game_over_box(p);
  // The loop runs even when the game is over: no typed move can match then, but commands such as
  // New game or a take-back still get through.
  for (;;) {
    read_user_command(p, moves);
    const char* buffer = p.input.command_buffer.data();
    int index = -1;
    // A leading digit means a move. Other input stays in the buffer for carry_out_command.
    if (buffer[0] < '0' || buffer[0] > '9') {
      if (buffer[0] != 'u' || moves.capture_count != 1) return false;
      index = 0;  // the set-up command with one capture pending plays it
    } else {
      index = find_named_move(moves, buffer);
      if (index < 0) continue;
    }
    play_legal_move(p, side, moves, index);
    return true;
  }
}

void play_legal_move(Program& p, int16_t side, const LegalMoves& moves, int index) {
  CapturePath capture{};
  SimpleMove m{};
  // The move itself does not say whether a king makes it; the part of the numbering it came from
  // does.
  int16_t is_king = 0;
  if (moves.capture_length != 0) {
    capture = moves.captures[index];
  } else if (index < moves.man_count) {
    m = moves.man_moves[index];
  } else {
    m = moves.king_moves[index - moves.man_count];
    is_king = 1;
  }
  play_recorded_move(p.engine.position, p.record, p.game, turn_host(p), side, capture, moves.capture_length, m,
                     is_king);
}

void play_human_turn(Program& p, int16_t& side) {
  // After the computer found no move, the side without one is asked once more, so
  // that the GAME OVER box is shown for it; the pass's move-number rise is undone.
  if (p.search_value() == VALUE_NO_MOVE && has_legal_move(p, side)) {
    // If the side on turn already lacks a move, has_legal_move is false and it stays. When a
    // computer playing black is stuck at move 2, the turn arrives here as white at move 3 and goes
    // back to black at move 2.
    side = static_cast<int16_t>(-side);
    if (side == BLACK) --p.game.move_number;
  }
  if (enter_human_move(p, side)) {
    change_side(p, side);
    return;
  }
  carry_out_command(p, side);
}

void carry_out_command(Program& p, int16_t& side) {
  char* buffer = p.input.command_buffer.data();
  GameSettings& g = p.game;
  ClockState& c = p.clock();
  switch (buffer[0]) {
    case 'q':
      // Both codes are at or above CODE_NEW_GAME, which ends the turn loop in run_games.
      p.search_value() = CODE_QUIT;
      break;
    case 'n':
      p.search_value() = CODE_NEW_GAME;
      break;
    case 'w':
      p.engine.lose_mode = static_cast<int16_t>(p.engine.lose_mode == 0);
      break;
    case 'z':
      g.beep_enabled = static_cast<int16_t>(g.beep_enabled == 0);
      break;
    case 'm':
      set_time_control(p, buffer);
      break;
    case 'x': {
      const int16_t language = language_for_letter(buffer[1]);
      // An unknown letter gives a negative index and keeps the current language.
      if (language >= 0) g.current_language = language;
      draw_info_panel_labels(p);
      refresh_menu_texts(p);
      break;
    }
    case 'c':
      // "chc" gives white to a person and black to the computer; a letter other than h means the
      // computer.
      g.white_is_human = static_cast<int16_t>(buffer[1] == 'h');
      g.black_is_human = static_cast<int16_t>(buffer[2] == 'h');
      break;
    case 'b':
      g.board_flipped = static_cast<int16_t>(g.board_flipped == 0);
      break;
    case 'u':
      // The clocks start again before the editor redraws the screen, which shows them.
      c.white_seconds_used = c.black_seconds_used = 0;
      // The editor can change the side to move as well as the board.
      edit_position(p, p.board(), side);
      restart_move_list(p);
      g.move_number = 1;
      p.record.record_last = -1;
      p.search_value() = 0;
      // Taken after the editor closes, so that time spent setting up is not charged to a player.
      c.turn_start_time = now_seconds();
      break;
    case 't':
      take_back(p, side, buffer[1]);
      break;
    case 'h':
      show_info_screen(p);
      redraw_move_list(p);  // the screen was drawn afresh
      break;
    case 's':
      save_game(p, buffer + 1);
      break;
    case 'l':
      load_game(p, buffer + 1);
      redraw_game_screen(p);
      redraw_move_list(p);
      // The code left by the game before must not carry over into the loaded one.
      p.search_value() = 0;
      c.turn_start_time = now_seconds();
      break;
    case 'p':
      print_game_record(p);
      break;
    default:
      break;
  }
}

void play_computer_turn(Program& p, int16_t& side) {
  draughts::play_computer_turn(p.engine, p.opening_book, p.record, p.game, side, turn_host(p));
}

void start_new_game(Program& p) {
  // The clocks start again before the redraw, which shows both.
  p.clock().white_seconds_used = p.clock().black_seconds_used = 0;
  redraw_game_screen(p);
  p.engine.position.direction_steps = {6, 5, -5, -6};
  restart_move_list(p);
  set_up_initial_position(p.board(), p.side_to_move);
  p.game.move_number = 1;
  p.record.record_last = -1;
  p.search_value() = 0;
  // Read last, so that drawing the screen costs neither player time.
  p.clock().turn_start_time = now_seconds();
}

void play_turn(Program& p) {
  ClockState& c = p.clock();
  // The time since the last reading belongs to running_clock_side, since side_to_move may have
  // changed already. If black was running from second 100 and it is now 107, black is charged 7
  // before the clock passes to the side on turn.
  c.time_now = now_seconds();
  (c.running_clock_side == BLACK ? c.black_seconds_used : c.white_seconds_used) += c.time_now - c.turn_start_time;
  c.turn_start_time = c.time_now;
  c.running_clock_side = p.side_to_move;
  draw_clock(p, c.white_seconds_used, c.black_seconds_used);
  draw_pieces(p, p.board());
  // Set-up, take-back and load change the board between turns, so the lists are derived from it
  // again before moves are generated.
  rebuild_piece_lists(p.engine.position);
  if (is_human(p, p.side_to_move))
    play_human_turn(p, p.side_to_move);
  else
    play_computer_turn(p, p.side_to_move);
}

void run_games(Program& p) {
  for (;;) {
    start_new_game(p);
    // Search results share this field, so a value below CODE_NEW_GAME means the game goes on.
    do play_turn(p);
    while (p.search_value() < CODE_NEW_GAME);
    if (p.search_value() != CODE_NEW_GAME) return;
  }
}

bool load_opening_book(Program& p) {
  dos::Stream* f = dos::fopen(OPENING_BOOK_FILE, "rb");
  if (f == nullptr) return false;
  // The table's bytes; a shorter file leaves the rest of the book empty.
  std::vector<uint8_t> bytes(BOOK_FILE_BYTES);
  const size_t size = dos::fread(bytes.data(), 1, bytes.size(), f);
  // Asked before closing, because the stream cannot be used afterwards; the close still happens
  // after a failed read, so the file is not left open.
  const bool failed = dos::ferror(f) != 0;
  const bool closed = dos::fclose(f) == 0;
  if (failed || !closed) return false;
  read_opening_book(bytes.data(), size, p.opening_book);
  return true;
}

void install_disk_error_handler(Program& p) {
  // The handler keeps a reference to p, so it has to be removed before p goes away, as
  // draughts_main does on its normal return. Once critical_error_seen is set, further errors are
  // answered without another box.
  dos::harderr([&p](const dos::CriticalError&) {
    if (p.game.critical_error_seen == 0) show_disk_error_box(p);
    p.game.critical_error_seen = 1;
    return dos::CriticalReply{};
  });
}

int draughts_main(Program& p) {
  // Comes first so that a missing book ends the program before the error handler or the graphics
  // are set up.
  if (!load_opening_book(p)) return 1;
  p.game.current_language = language_for_country(dos::country_code());
  install_disk_error_handler(p);
  start_graphics(p);
  // Every way out (Quit, Ctrl-Break, a closed window) leaves text mode behind.
  platform::register_exit_routine([&p] { stop_graphics(p); });
  run_games(p);
  stop_graphics(p);
  dos::harderr(nullptr);
  return 0;
}

}  // namespace draughts
