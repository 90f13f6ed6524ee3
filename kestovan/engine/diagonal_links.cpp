// How firmly two diagonal stones of one colour are connected, judged from their two
// cross points and the fate of any cutting stones there.
#include "kestovan/engine/go_engine.h"

namespace go {

namespace {
// The enemy strings on the two cross points, each counted once: one string may stand
// on both.
struct CuttingStrings {
  int liberty_sum = 0;         // liberties of the strings, added
  int strings = 0;             // how many strings
  int with_two_liberties = 0;  // how many of them have exactly two liberties
};

CuttingStrings cutting_strings(const GameState& g, Point x, Point y) {
  CuttingStrings cut;
  for (const Point p : {x, y}) {
    if (p == y && g.string_head[y] == g.string_head[x]) break;
    const int liberties = g.string_liberties[g.string_head[p]];
    cut.liberty_sum += liberties;
    ++cut.strings;
    if (liberties == 2) ++cut.with_two_liberties;
  }
  return cut;
}
}  // namespace

// read_capture_answer, setting walk_memo.wide_reading when the answer may depend on more
// than the liberties of the string on point: an answer the reader only finds by playing
// on (the defender's string in atari, or the attacker to move on two liberties).
std::int16_t GoEngine::read_link_answer(Point point, Colour side_to_move) {
  const std::uint8_t code = board_state.board[point];
  if (code == BLACK || code == WHITE) {
    const int liberties = game_state.string_liberties[game_state.string_head[point]];
    if (liberties >= 3) return STATUS_LIVES;
    if (capture_answer_from_liberties(liberties, side_to_move == code) == STATUS_OPEN) walk_memo.wide_reading = true;
  } else if (code != EMPTY) {
    walk_memo.wide_reading = true;
  }
  return read_capture_answer(point, side_to_move);
}

std::int16_t GoEngine::rate_diagonal_link(Point a, Point b, Point c, Point d) {
  auto& bs = board_state;
  const auto& g = game_state;
  const auto& rs = reach_scratch;
  const auto& cut = link_templates.cut_mark;
  const auto e = static_cast<Colour>(bs.board[a]);
  const auto m = static_cast<Colour>(3 - e);
  const bool trial = rs.trial_stone_flag != 0;
  auto libs = [&](Point p) { return static_cast<int>(g.string_liberties[g.string_head[p]]); };

  if (bs.board[c] == EMPTY && bs.board[d] == EMPTY) {
    if (trial) return 100;
    return (cut[c] != 0 || cut[d] != 0) ? 10 : 100;
  }
  if (bs.board[c] == m && bs.board[d] == m) {
    if (rs.stone_was_there != 0 && (bs.string_status_own[c] == STATUS_DIES || bs.string_status_own[d] == STATUS_DIES)) {
      return 100;
    }
    // Either test alone gives 100; the cutters' owner moving first is the cheaper reading.
    if (read_link_answer(c, m) == STATUS_DIES || read_link_answer(d, m) == STATUS_DIES) return 100;
    // A stone of the pair in atari is read as dying with the cutters to move (at any
    // level that reads), so then the cutters need no reading.
    const bool pair_in_atari = g.play_level != 0 && (libs(a) == 1 || libs(b) == 1);
    if (!pair_in_atari && read_link_answer(c, e) == STATUS_DIES && read_link_answer(d, e) == STATUS_DIES &&
        read_link_answer(a, m) == STATUS_LIVES && read_link_answer(b, m) == STATUS_LIVES) {
      return 100;
    }
    const bool pair_free = libs(a) >= 2 && libs(b) >= 2;
    const CuttingStrings cutters = cutting_strings(g, c, d);
    if (cutters.liberty_sum == 3 && pair_free) return 20;
    if (cutters.with_two_liberties == cutters.strings && pair_free) return 8;
    return 0;
  }
  const bool c_cuts = bs.board[c] == m && bs.board[d] == EMPTY;
  const bool d_cuts = bs.board[d] == m && bs.board[c] == EMPTY;
  if (!c_cuts && !d_cuts) return 0;
  const Point y = c_cuts ? c : d;
  const Point x = c_cuts ? d : c;
  if (!trial && cut[x] != 0) return 10;
  if (read_link_answer(y, m) == STATUS_DIES) return 100;

  put_stone(m, x);
  std::int16_t value = 0;
  if (bs.board[a] == e && bs.board[b] == e) {
    const bool ko = e == BLACK && evaluation_state.last_ko_point != NO_POINT;
    if (read_link_answer(x, e) == STATUS_DIES) value = ko ? 10 : 100;
    if (value != 100 && read_link_answer(y, e) == STATUS_DIES) value = 100;
    if (value != 100) {
      const int two = cutting_strings(g, x, y).with_two_liberties;
      const bool pair_free = libs(a) >= 2 && libs(b) >= 2;
      if (two == 1) value = pair_free ? 25 : 20;
      if (two == 2) value = pair_free ? 50 : 40;
    }
  }
  take_back_stone();
  return value;
}

std::int16_t GoEngine::rate_diagonal_move(Point a, Point b) {
  auto& bs = board_state;
  const auto e = static_cast<Colour>(bs.board[a]);
  if (check_move(e, b) != MOVE_LEGAL) return 0;
  // The point of b's row next to a and the point of a's row next to b.
  const Point c = point_at(bs.point_x[a], bs.point_y[b]);
  const Point d = point_at(bs.point_x[b], bs.point_y[a]);
  if (bs.board[c] == e || bs.board[d] == e) return 100;
  if (bs.board[c] == EMPTY && bs.board[d] == EMPTY) return 100;
  put_stone(e, b);
  const std::int16_t value = rate_diagonal_link(a, b, c, d);
  take_back_stone();
  return value;
}

}  // namespace go
