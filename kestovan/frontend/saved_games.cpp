// Saved games: a readable text file with the players, the settings, the set-up stones
// and the moves. The time columns of a move line hold, for each of its moves, that
// player's clock after the move (not the clock of the side to move when it was
// played): read back, they restore both clocks of every position of the record.
// A game is written to a temporary file that replaces the old one only when every byte
// went out; a file is read and checked whole, on a scratch board, before anything of it
// is applied.
//
// Numbers a file may hold, and anything else refuses it: board size 9, 13 or 19;
// level 0 to 100; handicap 0 to 9; opponent -32768 to 32767 (its low 8 bits are
// kept); points on the board; clock times 00:00:00 to 99:59:59, two digits a field
// (the clocks' own range: 100 hours wrap to 00:00:00); record entries up to 399.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kestovan/frontend/kestovan.h"
#include "platform/dos_files.h"
#include "platform/dos_path.h"

namespace kestovan {

namespace {

constexpr int LINE_LIMIT = 59;
constexpr const char* TEMPORARY_NAME = "KESTOVAN.$$$";
// The clock history holds, for each move number, the clock of the player to move: a
// player's clock after move n is the entry of that player's next turn, n + 2. Stored
// there, the saved times bring back both clocks of every position of the record.
constexpr int CLOCK_AFTER_MOVE = 2;

struct SavedMove {
  Point point = 0;
  std::uint8_t colour = 0;
  bool has_time = false;
  ClockHms time{};
};

// A saved game as read, before anything is applied.
struct SavedGame {
  std::uint8_t black_kind = KIND_HUMAN;
  std::uint8_t white_kind = KIND_HUMAN;
  std::int16_t board_size = 0;
  std::int16_t level = 0;
  std::int16_t handicap = 0;
  std::uint8_t show_thinking = 0;
  std::uint8_t opponent = 0;
  bool has_setup = false;
  std::vector<SavedMove> setup;
  std::vector<SavedMove> moves;
};

std::string trimmed(const std::string& s) {
  std::size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  std::size_t b = s.find_last_not_of(' ');
  return s.substr(a, b - a + 1);
}

std::vector<std::string> split_tabs(const std::string& line) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    std::size_t tab = line.find('\t', start);
    out.push_back(trimmed(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start)));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  return out;
}

bool parse_number(const std::string& text, long low, long high, long* value) {
  std::string t = trimmed(text);
  if (t.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(t.c_str(), &end, 10);
  if (*end != '\0' || v < low || v > high) return false;
  *value = v;
  return true;
}

// " D4": the column letter (no "I") and the line counted from the bottom.
bool parse_point(const std::string& text, int size, int stride, Point* point) {
  std::string t = trimmed(text);
  if (t.size() < 2 || t[0] < 'A' || t[0] > 'Z' || t[0] == 'I') return false;
  int column = t[0] - 64;
  if (column > 9) --column;
  long line = 0;
  if (!parse_number(t.substr(1), 1, size, &line) || column > size) return false;
  int row = size + 1 - static_cast<int>(line);
  *point = static_cast<Point>(column + stride * row);
  return true;
}

// " 00:01:05", or "--:--:--" for none.
bool parse_time(const std::string& text, SavedMove* move) {
  std::string t = trimmed(text);
  if (t == "--:--:--") return true;
  int h = 0, m = 0, s = 0;
  char tail = 0;
  if (std::sscanf(t.c_str(), "%2d:%2d:%2d%c", &h, &m, &s, &tail) != 3) return false;
  if (h < 0 || h > 99 || m < 0 || m > 59 || s < 0 || s > 59) return false;
  move->has_time = true;
  move->time = ClockHms{static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(m), static_cast<std::uint8_t>(s)};
  return true;
}

std::string value_after_equals(const std::string& line, bool* ok) {
  std::size_t eq = line.find('=');
  if (eq == std::string::npos) {
    *ok = false;
    return "";
  }
  return line.substr(eq + 1);
}

// Reads the next line without its line end; false at the end of the file or for a
// line longer than any the writer makes.
bool read_line(dos::Stream* f, std::string* line, bool* too_long) {
  char buffer[256];
  if (dos::fgets(buffer, sizeof buffer, f) == nullptr) return false;
  std::string s = buffer;
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  if (static_cast<int>(s.size()) > LINE_LIMIT) *too_long = true;
  *line = s;
  return true;
}

// Plays the game on a board of its own: set-up stones on the board and not twice,
// every string with a liberty, each move of the right colour and legal.
bool replays_on_scratch_board(const SavedGame& g) {
  auto scratch = std::make_unique<go::GoEngine>();
  go::GoEngine& e = *scratch;
  e.board_state.board_size = g.board_size;
  e.game_state.handicap = 0;
  e.reset_board_for_size(0);
  go::BoardState& b = e.board_state;
  for (const SavedMove& s : g.setup) {
    if (b.board[s.point] != go::EMPTY) return false;
    b.board[s.point] = s.colour;
  }
  e.rebuild_strings_from_board();
  for (const SavedMove& s : g.setup) {
    if (e.count_string_liberties(e.game_state.string_head[s.point]) == 0) return false;
  }
  if (!g.has_setup) {
    for (const HandicapPoint& hp : handicap_points(g.board_size, g.handicap)) {
      e.put_stone(go::BLACK, e.point_at(hp.x, hp.y));
    }
  }
  b.ko_point = 0;
  int first = g.has_setup ? static_cast<int>(g.setup.size()) + 1 : g.handicap + 1;
  for (std::size_t i = 0; i < g.moves.size(); ++i) {
    int d = static_cast<int>(i);
    bool odd = d % 2 != 0;
    bool black = g.handicap == 0 ? !odd : odd;
    const SavedMove& m = g.moves[i];
    if (m.colour != (black ? go::BLACK : go::WHITE)) return false;
    if (first + d > MOVE_RECORD_LAST) return false;
    if (m.point == 0) {
      b.ko_point = 0;
      continue;
    }
    if (e.check_move(m.colour, m.point) != go::MOVE_LEGAL) return false;
    e.put_stone(m.colour, m.point);
    b.ko_point = e.evaluation_state.last_ko_point;
  }
  return true;
}

bool parse_saved_game(dos::Stream* f, int stride_of_size(int), SavedGame* g) {
  std::string line;
  bool too_long = false;
  for (int i = 0; i < 2; ++i) {
    if (!read_line(f, &line, &too_long)) return false;
  }
  // The players: the computer is recognised by its name.
  if (!read_line(f, &line, &too_long)) return false;
  std::size_t q1 = line.find('"');
  std::size_t q2 = q1 == std::string::npos ? q1 : line.find('"', q1 + 1);
  std::size_t q3 = q2 == std::string::npos ? q2 : line.find('"', q2 + 2);
  std::size_t q4 = q3 == std::string::npos ? q3 : line.find('"', q3 + 1);
  if (q4 == std::string::npos) return false;
  std::string black = line.substr(q1 + 1, std::min<std::size_t>(q2 - q1 - 1, 11));
  std::string white = line.substr(q3 + 1, std::min<std::size_t>(q4 - q3 - 1, 11));
  if (black == "COMPUTER") {
    g->black_kind = KIND_COMPUTER;
  } else if (white == "COMPUTER") {
    g->white_kind = KIND_COMPUTER;
  }
  bool ok = true;
  long v = 0;
  if (!read_line(f, &line, &too_long)) return false;
  std::string size_text = value_after_equals(line, &ok);
  std::size_t x = size_text.find('x');
  if (!ok || !parse_number(size_text.substr(0, x), 9, 19, &v) || (v != 9 && v != 13 && v != 19)) return false;
  g->board_size = static_cast<std::int16_t>(v);
  if (!read_line(f, &line, &too_long) || !parse_number(value_after_equals(line, &ok), 0, 100, &v) || !ok) return false;
  g->level = static_cast<std::int16_t>(v);
  if (!read_line(f, &line, &too_long) || !parse_number(value_after_equals(line, &ok), 0, 9, &v) || !ok) return false;
  g->handicap = static_cast<std::int16_t>(v);
  if (!read_line(f, &line, &too_long)) return false;
  g->show_thinking = trimmed(value_after_equals(line, &ok)) == "ON" ? 1 : 0;
  if (!ok || !read_line(f, &line, &too_long) || !parse_number(value_after_equals(line, &ok), -32768, 32767, &v) ||
      !ok) {
    return false;
  }
  g->opponent = static_cast<std::uint8_t>(v & 0xFF);
  const int size = g->board_size, stride = stride_of_size(size);
  if (!read_line(f, &line, &too_long)) return false;
  if (line.rfind("Black stones", 0) == 0) {
    g->has_setup = true;
    for (std::uint8_t colour : {go::BLACK, go::WHITE}) {
      if (colour == go::WHITE && !read_line(f, &line, &too_long)) return false;  // the white heading
      for (;;) {
        if (!read_line(f, &line, &too_long)) return false;
        if (trimmed(line).empty()) break;
        SavedMove s;
        s.colour = colour;
        if (!parse_point(line, size, stride, &s.point)) return false;
        g->setup.push_back(s);
      }
    }
  } else if (!trimmed(line).empty()) {
    return false;
  }
  // The set-up editor records who moves first in the handicap: 0 or 1 with a set-up,
  // and 1 never without one.
  if (g->has_setup ? g->handicap > 1 : g->handicap == 1) return false;
  if (!read_line(f, &line, &too_long)) return false;  // the table header
  bool first_line = true;
  while (read_line(f, &line, &too_long)) {
    if (trimmed(line).empty()) continue;
    std::vector<std::string> fields = split_tabs(line);
    std::string black_move, white_move, black_time, white_time = "--:--:--";
    if (fields.size() == 2) {
      black_move = fields[0];
      white_move = "--";
      black_time = fields[1];
    } else if (fields.size() == 4) {
      black_move = fields[0];
      white_move = fields[1];
      black_time = fields[2];
      white_time = fields[3];
    } else {
      return false;
    }
    SavedMove b, w;
    b.colour = go::BLACK;
    w.colour = go::WHITE;
    bool has_black = black_move != "--", has_white = white_move != "--";
    // Only the first line may lack its black move, only the last its white one.
    if (!has_black && !first_line) return false;
    first_line = false;
    if (has_black && black_move != "PASS" && !parse_point(black_move, size, stride, &b.point)) return false;
    if (has_white && white_move != "PASS" && !parse_point(white_move, size, stride, &w.point)) return false;
    if (!parse_time(black_time, &b) || !parse_time(white_time, &w)) return false;
    if (!g->moves.empty() && g->moves.back().colour == go::BLACK) return false;  // a black-only line was not last
    if (has_black) g->moves.push_back(b);
    if (has_white) g->moves.push_back(w);
    if (!has_black && !has_white) return false;
  }
  if (too_long) return false;
  return replays_on_scratch_board(*g);
}

int stride_for(int size) { return size + 1; }

// Sets up the game read, as the load command does once the file has passed: the
// players, the settings, the record with its clock times, and the position at its
// last move.
void apply_saved_game(Kestovan& k, const SavedGame& g) {
  // The players.
  k.game().computer_both_sides = 0;
  if (g.black_kind == KIND_COMPUTER) {
    k.game().computer_colour = 1;
    k.game().human_colour = 2;
    k.board().two_humans = 0;
  } else if (g.white_kind == KIND_COMPUTER) {
    k.game().computer_colour = 2;
    k.game().human_colour = 1;
    k.board().two_humans = 0;
  } else {
    k.game().computer_colour = -1;
    k.game().human_colour = 1;
    k.board().two_humans = 1;
  }
  k.game().black_player_kind = g.black_kind;
  k.game().white_player_kind = g.white_kind;
  if (g.board_size != k.board().board_size) {
    k.board().board_size = g.board_size;
    k.reset_board_for_size(0);
  }
  k.game().play_level = g.level;
  k.set_search_budget();
  k.game().handicap = g.handicap;
  k.shared_options().show_thinking = g.show_thinking;
  k.options.opponent_strength = g.opponent;
  k.shared_screen().move_list_shown_count = -1;
  k.draw_game_screen();
  if (!g.has_setup) k.place_handicap_stones();
  go::BoardState& b = k.board();
  int e = 1;
  for (const SavedMove& s : g.setup) {
    b.move_point[e] = s.point;
    b.move_colour[e] = s.colour;
    ++e;
  }
  k.game().first_game_move = static_cast<std::int16_t>(g.has_setup ? e : g.handicap + 1);
  e = k.game().first_game_move;
  for (const SavedMove& m : g.moves) {
    b.move_point[e] = m.point;
    b.move_colour[e] = m.colour;
    if (m.has_time && e + CLOCK_AFTER_MOVE < MOVE_HISTORY_SIZE)
      k.screen.move_time_history[e + CLOCK_AFTER_MOVE] = m.time;
    ++e;
  }
  b.last_move() = static_cast<std::int16_t>(e - 1);
  k.go_to_move(static_cast<std::int16_t>(e - k.game().first_game_move));
  if (k.display.two_page_display) k.freeze_display();
  k.redraw_changed_points();
  if (k.display.two_page_display) k.unfreeze_display();
  k.draw_move_list();
  k.follow_side_to_move();
}

}  // namespace

void Kestovan::save_game_file() {
  for (;;) {
    char drive[dos::MAXDRIVE] = {}, dir[dos::MAXDIR] = {}, name[dos::MAXFILE] = {}, ext[dos::MAXEXT] = {};
    dos::fnsplit(record.game_file_path, drive, dir, name, ext);
    std::snprintf(record.game_file_path, sizeof record.game_file_path, "%s%s*.%d", drive, dir, board().board_size);
    const std::string chosen = select_file(TEXT_SAVE_GAME_TITLE, record.game_file_path);
    if (chosen[0] == '\x1B' || chosen[0] == '.') return;
    std::snprintf(record.game_file_path, sizeof record.game_file_path, "%s", chosen.c_str());
    const char* path = record.game_file_path;
    if (dos::access(path, 0) == 0) {
      std::uint8_t answer = show_message_box(get_text(TEXT_FILE_EXISTS), 0);
      if (answer == 0) continue;
      if (answer != 1) return;
    }
    dos::fnsplit(path, drive, dir, name, ext);
    char temporary[96];
    std::snprintf(temporary, sizeof temporary, "%s%s%s", drive, dir, TEMPORARY_NAME);
    display.critical_error_flag = 0;
    // A name that creating the file itself would refuse gets no scratch file either.
    dos::Stream* f = dos::can_create(path) == 0 ? dos::fopen(temporary, "wt") : nullptr;
    if (f == nullptr) {
      display.critical_error_flag = 0;
      char message[200];
      std::snprintf(message, sizeof message, "%s%s%s", get_text(TEXT_CANNOT_OPEN_FILE), shorten_path(path).c_str(),
                    get_text(TEXT_OTHER_FILE_BUTTONS));
      if (show_message_box(message, 0) == 0) continue;
      return;
    }
    bool ok = true;
    auto put = [&](const char* format, auto... args) {
      if (dos::fprintf(f, format, args...) < 0) ok = false;
    };
    const go::BoardState& b = board();
    char black[12], white[12];
    if (b.two_humans) {
      std::snprintf(black, sizeof black, "%s", screen.player1_name);
      std::snprintf(white, sizeof white, "%s", screen.player2_name);
    } else if (game().computer_both_sides) {
      std::snprintf(black, sizeof black, "%s", get_text(TEXT_COMPUTER_NAME));
      std::snprintf(white, sizeof white, "%s", get_text(TEXT_COMPUTER_NAME));
    } else {
      bool computer_black = game().computer_colour == go::BLACK;
      std::snprintf(black, sizeof black, "%s", computer_black ? get_text(TEXT_COMPUTER_NAME) : screen.player1_name);
      std::snprintf(white, sizeof white, "%s", computer_black ? screen.player1_name : get_text(TEXT_COMPUTER_NAME));
    }
    put("The Velmarine Kestovan\n");
    put("Saved game for:\n");
    put("BLACK: \"%s\" vs WHITE: \"%s\"\n", black, white);
    put("Boardsize=%dx%d\n", b.board_size, b.board_size);
    put("Level of play=%d\n", game().play_level);
    put("Handicap=%d\n", game().handicap);
    put("Show thinking=%s\n", shared_options().show_thinking ? "ON" : "OFF");
    put("Opponent=%d\n", options.opponent_strength);
    const int first = game().first_game_move;
    auto point_text = [&](int entry) -> std::string {
      Point p = b.move_point[entry];
      if (p == 0) return "PASS";
      int column = p % b.stride, row = p / b.stride;
      char text[12];
      std::snprintf(text, sizeof text, "%c%d", go::column_letter(column), b.board_size - row + 1);
      return text;
    };
    if (first != game().handicap + 1 || (game().handicap == 1 && first == 2)) {
      for (std::uint8_t colour : {go::BLACK, go::WHITE}) {
        put(colour == go::BLACK ? "Black stones in edit mode:\n" : "\nWhite stones in edit mode:\n");
        for (int i = 1; i < first; ++i) {
          if (b.move_colour[i] == colour) put(" %s\n", point_text(i).c_str());
        }
      }
    }
    put("\n");
    ++board().current_move;
    store_clock_in_history();
    --board().current_move;
    put("BLACK\tWHITE\tHRS:MN:SEC\tHRS:MN:SEC\n");
    // The time of a move is its player's clock after it, the history entry of the
    // same player's next turn; past the table's end the player's present clock.
    auto time_text = [&](int entry) -> std::string {
      const int after = entry + CLOCK_AFTER_MOVE;
      const ClockHms& t = after < MOVE_HISTORY_SIZE ? screen.move_time_history[after]
                                                    : clock_of(static_cast<Colour>(b.move_colour[entry]));
      char text[12];
      std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hours, t.minutes, t.seconds);
      return text;
    };
    int i = first;
    const int last = b.last_move();
    // Only entries the game holds: a white first entry exists only up to last_move.
    if (i <= last && b.move_colour[i] == go::WHITE) {
      put(" --\t %s\t --:--:--\t %s\n", point_text(i).c_str(), time_text(i).c_str());
      ++i;
    }
    while (i < last) {
      put(" %s\t %s\t %s\t %s\n", point_text(i).c_str(), point_text(i + 1).c_str(), time_text(i).c_str(),
          time_text(i + 1).c_str());
      i += 2;
    }
    if (i == last) put(" %s\t --\t %s\t --:--:--\n", point_text(i).c_str(), time_text(i).c_str());
    if (dos::ferror(f)) ok = false;
    if (dos::fclose(f) != 0) ok = false;
    if (ok && !display.critical_error_flag && dos::replace(temporary, path) != 0) ok = false;
    if (!ok || display.critical_error_flag) {
      dos::unlink(temporary);
      display.critical_error_flag = 0;
      show_message_box(get_text(TEXT_DISK_ERROR), 0);
      return;
    }
    show_message_box(get_text(TEXT_GAME_SAVED), 1);
    return;
  }
}

void Kestovan::load_game_file() {
  for (;;) {
    char drive[dos::MAXDRIVE] = {}, dir[dos::MAXDIR] = {}, name[dos::MAXFILE] = {}, ext[dos::MAXEXT] = {};
    dos::fnsplit(record.game_file_path, drive, dir, name, ext);
    std::snprintf(record.game_file_path, sizeof record.game_file_path, "%s%s*.%d", drive, dir, board().board_size);
    const std::string chosen = select_file(TEXT_LOAD_GAME_TITLE, record.game_file_path);
    auto back_to_remembered = [this] {
      draw_game_screen();
      place_handicap_stones();
    };
    if (chosen[0] == '\x1B' || chosen[0] == '.') {
      back_to_remembered();
      return;
    }
    std::snprintf(record.game_file_path, sizeof record.game_file_path, "%s", chosen.c_str());
    const char* path = record.game_file_path;
    display.critical_error_flag = 0;
    dos::Stream* f = dos::fopen(path, "rt");
    SavedGame g;
    bool good = false;
    if (f != nullptr) {
      good = parse_saved_game(f, stride_for, &g) && !display.critical_error_flag;
      dos::fclose(f);
    }
    display.critical_error_flag = 0;
    if (!good) {
      // Nothing was applied: the board is the one of the remembered size.
      reset_board_for_size(0);
      back_to_remembered();
      char message[200];
      if (f == nullptr) {
        std::snprintf(message, sizeof message, "%s%s%s", get_text(TEXT_CANNOT_OPEN_FILE), shorten_path(path).c_str(),
                      get_text(TEXT_OTHER_FILE_BUTTONS));
      } else {
        std::snprintf(message, sizeof message, "%s|(%s)%s", get_text(TEXT_NOT_A_SAVED_GAME), shorten_path(path).c_str(),
                      get_text(TEXT_OTHER_FILE_BUTTONS));
      }
      if (show_message_box(message, 0) == 0) continue;
      return;
    }
    apply_saved_game(*this, g);
    show_pointer();
    show_message_box(get_text(TEXT_GAME_LOADED), 1);
    return;
  }
}

}  // namespace kestovan
