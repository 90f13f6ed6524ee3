// Which empty points the move search looks at, and in which order.
#include <cstdlib>

#include "kestovan/engine/go_engine.h"

namespace go {

namespace {
// Chooses the empty points worth trying as a black move and lists them best first.
// select_candidates drives the work: it clears the flags, lets one of two rule sets fill the
// candidate map according to the search budget, then builds the value maps and finally the list.
// The influence, strength, eye and life maps are read here as already computed. Suicide is tested
// by really playing and taking back a stone, so board and string tables change briefly. Long steps
// poll, and an abort ends the selection early.
constexpr int MARKED = 20;             // eye_space and area_space mark
constexpr int LIST_FLOOR = -3600;      // list values at or below this are never listed
constexpr int FILLED_EYE_REGION = 50;  // region value of an eye not worth filling
}  // namespace

// Exclusions E1..E4: the first line without own influence, a point among own stones
// without opponent influence, the second line on larger boards unless both colours
// reach it, and points far from everything.
bool GoEngine::excluded_by_position(Point p) const {
  const auto& b = board_state;
  const auto& influence = b.stone_influence_map;
  const int line = b.edge_line_min[p];
  // Only Black's influence counts here: a first-line point that White alone reaches is still
  // excluded.
  if (line == 1 && influence[BLACK][p] == 0) return true;
  if (influence[WHITE][p] == 0 && get_neighbour_colour_mask(p, BLACK, 0, 7) == 1) return true;
  if (line == 2 && b.board_size > 9 && (influence[BLACK][p] == 0 || influence[WHITE][p] == 0)) return true;
  if (line >= 5 && stone_influence_state.reach_map[BLACK][p] == 0) return true;
  return false;
}

// Plays the stone for real and reads its string's liberties before taking it back, since the
// string tables describe the new string only until then. The two calls must stay paired, or the
// undo stack and the board are left one stone ahead.
bool GoEngine::is_suicide_for_black(Point p) {
  put_stone(BLACK, p);
  const bool dead = game_state.string_liberties[game_state.string_head[p]] == 0;
  take_back_stone();
  return dead;
}

// The suicide and ko rules over every candidate, for the fuller rules' last word.
void GoEngine::drop_suicide_and_ko_points() {
  const auto& b = board_state;
  auto& candidate = evaluation_state.candidate;
  for (int p = b.first_point; p <= b.last_point; ++p) {
    if (b.board[p] == EMPTY && candidate[p] != 0 && is_suicide_for_black(static_cast<Point>(p))) candidate[p] = 0;
  }
  // NO_POINT is -1, so without the test this would write outside the map.
  if (b.ko_point != NO_POINT) candidate[b.ko_point] = 0;
}

// Averages the two life values of each point into stone_status, rounding down (75 and 50 give 62),
// and only then builds the reach maps, because the status-weighted maps read stone_status. The
// result is copied for both colours into search_state.
void GoEngine::copy_unit_reach_maps() {
  const auto& b = board_state;
  auto& e = evaluation_state;
  for (int p = b.first_point; p <= b.last_point; ++p) {
    e.stone_status[p] = static_cast<std::uint8_t>((e.point_life_all[p] + e.point_life_own[p]) / 2);
  }
  build_unit_reach_maps();
  for (int c = BLACK; c <= WHITE; ++c) {
    for (int p = b.first_point; p <= b.last_point; ++p)
      search_state.unit_reach_copy[c][p] = reach_scratch.unit_reach_map[c][p];
  }
}

// An abort returns before the list is built, so candidate_list then keeps its earlier contents.
// The pattern bonus must be computed before build_candidate_list, which ranks by it.
void GoEngine::select_candidates() {
  auto& b = board_state;
  auto& s = search_state;
  evaluation_state.candidate.fill_range(b.first_point, b.last_point, 0);
  s.candidate_zone.fill_range(b.first_point, b.last_point, 0);
  for (int p = b.first_point; p <= b.last_point; ++p) b.scratch_marks[p] = b.area_space[BLACK][p];
  poll();
  if (aborted()) return;
  if (s.search_budget < FULLER_RULES_BUDGET) {
    apply_simple_rules();
  } else if (!apply_fuller_rules()) {
    return;
  }
  build_status_strength_max();
  compute_area_maps();
  compute_pattern_bonus();
  build_candidate_list();
}

// Starts by admitting each empty point and then only takes points away, so the order of the
// removals does not matter as long as they follow the admission.
void GoEngine::apply_simple_rules() {
  const auto& b = board_state;
  const auto& g = game_state;
  auto& candidate = evaluation_state.candidate;
  for (int i = b.first_point; i <= b.last_point; ++i) {
    const Point p = static_cast<Point>(i);
    if (b.board[p] != EMPTY) continue;
    candidate[p] = 1;
    bool own_eye = true;
    for (int d = 0; d < 4 && own_eye; ++d) {
      const Point n = static_cast<Point>(p + b.orth_offset[static_cast<std::size_t>(d)]);
      // A black neighbour in atari breaks the eye, which keeps the point available for connecting
      // that string.
      own_eye = b.board[n] == BLACK && g.string_liberties[g.string_head[n]] != 1;
    }
    if (own_eye) candidate[p] = 0;
    if (is_suicide_for_black(p)) candidate[p] = 0;
    // Must follow the admission above: when the loop reaches the ko point itself, it has just been
    // set to 1.
    if (b.ko_point != NO_POINT) candidate[b.ko_point] = 0;
    if (excluded_by_position(p)) candidate[p] = 0;
  }
  // The copy of the area space is only for the fuller rules; left standing, the next
  // race count would take it for its own marks.
  board_state.scratch_marks.fill_range(b.first_point, b.last_point, 0);
  copy_unit_reach_maps();
}

// False when a poll aborted.
bool GoEngine::apply_fuller_rules() {
  auto& b = board_state;
  auto& s = search_state;
  const auto& g = game_state;
  auto& candidate = evaluation_state.candidate;
  const auto marked = [&](Point q) { return b.board[q] == EMPTY && b.scratch_marks[q] != 0; };
  for (int i = b.first_point; i <= b.last_point; ++i) {
    const Point p = static_cast<Point>(i);
    if (b.board[p] == OFF_BOARD) continue;
    // The zone is each marked empty point, its eight neighbours, and the points on the third line
    // from both edges, such as C3.
    bool zone = marked(p) || (b.board[p] == EMPTY && b.edge_line_min[p] == 3 && b.edge_line_max[p] == 3);
    for (int d = 0; d < 8 && !zone; ++d)
      zone = marked(static_cast<Point>(p + b.dir_offset[static_cast<std::size_t>(d)]));
    if (zone) s.candidate_zone[p] = 1;
  }
  poll();
  if (aborted()) return false;
  // The marks are spent once candidate_zone holds the zone, and must be gone before later counts
  // use the same map.
  b.scratch_marks.fill_range(b.first_point, b.last_point, 0);
  copy_unit_reach_maps();
  build_status_strength_sum();

  const auto& influence = b.stone_influence_map;
  const auto& strength = b.strength_map;
  for (int i = b.first_point; i <= b.last_point; ++i) {
    const Point p = static_cast<Point>(i);
    if (b.board[p] != EMPTY) continue;
    poll();
    if (aborted()) return false;
    candidate[p] = 0;
    bool eye_ring = true, white_next = false, black_next = false;
    for (int d = 0; d < 4; ++d) {
      const Point n = static_cast<Point>(p + b.orth_offset[static_cast<std::size_t>(d)]);
      eye_ring = eye_ring && b.eye_space[BLACK][n] == MARKED;
      white_next = white_next || b.board[n] == WHITE;
      black_next = black_next || b.board[n] == BLACK;
    }
    // Here a point starts at 0 and needs a reason to enter: an uninfluenced point ringed by black
    // eye space, a point both colours hold strength on, one colour's strength touching the other's
    // stone, the zone above the second line, or a neighbour marked by the race count.
    if ((influence[BLACK][p] == 0 && influence[WHITE][p] == 0 && eye_ring) ||
        (strength[BLACK][p] > 0 && strength[WHITE][p] > 0) || (strength[BLACK][p] > 0 && white_next) ||
        (strength[WHITE][p] > 0 && black_next) ||
        (s.candidate_zone[p] != 0 && candidate[p] == 0 && get_min_edge_line(p) > 2) ||
        is_next_to_marked_point(p) != 0) {
      candidate[p] = 1;
    }
    if (excluded_by_position(p)) candidate[p] = 0;
    for (int d = 0; d < 8; ++d) {
      const Point n = static_cast<Point>(p + b.dir_offset[static_cast<std::size_t>(d)]);
      const std::uint8_t c = b.board[n];
      // Overrides the positional exclusion: a first-line point without black influence comes back
      // if a string with two liberties or fewer touches it, even diagonally. Suicide and ko are
      // tested afterwards and still win.
      if ((c == BLACK || c == WHITE) && g.string_liberties[g.string_head[n]] <= 2) candidate[p] = 1;
    }
    if (is_suicide_for_black(p)) candidate[p] = 0;
    if (b.ko_point != NO_POINT) candidate[b.ko_point] = 0;
  }
  drop_filled_eye_points();

  s.quadrant_scored.fill(0);
  score_opening();
  const auto& opening = opening_scores.opening_score;
  for (int p = b.first_point; p <= b.last_point; ++p) {
    // One empty point with an opening score is enough to flag its whole quadrant.
    if (b.board[p] == EMPTY && opening[p] != 0) s.quadrant_scored[b.point_quadrant[p]] = 1;
  }
  poll();
  if (aborted()) return false;
  for (int p = b.first_point; p <= b.last_point; ++p) {
    if (b.board[p] == EMPTY && s.quadrant_scored[b.point_quadrant[p]] != 0) {
      // In a flagged quadrant this replaces the earlier verdict both ways: points rejected above
      // can return, and admitted ones with a static value of 0 go.
      candidate[p] = game_state.static_value[p] != 0 ? 1 : 0;
    }
  }
  if (b.board_size == 9) {
    const int corners[4][4] = {{2, 2, 3, 3}, {8, 2, 7, 3}, {2, 8, 3, 7}, {8, 8, 7, 7}};
    for (const auto& c : corners) {
      // Drops a 2-2 point while White has no influence on the 3-3 point diagonally inside it, so
      // B2 depends on C3. It comes after the opening step, which could otherwise put the point
      // back.
      if (influence[WHITE][point_at(c[2], c[3])] == 0) candidate[point_at(c[0], c[1])] = 0;
    }
  }
  // The opening may admit a point that is suicide or the ko point: the same rules
  // again, so the search never values a move that cannot be played.
  drop_suicide_and_ko_points();
  return true;
}

// Removes points inside a solid black eye. With five black stones and three marked eye points
// around it the count is 8; the first four directions must also have black strength 100, and the
// region must be worth at least 50. Any white strength nearby keeps the point.
void GoEngine::drop_filled_eye_points() {
  const auto& b = board_state;
  auto& candidate = evaluation_state.candidate;
  for (int i = b.first_point; i <= b.last_point; ++i) {
    const Point p = static_cast<Point>(i);
    if (b.board[p] != EMPTY || candidate[p] == 0) continue;
    int black_stones = 0, solid_sides = 0, eye_points = 0;
    bool contested = false;
    for (int d = 0; d < 8; ++d) {
      const Point n = static_cast<Point>(p + b.dir_offset[static_cast<std::size_t>(d)]);
      if (b.strength_map[WHITE][n] > 0) {
        contested = true;
        break;
      }
      if (b.board[n] == BLACK) ++black_stones;
      if (d < 4 && b.strength_map[BLACK][n] == 100) ++solid_sides;
      if (b.eye_space[BLACK][n] == MARKED) ++eye_points;
    }
    if (!contested && black_stones > 0 && black_stones + eye_points == 8 && solid_sides == 4 &&
        region_claims.region_value[b.eye_region_id[BLACK][p]] >= FILLED_EYE_REGION) {
      candidate[p] = 0;
    }
  }
}

// Only the mark value 1 counts; other non-zero marks are ignored.
std::int16_t GoEngine::is_next_to_marked_point(Point point) const {
  const auto& b = board_state;
  for (int d = 0; d < 4; ++d) {
    const Point n = static_cast<Point>(point + b.orth_offset[static_cast<std::size_t>(d)]);
    if (b.board[n] != OFF_BOARD && race_work.race_changed_marks[n] == 1) return 1;
  }
  return 0;
}

// Repeatedly takes the best remaining point, so the list runs in descending value and ends with
// -1. candidate_list needs room for each candidate plus that end mark.
void GoEngine::build_candidate_list() {
  const auto& b = board_state;
  auto& s = search_state;
  s.examined.fill_range(b.first_point, b.last_point, 0);
  s.candidate_list.fill(0);
  poll();
  if (aborted()) return;
  std::size_t n = 0;
  for (;;) {
    const std::int16_t k = pick_next_candidate();
    s.candidate_list[n++] = k;
    if (k == -1) break;
    // Keeps the point from being picked again; without it the loop would never reach -1.
    s.examined[k] = 1;
  }
  poll();
}

// Returns -1 when nothing is left above the floor: a sum of -3600 is passed over, -3599 is taken.
std::int16_t GoEngine::pick_next_candidate() {
  const auto& b = board_state;
  const auto& s = search_state;
  std::int16_t best = -1;
  int best_value = LIST_FLOOR;
  for (int p = b.first_point; p <= b.last_point; ++p) {
    if (b.board[p] != EMPTY || evaluation_state.candidate[p] == 0 || s.examined[p] != 0) continue;
    const int value = pattern_bonus.pattern_bonus[p] + game_state.static_value[p];
    // The strict comparison gives ties to the lower point index, which keeps the order repeatable.
    if (value > best_value) {
      best_value = value;
      best = static_cast<std::int16_t>(p);
    }
  }
  return best;
}

}  // namespace go
