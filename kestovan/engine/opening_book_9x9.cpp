// The 9x9 opening book: positions of up to 16 stones, each with the engine's answer,
// looked up in the eight orientations of the board.
#include <cstddef>
#include <cstring>

#include "kestovan/engine/go_engine.h"

namespace go {

namespace {

// A book line: its stones in play order as colour letter (B own, W opponent), column
// and row in corner coordinates; then the answer point.
struct BookLine {
  // Three characters a stone with no separator, so "B77W37" is two stones. Each coordinate is one
  // digit.
  const char* stones;
  std::uint8_t answer_x, answer_y;
};

// Lines are tried from top to bottom. The order of stones inside a line has no effect on a match,
// since the stones are compared point by point.
constexpr BookLine BOOK_LINES[] = {
    {"", 7, 7},
    {"W33", 7, 7},
    {"W34", 7, 6},
    {"W35", 6, 3},
    {"W45", 6, 3},
    {"W44", 7, 6},
    {"W55", 7, 7},
    {"B77W37", 3, 3},
    {"B77W47", 3, 3},
    {"B77W57", 3, 6},
    {"B77W67", 7, 6},
    {"B77W36", 3, 3},
    {"B77W46", 3, 3},
    {"B77W56", 3, 3},
    {"B77W66", 7, 6},
    {"B77W35", 3, 7},
    {"B77W45", 4, 7},
    {"B77W55", 7, 4},
    {"B77W34", 7, 4},
    {"B77W44", 7, 4},
    {"B77W33", 7, 3},
    {"W33B77W37", 6, 3},
    {"W33B77W47", 6, 3},
    {"W33B77W57", 6, 3},
    {"W33B77W36", 6, 3},
    {"W33B77W46", 7, 4},
    {"W33B77W56", 7, 4},
    {"W33B77W35", 7, 4},
    {"W33B77W45", 7, 4},
    {"W34B76W37", 6, 3},
    {"W34B76W47", 6, 3},
    {"W34B76W36", 7, 3},
    {"W34B76W46", 6, 3},
    {"W34B76W64", 4, 7},
    {"W34B76W74", 3, 6},
    {"W34B76W63", 4, 7},
    {"W34B76W73", 3, 7},
    {"W34B76W53", 5, 7},
    {"W35B63W65", 6, 7},
    {"W45B63W43", 7, 5},
    {"W45B63W65", 3, 7},
    {"W45B63W33", 7, 6},
    {"W45B63W37", 7, 5},
    {"W45B63W47", 7, 5},
    {"W45B63W67", 7, 5},
    {"W45B63W77", 7, 5},
    {"W45B63W76", 4, 7},
    {"W45B63W66", 4, 7},
    {"W44B76W37", 6, 3},
    {"W44B76W47", 6, 3},
    {"W44B76W36", 6, 3},
    {"W44B76W46", 6, 3},
    {"W44B76W64", 4, 7},
    {"W44B76W74", 4, 6},
    {"W44B76W63", 4, 7},
    {"W44B76W73", 4, 6},
    {"W44B76W57", 6, 3},
    {"W44B76W56", 6, 3},
    {"W55B77W57", 7, 4},
    {"W55B77W47", 7, 4},
    {"W55B77W37", 3, 3},
    {"W55B77W36", 3, 3},
    {"W55B77W35", 7, 4},
    {"W55B77W34", 4, 7},
    {"W55B77W33", 4, 7},
    {"W55B77W66", 3, 3},
    {"B77W34B74W47", 5, 3},
    {"W34B76W63B47W26", 8, 4},
    {"W34B76W63B47W27", 8, 3},
    {"W34B76W63B47W83", 2, 6},
    {"W34B76W63B47W36", 3, 7},
    {"W34B76W63B47W74", 2, 6},
    {"B77W34B74W47B53W32", 4, 2},
    {"B77W34B74W47B53W42", 5, 2},
    {"B77W34B74W47B53W68", 3, 2},
    {"B77W34B74W47B53W43", 5, 2},
    {"B77W34B74W47B53W32B42W43", 4, 4},
    {"B77W34B74W47B53W32B42W43B44W33", 4, 5},
    {"B77W34B74W47B53W32B42W43B44W33B45W35", 4, 6},
    {"B77W34B74W47B53W32B42W43B44W33B45W35B46W36", 5, 7},
    {"B77W34B74W47B53W32B42W43B44W33B45W35B46W36B57W48", 5, 8},
};

// "W33B77W37" has nine characters and so gives 3; the empty line gives 0.
int line_stone_count(const BookLine& line) { return static_cast<int>(std::strlen(line.stones) / 3); }

}  // namespace

// Maps one stone into the orientation being probed and appends it to the scratch position.
// book_count and book_orientation must be set beforehand.
void GoEngine::add_book_stone(int x, int y, Colour colour) {
  auto& t = pattern_tables;
  // Counting up before storing puts the stones at indices 1 to book_count and keeps index 0 for
  // the answer point.
  ++t.book_count;
  const std::size_t k = static_cast<std::size_t>(t.book_count);
  t.book_points[k] = opening_scores.corner_symmetry_table[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)]
                                                         [static_cast<std::size_t>(t.book_orientation)];
  t.book_colours[k] = colour;
}

void GoEngine::add_book_black_stone(int x, int y) { add_book_stone(x, y, BLACK); }
void GoEngine::add_book_white_stone(int x, int y) { add_book_stone(x, y, WHITE); }

// Compares the n scratch stones with the board and, if all stand, rewards the answer in slot 0,
// which must be filled before the call. With n = 0 the loop is skipped and the position matches.
std::int16_t GoEngine::match_book_position(int n) {
  const auto& t = pattern_tables;
  for (std::size_t k = 1; k <= static_cast<std::size_t>(n); ++k) {
    if (board_state.board[t.book_points[k]] != t.book_colours[k]) return 0;
  }
  opening_scores.opening_score[t.book_points[0]] += BOOK_HIT_BONUS;
  return 1;
}

// Goes through all lines in one orientation before turning to the next, and stops at the first
// match, so a symmetric position earns the bonus once. Without a match, scores and flag stay as
// they were.
void GoEngine::probe_opening_book_9() {
  const auto& b = board_state;
  auto& t = pattern_tables;
  int n = 0;
  for (int p = b.first_point; p <= b.last_point; ++p) {
    if (b.board[p] == BLACK || b.board[p] == WHITE) ++n;
  }
  for (t.book_orientation = 0; t.book_orientation < 8; ++t.book_orientation) {
    for (const BookLine& line : BOOK_LINES) {
      // The match tests just the listed stones, so equal counts are what make it exact; otherwise
      // "W33" would also fit a fuller board with that stone on it.
      if (line_stone_count(line) != n) continue;
      t.book_count = 0;
      for (const char* s = line.stones; *s != '\0'; s += 3) {
        const int x = s[1] - '0';
        const int y = s[2] - '0';
        if (s[0] == 'B') {
          add_book_black_stone(x, y);
        } else {
          add_book_white_stone(x, y);
        }
      }
      // The answer must turn with the stones. With a stride of 10, "W33" in orientation 2 stands
      // at column 7, row 3, and its answer (7, 7) lands at column 3, row 7.
      t.book_points[0] =
          opening_scores
              .corner_symmetry_table[line.answer_x][line.answer_y][static_cast<std::size_t>(t.book_orientation)];
      if (match_book_position(t.book_count) != 0) {
        stone_influence_state.quick_choice_flag = 1;
        return;
      }
    }
  }
}

}  // namespace go
