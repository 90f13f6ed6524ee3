// Static opening values of every point before a search: the 9x9 book, the 19x19
// opening rules and, on 19x19 when no rule fixed the move, the corner patterns.
#include <cstddef>

#include "kestovan/engine/go_engine.h"

namespace go {

namespace {

// A stone of a corner pattern in corner coordinates; colour 1 own, 2 opponent.
struct CornerStone {
  std::uint8_t colour, x, y;
};
struct CornerTarget {
  std::uint8_t x, y;
  std::int16_t score;
};

// Scores at the targets when the quadrant of the corner holds `quadrant_stones` stones
// and every listed stone stands. A gated rule scores only when the gate point is free
// of influence with the own stone at `removed` taken away.
struct CornerRule {
  // Exact count for the quadrant: one further stone there switches the rule off even if all the
  // listed stones stand.
  std::uint8_t quadrant_stones;
  // Number of entries of stones in use; the entries after it are zero-filled and not read.
  std::uint8_t stone_count;
  CornerStone stones[5];
  std::uint8_t target_count;
  CornerTarget targets[3];
  // When false, the four coordinates below are left at 0 and not read.
  bool gated;
  std::uint8_t gate_x, gate_y, removed_x, removed_y;
};

constexpr CornerStone B(int x, int y) { return {BLACK, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y)}; }
constexpr CornerStone W(int x, int y) { return {WHITE, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y)}; }
constexpr CornerTarget at(int x, int y, int score) {
  return {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), static_cast<std::int16_t>(score)};
}

// The short builders set the quadrant count equal to the number of listed stones, so a rule whose
// stones all lie in the quadrant allows no others there.
constexpr CornerRule rule1(CornerStone s, CornerTarget t) { return {1, 1, {s}, 1, {t}, false, 0, 0, 0, 0}; }
constexpr CornerRule rule2(CornerStone a, CornerStone b, CornerTarget t) {
  return {2, 2, {a, b}, 1, {t}, false, 0, 0, 0, 0};
}
constexpr CornerRule rule3(CornerStone a, CornerStone b, CornerStone c, CornerTarget t) {
  return {3, 3, {a, b, c}, 1, {t}, false, 0, 0, 0, 0};
}
// An n = 3 rule gated by (8, 3) with the own stone at (6, 3) taken away.
constexpr CornerRule rule3_gated(CornerStone a, CornerStone b, CornerStone c, CornerTarget t) {
  return {3, 3, {a, b, c}, 1, {t}, true, 8, 3, 6, 3};
}

// The catalogue. The n = 3 groups are written out one rule per third stone. The last
// n = 4 rule names five stones, so it can never apply in a quadrant of four; it is kept
// as the catalogue has it. W(9, 3) lies in the middle band and is not counted in n.
constexpr CornerRule CORNER_RULES[] = {
    // One stone.
    {1, 1, {B(3, 3)}, 3, {at(6, 3, 100), at(6, 4, 30), at(5, 3, 30)}, false, 0, 0, 0, 0},
    rule1(W(3, 3), at(6, 3, 390)),
    rule1(W(3, 4), at(6, 3, 410)),
    rule1(W(4, 4), at(3, 6, 390)),
    rule1(W(5, 3), at(3, 4, 400)),
    rule1(W(5, 4), at(3, 4, 400)),
    // Two stones.
    {2, 2, {B(3, 3), B(6, 3)}, 2, {at(3, 7, 100), at(3, 6, 30)}, false, 0, 0, 0, 0},
    rule2(B(3, 4), W(5, 3), at(3, 7, 550)),
    {2, 2, {W(3, 4), B(5, 3)}, 1, {at(8, 3, 500)}, true, 6, 3, 5, 3},
    rule2(B(3, 3), W(5, 4), at(3, 5, 550)),
    rule2(W(3, 3), B(5, 4), at(3, 5, 500)),
    rule2(B(3, 3), W(3, 4), at(4, 3, 550)),
    rule2(W(3, 3), B(3, 4), at(4, 3, 500)),
    rule2(W(3, 4), B(5, 4), at(4, 3, 500)),
    rule2(B(4, 4), W(6, 3), at(4, 3, 550)),
    rule2(W(4, 4), B(6, 3), at(4, 2, 500)),
    rule2(B(3, 3), W(6, 4), at(3, 6, 550)),
    rule2(B(3, 3), W(6, 3), at(3, 6, 550)),
    rule2(W(3, 3), B(6, 3), at(3, 6, 500)),
    rule2(B(3, 3), W(5, 3), at(4, 5, 550)),
    rule2(W(3, 3), B(5, 3), at(4, 5, 500)),
    rule2(B(3, 3), W(4, 4), at(3, 4, 550)),
    rule2(W(3, 3), B(4, 4), at(3, 4, 500)),
    rule2(W(3, 4), B(6, 3), at(3, 7, 500)),
    // Four stones.
    {4, 4, {B(3, 3), B(3, 4), W(4, 4), W(4, 5)}, 1, {at(5, 2, 550)}, false, 0, 0, 0, 0},
    {4, 4, {B(3, 3), B(3, 4), W(4, 4), W(4, 3)}, 1, {at(4, 5, 550)}, false, 0, 0, 0, 0},
    {4, 5, {B(3, 3), B(3, 4), W(4, 4), W(4, 5), B(5, 2)}, 1, {at(2, 6, 350)}, false, 0, 0, 0, 0},
    // Three stones.
    rule3(W(3, 4), B(6, 3), B(3, 7), at(5, 6, 500)),
    rule3(W(3, 3), B(6, 3), W(5, 3), at(5, 4, 500)),
    rule3(W(3, 3), B(6, 3), W(7, 3), at(6, 4, 500)),
    rule3(W(3, 3), B(6, 3), W(8, 3), at(6, 5, 500)),
    rule3(W(3, 3), B(6, 3), W(9, 3), at(6, 5, 500)),
    rule3(W(3, 3), B(6, 3), W(8, 4), at(6, 5, 500)),
    rule3_gated(W(3, 3), B(6, 3), W(4, 5), at(9, 3, 500)),
    rule3_gated(W(3, 3), B(6, 3), W(3, 5), at(9, 3, 500)),
    rule3_gated(W(3, 3), B(6, 3), W(3, 6), at(9, 3, 500)),
    rule3_gated(W(3, 3), B(6, 3), W(4, 6), at(9, 3, 500)),
    rule3_gated(W(3, 3), B(6, 3), W(4, 4), at(9, 3, 500)),
    rule3(W(3, 4), B(6, 3), W(4, 6), at(4, 2, 500)),
    rule3(W(3, 4), B(6, 3), W(3, 6), at(4, 2, 500)),
    rule3(W(3, 4), B(6, 3), W(3, 7), at(4, 2, 500)),
    rule3(W(3, 4), B(6, 3), W(4, 7), at(4, 2, 500)),
    rule3(W(3, 4), B(6, 3), W(5, 4), at(4, 2, 500)),
    rule3(W(3, 4), B(6, 3), W(5, 3), at(5, 4, 500)),
    rule3(W(3, 4), B(6, 3), W(6, 4), at(5, 3, 500)),
    rule3(W(3, 4), B(6, 3), W(8, 3), at(6, 5, 500)),
    rule3(W(3, 4), B(6, 3), W(8, 4), at(6, 5, 500)),
    rule3_gated(W(3, 4), B(6, 3), W(4, 3), at(9, 3, 500)),
    rule3(W(4, 4), B(3, 6), W(6, 4), at(2, 4, 500)),
    rule3(W(4, 4), B(3, 6), W(6, 5), at(2, 4, 500)),
    rule3(W(4, 4), B(3, 6), W(5, 6), at(2, 4, 500)),
    rule3(W(4, 4), B(3, 6), W(6, 3), at(2, 4, 500)),
    rule3(W(4, 4), B(3, 6), W(7, 3), at(2, 4, 500)),
    rule3(W(4, 4), B(3, 6), W(2, 4), at(6, 3, 500)),
    rule3(W(4, 4), B(3, 6), W(2, 3), at(6, 3, 500)),
    rule3(W(4, 4), B(3, 6), W(2, 5), at(6, 3, 500)),
    rule3(W(4, 4), B(3, 6), W(3, 4), at(6, 3, 500)),
    rule3(W(4, 4), B(3, 6), W(4, 6), at(3, 5, 500)),
    rule3(W(4, 4), B(3, 6), W(3, 5), at(4, 6, 500)),
    rule3(W(4, 4), B(3, 6), W(3, 8), at(5, 6, 500)),
    rule3(W(5, 3), B(3, 4), W(7, 4), at(3, 7, 500)),
    rule3(W(5, 3), B(3, 4), W(8, 4), at(3, 7, 500)),
    rule3(W(5, 3), B(3, 4), W(7, 3), at(3, 7, 500)),
    rule3(W(5, 3), B(3, 4), W(8, 3), at(3, 7, 500)),
    rule3(W(5, 3), B(3, 4), W(3, 2), at(3, 7, 500)),
    rule3(W(5, 3), B(3, 4), W(5, 5), at(3, 6, 500)),
    rule3(W(5, 3), B(3, 4), W(6, 5), at(3, 6, 500)),
    rule3(W(5, 3), B(3, 4), W(4, 5), at(3, 5, 500)),
    rule3(W(5, 3), B(3, 4), W(3, 7), at(4, 5, 500)),
    rule3(W(5, 3), B(3, 4), W(3, 6), at(4, 5, 500)),
    rule3(W(5, 3), B(3, 4), W(4, 6), at(2, 6, 500)),
    rule3(W(5, 4), B(3, 3), W(3, 5), at(5, 2, 500)),
    rule3(W(5, 4), B(3, 3), W(4, 6), at(2, 6, 500)),
    rule3(W(5, 4), B(3, 3), W(5, 2), at(3, 5, 500)),
};

constexpr int EMPTY_CORNER_SCORE = 900;
// A stone with a status below this makes its whole quadrant unsettled; exactly 90 still counts as
// settled.
constexpr int SETTLED_STATUS = 90;
// One empty point with a static value of at least this much is enough for a quick choice, once the
// quadrants allow it.
constexpr int QUICK_CHOICE_VALUE = 10;

}  // namespace

// Must run before the book or the corner patterns look up a point. The entries depend on the
// stride, so the table has to be rebuilt whenever the stride changes.
void GoEngine::build_corner_symmetry_table() {
  auto& table = opening_scores.corner_symmetry_table;
  for (int x = 0; x < CORNER_SPAN; ++x) {
    for (int y = 0; y < CORNER_SPAN; ++y) {
      for (int o = 0; o < 8; ++o) {
        table[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)][static_cast<std::size_t>(o)] =
            compute_oriented_point(x, y, o);
      }
    }
  }
}

// Reads the orientation from corner_orientation, which must be 0 to 7. Both coordinates must be 0
// to 10, as nothing checks the bounds; points further out need compute_oriented_point.
Point GoEngine::look_up_corner_point(int x, int y) const {
  return opening_scores.corner_symmetry_table[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)]
                                             [static_cast<std::size_t>(opening_scores.corner_orientation)];
}

Point GoEngine::compute_oriented_point(int x, int y, int orientation) const {
  const int w = board_state.stride;
  int column = x, row = y;
  switch (orientation) {
    case 1:
      column = y;
      row = x;
      break;
    case 2:
      column = w - x;
      row = y;
      break;
    case 3:
      column = w - y;
      row = x;
      break;
    case 4:
      column = y;
      row = w - x;
      break;
    case 5:
      column = x;
      row = w - y;
      break;
    case 6:
      column = w - x;
      row = w - y;
      break;
    case 7:
      column = w - y;
      row = w - x;
      break;
    default:
      break;
  }
  return static_cast<Point>(column + w * row);
}

// Overwrites the static value of each point in the range, so it has to run after the rules, book
// or patterns have finished adding.
void GoEngine::sum_opening_scores() {
  const auto& b = board_state;
  auto& o = opening_scores;
  for (int p = b.first_point; p <= b.last_point; ++p) {
    game_state.static_value[p] = static_cast<std::int16_t>(o.opening_rule_score[p] + o.opening_score[p]);
  }
}

// Counts the stones first, because the 19x19 rules need the totals by colour and the corner
// patterns the totals by quadrant. A fixed first move ends the work early; otherwise rule scores
// and pattern scores are summed, and the quick choice flag is decided from the result.
void GoEngine::score_opening() {
  const auto& b = board_state;
  auto& o = opening_scores;
  for (std::size_t q = 0; q < 5; ++q) {
    o.quadrant_stone_count[q] = 0;
    // Starts as settled and is cleared by the first unsettled stone, so a quadrant without stones
    // remains settled.
    o.quadrant_settled[q] = 1;
    o.quadrant_has_score[q] = 0;
  }
  int black_count = 0, white_count = 0;
  for (int p = b.first_point; p <= b.last_point; ++p) {
    const std::uint8_t c = b.board[p];
    if (c != BLACK && c != WHITE) continue;
    const std::size_t q = b.point_quadrant[p];
    if (evaluation_state.stone_status[p] < SETTLED_STATUS) o.quadrant_settled[q] = 0;
    if (c == BLACK) {
      ++black_count;
    } else {
      ++white_count;
    }
    ++o.quadrant_stone_count[q];
  }
  // Rules, book and patterns only add to these maps, so values from an earlier call must be
  // cleared first.
  o.opening_rule_score.fill_range(b.first_point, b.last_point, 0);
  o.opening_score.fill_range(b.first_point, b.last_point, 0);

  // A nonzero result means a fixed move was scored, and the patterns are skipped. On zero, the
  // scores the rules have added so far stay and enter the sum below.
  if (b.board_size == 19 && apply_opening_rules_19(black_count, white_count) != 0) {
    sum_opening_scores();
    return;
  }
  // On sizes other than 9 and 19 nothing has been added, so the static values all become 0.
  if (b.board_size != 19) {
    if (b.board_size == 9) probe_opening_book_9();
    sum_opening_scores();
    return;
  }

  // The member itself is the loop variable because the corner lookups read it. It ends at 8,
  // outside the table, so it must be set again before another lookup.
  for (o.corner_orientation = 0; o.corner_orientation < 8; ++o.corner_orientation) apply_corner_patterns();
  stone_influence_state.quick_choice_flag = 0;
  sum_opening_scores();

  for (int p = b.first_point; p <= b.last_point; ++p) {
    // Looks at pattern scores alone; a value from the 19x19 rules does not mark a quadrant as
    // scored.
    if (b.board[p] == EMPTY && o.opening_score[p] != 0) o.quadrant_has_score[b.point_quadrant[p]] = 1;
  }
  // The middle band must be settled, while a corner may be either settled or scored. One corner
  // with an unsettled stone and no scored empty point keeps the flag at 0.
  bool clear = o.quadrant_settled[0] != 0;
  for (std::size_t q = 1; q <= 4; ++q) clear = clear && (o.quadrant_has_score[q] != 0 || o.quadrant_settled[q] != 0);
  if (!clear) return;
  for (int p = b.first_point; p <= b.last_point; ++p) {
    // This tests the sum of both maps, so a rule score alone can reach the threshold.
    if (b.board[p] == EMPTY && game_state.static_value[p] >= QUICK_CHOICE_VALUE) {
      stone_influence_state.quick_choice_flag = 1;
      return;
    }
  }
}

bool GoEngine::corner_holds(int x, int y, Colour colour) const {
  return board_state.board[look_up_corner_point(x, y)] == colour;
}

// Lifts the black stone's influence, tests the point for both colours, and puts the influence
// back. The result is stored before the restoring call, and the two calls must stay paired or the
// shared map would drift. A black stone must stand at removed, which the gated rules ensure by
// listing it among their stones.
bool GoEngine::free_of_influence_without(Point point, Point removed) {
  auto& influence = board_state.stone_influence_map;
  add_stone_influence(BLACK, removed, -1);
  const bool free = influence[BLACK][point] == 0 && influence[WHITE][point] == 0;
  add_stone_influence(BLACK, removed, +1);
  return free;
}

// Handles the corner of the current orientation and relies on the quadrant counts from
// score_opening. All matching rules add their scores; the search does not stop at the first.
void GoEngine::apply_corner_patterns() {
  auto& o = opening_scores;
  // Point (1, 1) tells which quadrant this orientation starts from.
  const int n = o.quadrant_stone_count[board_state.point_quadrant[look_up_corner_point(1, 1)]];
  if (n == 0) {
    // Both orientations of a pair map (3, 3) to the same point. Taking the even one gives each
    // empty corner 900 once instead of 1800.
    if (o.corner_orientation % 2 == 0) o.opening_score[look_up_corner_point(3, 3)] += EMPTY_CORNER_SCORE;
    return;
  }
  for (const CornerRule& rule : CORNER_RULES) {
    if (rule.quadrant_stones != n) continue;
    bool holds = true;
    for (int i = 0; i < rule.stone_count && holds; ++i) {
      holds = corner_holds(rule.stones[i].x, rule.stones[i].y, rule.stones[i].colour);
    }
    if (!holds) continue;
    // Tested after the stones, so the own stone to be lifted is known to stand and the influence
    // map is changed only for gated rules.
    if (rule.gated && !free_of_influence_without(look_up_corner_point(rule.gate_x, rule.gate_y),
                                                 look_up_corner_point(rule.removed_x, rule.removed_y))) {
      continue;
    }
    for (int i = 0; i < rule.target_count; ++i) {
      const CornerTarget& t = rule.targets[i];
      // A lone white stone at (4, 4) fits in both orientations of its corner, so (3, 6) and (6, 3)
      // get 390 each. One at (3, 4) fits in a single orientation and gives 410 to one point.
      o.opening_score[look_up_corner_point(t.x, t.y)] += t.score;
    }
  }
}

}  // namespace go
