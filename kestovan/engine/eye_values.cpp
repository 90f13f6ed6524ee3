// Eye values and eye potentials of the empty points for both colours, and the eye
// scores of the units' shapes.
#include <algorithm>
#include <initializer_list>
#include <utility>

#include "kestovan/engine/go_engine.h"
#include "kestovan/engine/pattern_window.h"

namespace go {

namespace {
// False for OFF_BOARD as well as EMPTY, so a neighbour across the edge can be tested with it
// before its string head is looked up.
bool is_stone(std::uint8_t code) { return code == BLACK || code == WHITE; }
using Cells = std::initializer_list<std::pair<int, int>>;
}  // namespace

// Clears the tables, then fills them in stages that depend on their order. Points free of opposing
// influence are settled first, the rest are graded from the strength maps, and only then do the
// board-wide corrections run. The false-eye pass writes zeros and the shape pass only lowers
// values, so a rating made after either would undo it. The strength maps, string statuses, area
// snapshots and dead-neighbour marks must be current on entry, because this method only reads
// them.
void GoEngine::analyse_eye_space() {
  auto& b = board_state;
  auto& et = eye_tables;
  et.approach_point.fill_range(b.first_point, b.last_point, 0);
  for (int p = b.first_point; p <= b.last_point; ++p) {
    et.eye_strength_white[p] = b.strength_map[WHITE][p];
    et.eye_strength_black[p] = b.strength_map[BLACK][p];
  }
  et.eye_potential.fill_range(b.first_point, b.last_point, 0);
  et.eye_value.fill_range(b.first_point, b.last_point, 0);
  // Levels up to 40 get a rating from weighted neighbour counts and return here, so approach
  // points stay 0 and neither the false-eye nor the shape correction is applied.
  if (game_state.play_level <= 40) {
    for (int p = b.first_point; p <= b.last_point; ++p) {
      if (b.board[p] == EMPTY) rate_eye_point_simple(static_cast<Point>(p));
    }
    return;
  }
  bool rated = false;
  for (int p = b.first_point; p <= b.last_point; ++p) {
    // Only a point decided for both colours is skipped. If one colour is decided, the point is
    // still rated for both, which also replaces any EYE_CONTESTED mark with 0.
    if (b.board[p] != EMPTY || mark_uncontested_point(static_cast<Point>(p)) != 0) continue;
    rate_eye_point(static_cast<Point>(p));
    rated = true;
  }
  // The approach points depend only on the board and the white strength map: one run
  // after the last rated point gives what a run after every rated point would.
  if (rated) mark_approach_points();
  clear_false_eye_neighbours();
  cap_eye_values_by_shape();
}

// Gives a colour 100 for value and potential when the opponent has no strength on the point, its
// sides or its diagonals, and no side holds a stone of either colour whose string has exactly two
// liberties. It writes only what it finds, so the caller must have cleared both tables. The result
// is 1 only when both colours are decided.
std::int16_t GoEngine::mark_uncontested_point(Point p) {
  const auto& b = board_state;
  const auto& g = game_state;
  auto& et = eye_tables;
  int decided = 0;
  for (int c = BLACK; c <= WHITE; ++c) {
    const int o = 3 - c;
    const auto& s = b.strength_map[o];
    bool ok = s[p] == 0;
    for (int d = 0; d < 4 && ok; ++d) {
      const int q = p + b.dir_offset[at(d)];
      if (b.board[q] == o) {
        // This mark is a message to the rating methods, which turn it into 0 and stop. It is set
        // only if the point and the sides tried before this one passed, so its absence does not
        // prove that no opponent stone is adjacent.
        et.eye_value[c][p] = EYE_CONTESTED;
        ok = false;
      } else if (s[q] != 0 || (is_stone(b.board[q]) && g.string_liberties[g.string_head[q]] == 2)) {
        ok = false;
      }
    }
    for (int d = 4; d < 8 && ok; ++d) ok = s[p + b.dir_offset[at(d)]] == 0;
    if (ok) {
      et.eye_value[c][p] = 100;
      et.eye_potential[c][p] = 100;
      ++decided;
    }
  }
  return decided == 2 ? 1 : 0;
}

// Sets the limits shared by both colours. An interior point has line_limit 7, diagonal allowance 1
// and edge allowance 1; a first-line point has 8, 0 and 2. The danger flag is cleared here because
// both ratings set it and is_eye_neighbour_in_danger reads it.
void GoEngine::rate_eye_point(Point p) {
  eye_tables.neighbour_in_danger = 0;
  const bool first_line = board_state.edge_line_min[p] == 1;
  const int line_limit = first_line ? 8 : 7;
  rate_black_eye_point(p, line_limit, 8 - line_limit, first_line ? 2 : 1);
  rate_white_eye_point(p, line_limit, 8 - line_limit, first_line ? 2 : 1);
}

namespace {
// Diagonal opponent stones that the eye's owner can capture (cd) and that are dead
// even with their owner to move (dd), not counting a string for which p is the first
// liberty (or the second of exactly two).
struct CaptureCounts {
  int capturable = 0;
  int dead = 0;
};
}  // namespace

// Grades black's eye by how little white strength surrounds it. All four sides and the point
// itself must lie under a threshold, and enough diagonals must too, with dead white diagonal
// stones counted in favour. The current map gives 100 or 80, the second snapshot 60 and the first
// snapshot 40. The potential is judged separately, from white stones and full white strength
// around the point.
void GoEngine::rate_black_eye_point(Point p, int line_limit, int diagonal_allowance, int edge_allowance) {
  auto& b = board_state;
  const auto& g = game_state;
  auto& et = eye_tables;
  if (et.eye_value[BLACK][p] == EYE_CONTESTED) {
    et.eye_value[BLACK][p] = 0;
    return;
  }
  const auto& w = b.strength_map[WHITE];
  const auto& w1 = area_maps.strength_snapshot1[WHITE];
  const auto& w2 = area_maps.strength_snapshot2[WHITE];
  int o0 = 0, o40 = 0, o2 = 0, o1 = 0, o100 = 0, orth_white = 0;
  for (int d = 0; d < 4; ++d) {
    const int q = p + b.dir_offset[at(d)];
    if (is_stone(b.board[q]) && g.string_liberties[g.string_head[q]] == 2) et.neighbour_in_danger = 1;
    if (b.board[q] == OFF_BOARD) {
      // The edge counts as a side without white strength in every grade, but adds nothing to o100
      // or orth_white.
      ++o0, ++o40, ++o2, ++o1;
      continue;
    }
    o0 += w[q] <= 0;
    o40 += w[q] <= 40;
    o2 += w2[q] <= 30;
    o1 += w1[q] <= 30;
    o100 += w1[q] == 100;
    orth_white += b.board[q] == WHITE;
  }
  // The diagonals only move the grade and the potential, and neither can be given
  // when the point and its sides already rule both out.
  const bool grade_open =
      (o0 == 4 && w[p] <= 0) || (o40 == 4 && w[p] <= 40) || (o2 == 4 && w2[p] <= 30) || (o1 == 4 && w1[p] <= 30);
  if (!grade_open && (orth_white != 0 || o100 > edge_allowance)) return;
  int d0 = 0, d40 = 0, d2 = 0, d1 = 0, d100 = 0, diag_white = 0;
  CaptureCounts counts;
  for (int d = 4; d < 8; ++d) {
    const int q = p + b.dir_offset[at(d)];
    if (b.board[q] == OFF_BOARD) {
      ++d0, ++d40, ++d2, ++d1;
      continue;
    }
    int wq = w[q];
    // The cut uses integer division, so a strength of 9 becomes 0 and meets the strictest test,
    // while 50 becomes 5 and passes only the limit of 40. The snapshots are not cut.
    if (link_templates.dead_neighbour_mark[q] == 1) wq = wq * 10 / 100;
    d0 += wq <= 0;
    d40 += wq <= 40;
    d2 += w2[q] <= 30;
    d1 += w1[q] <= 30;
    d100 += w1[q] == 100;
    if (b.board[q] != WHITE) continue;
    ++diag_white;
    if (b.string_status_opp[q] != STATUS_DIES) continue;
    const Point head = g.string_head[q];
    list_string_liberties(head);
    // The list is shared by all callers and counts from 1, so it has to be read before liberties
    // are listed for another string.
    const auto& list = liberty_lists.liberty_list;
    if (list[1] == p || (g.string_liberties[head] == 2 && list[2] == p)) continue;
    ++counts.capturable;
    if (b.string_status_own[q] == STATUS_DIES) ++counts.dead;
  }
  const int dd = counts.dead, cd = counts.capturable;
  std::uint8_t grade = 0;
  // The strictest grade that fits wins. With line_limit 7 the first three grades need three
  // diagonals and the last needs two; with line_limit 8 they need four and three.
  if (o0 == 4 && w[p] <= 0 && d0 + dd >= line_limit - 4) {
    grade = 100;
  } else if (o40 == 4 && w[p] <= 40 && d40 + dd >= line_limit - 4) {
    grade = 80;
  } else if (o2 == 4 && w2[p] <= 30 && d2 + dd >= line_limit - 4) {
    grade = 60;
  } else if (o1 == 4 && w1[p] <= 30 && d1 + dd >= line_limit - 5) {
    grade = 40;
  }
  // A grade blocked by a side string in danger is dropped altogether, not reduced to a lower one.
  if (grade != 0 && is_eye_neighbour_in_danger(BLACK, p) == 0) et.eye_value[BLACK][p] = grade;
  // Capturable stones are taken off before comparing. With no side stones and no full strength
  // nearby, one uncapturable white diagonal stone still passes in the interior (1 <= 1) but fails
  // on the first line (1 > 0).
  if (orth_white == 0 && diag_white - cd <= diagonal_allowance && o100 <= edge_allowance && o100 + d100 - cd <= 3) {
    et.eye_potential[BLACK][p] = 100;
  }
}

// Differs from the black rating in three ways: the only eye value is 100, the strength on the
// point itself is not tested, and the potential has three levels instead of one. It runs after the
// black rating and relies on the same limits.
void GoEngine::rate_white_eye_point(Point p, int line_limit, int diagonal_allowance, int edge_allowance) {
  auto& b = board_state;
  const auto& g = game_state;
  auto& et = eye_tables;
  if (et.eye_value[WHITE][p] == EYE_CONTESTED) {
    et.eye_value[WHITE][p] = 0;
    return;
  }
  const auto& s = b.strength_map[BLACK];
  const auto& s1 = area_maps.strength_snapshot1[BLACK];
  const auto& s2 = area_maps.strength_snapshot2[BLACK];
  int o30 = 0, o70 = 0, o2 = 0, o1 = 0, orth_black = 0;
  for (int d = 0; d < 4; ++d) {
    const int q = p + b.dir_offset[at(d)];
    if (is_stone(b.board[q]) && g.string_liberties[g.string_head[q]] == 2) et.neighbour_in_danger = 1;
    if (b.board[q] == OFF_BOARD) {
      // Only the tally of weak sides gains from the edge; the other tallies count strong black
      // sides, and the edge is not one.
      ++o30;
      continue;
    }
    o30 += s[q] <= 30;
    o70 += s[q] >= 70;
    o2 += s2[q] >= 50;
    o1 += s1[q] >= 70;
    orth_black += b.board[q] == BLACK;
  }
  // As for black: without four weak sides and with a black side the diagonals decide
  // nothing.
  if (o30 != 4 && orth_black != 0) return;
  int d30 = 0, d70 = 0, d2 = 0, d1 = 0, diag_black = 0;
  CaptureCounts counts;
  for (int d = 4; d < 8; ++d) {
    const int q = p + b.dir_offset[at(d)];
    if (b.board[q] == OFF_BOARD) {
      ++d30;
      continue;
    }
    d30 += s[q] <= 30;
    d70 += s[q] >= 70;
    d2 += s2[q] >= 50;
    d1 += s1[q] >= 70;
    if (b.board[q] != BLACK) continue;
    ++diag_black;
    if (b.string_status_opp[q] != STATUS_DIES) continue;
    const Point head = g.string_head[q];
    list_string_liberties(head);
    const auto& list = liberty_lists.liberty_list;
    if (list[1] == p || (g.string_liberties[head] == 2 && list[2] == p)) continue;
    ++counts.capturable;
    if (b.string_status_own[q] == STATUS_DIES) ++counts.dead;
  }
  const int dd = counts.dead, cd = counts.capturable;
  if (o30 == 4 && d30 + dd >= line_limit - 4 && is_eye_neighbour_in_danger(WHITE, p) == 0) {
    et.eye_value[WHITE][p] = 100;
  }
  // The levels are tried from the highest down, each on its own map. In the interior with no black
  // stones near, one side and two diagonals at 50 or more in the second snapshot give 3 > 2, so
  // 100 fails; if the same three are at 70 or more in the current map, 3 <= 3 gives 80.
  if (orth_black == 0 && diag_black - cd <= diagonal_allowance) {
    if (o2 <= edge_allowance && o2 + d2 - cd <= 2) {
      et.eye_potential[WHITE][p] = 100;
    } else if (o70 <= edge_allowance && o70 + d70 - cd <= 3) {
      et.eye_potential[WHITE][p] = 80;
    } else if (o1 <= edge_allowance && o1 + d1 - cd <= 3) {
      et.eye_potential[WHITE][p] = 40;
    }
  }
}

// Tells whether a string of the given colour beside the point is too weak to hold an eye there.
// The flag from the rating loops must be set, which takes a side stone of either colour with
// exactly two liberties. Then a string that dies with the opponent to move is enough, and so is a
// two-liberty string with a liberty that has two or more empty sides.
std::int16_t GoEngine::is_eye_neighbour_in_danger(Colour colour, Point p) {
  const auto& b = board_state;
  const auto& g = game_state;
  if (eye_tables.neighbour_in_danger == 0) return 0;
  for (int d = 0; d < 4; ++d) {
    const int q = p + b.dir_offset[at(d)];
    if (b.board[q] != colour) continue;
    if (b.string_status_opp[q] == STATUS_DIES) return 1;
    const Point head = g.string_head[q];
    if (g.string_liberties[head] != 2) continue;
    list_string_liberties(head);
    for (int k = 1; k <= 2; ++k) {
      const int liberty = liberty_lists.liberty_list[at(k)];
      int empty = 0;
      for (int e = 0; e < 4; ++e) empty += b.board[liberty + b.dir_offset[at(e)]] == EMPTY;
      if (empty > 1) return 1;
    }
  }
  return 0;
}

// An empty point with too many living opponent stones on its diagonals, two in the interior or one
// on the first line, takes the value from its four sides. Its own value and all potentials stay.
// The test reads the board and the statuses but not the values being cleared, so the scan order
// has no effect.
void GoEngine::clear_false_eye_neighbours() {
  const auto& b = board_state;
  auto& et = eye_tables;
  for (int c = BLACK; c <= WHITE; ++c) {
    const int o = 3 - c;
    for (int p = b.first_point; p <= b.last_point; ++p) {
      if (b.board[p] != EMPTY) continue;
      int n = 0;
      for (int d = 4; d < 8; ++d) {
        const int q = p + b.dir_offset[at(d)];
        n += b.board[q] == o && b.string_status_opp[q] != STATUS_DIES;
      }
      if (n > (b.edge_line_min[p] == 1 ? 0 : 1)) {
        for (int d = 0; d < 4; ++d) {
          const int q = p + b.dir_offset[at(d)];
          if (b.board[q] != OFF_BOARD) et.eye_value[c][q] = 0;
        }
      }
    }
  }
}

// Lowers black values around two fixed shapes, each tried in four orientations. The list of
// centres is a cheap filter that avoids building a window at every point; a shape added here must
// also pass that filter or it will never be tried.
void GoEngine::cap_eye_values_by_shape() {
  const auto& b = board_state;
  auto& value = eye_tables.eye_value[BLACK];
  // The centre of the first shape is an empty point whose neighbour is on the first
  // line; that of the second a black stone. Both have a white stone beside the centre,
  // the first also two black ones, in every orientation.
  const PointList centres(b.first_point, b.last_point, [&](int p) {
    int white = 0, black = 0;
    for (int d = 0; d < 4; ++d) {
      const std::uint8_t n = b.board[p + b.dir_offset[at(d)]];
      white += n == WHITE;
      black += n == BLACK;
    }
    if (white == 0) return false;
    return b.board[p] == BLACK || (b.board[p] == EMPTY && b.edge_line_min[p] <= 2 && black >= 2);
  });
  for (int o = 0; o < 4; ++o) {
    for (const Point p : centres) {
      const PatternWindow w(*this, p, o);
      auto all = [&](std::uint8_t code, Cells cells) {
        return std::all_of(cells.begin(), cells.end(), [&](auto c) { return w.is(c.first, c.second, code); });
      };
      auto cap = [&](int limit, Cells cells) {
        for (auto [dx, dy] : cells) {
          const Point q = w.point(dx, dy);
          // Cells outside the board are passed over. Values at or below the limit stay, so
          // overlapping finds leave the lowest limit whatever their order.
          if (q != NO_POINT && value[q] > limit) value[q] = static_cast<std::uint8_t>(limit);
        }
      };
      if (w.off(0, -2) && w.line_min(0, -1) == 1 && w.line_max(0, -1) >= 3 && w.empty(0, 0) && w.is(0, 1, WHITE) &&
          all(EMPTY, {{-1, -1}, {0, -1}, {1, -1}}) && all(BLACK, {{-1, 0}, {1, 0}})) {
        cap(60, {{2, -1}, {-2, -1}});
      }
      if (w.is(0, 0, BLACK) && w.is(-1, 0, WHITE) &&
          all(EMPTY, {{0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}, {2, -1}, {2, 0}, {2, 1}}) && !w.is(-1, 1, BLACK) &&
          !w.is(-1, -1, BLACK)) {
        cap(40, {{1, 0}, {1, 1}, {1, -1}, {2, 1}, {2, 0}, {2, -1}});
      }
    }
  }
}

// Adds up opposing influence: a side weighs 2 and a diagonal 1, doubled for an opponent stone. A
// lone diagonal stone gives 2, so the value is still 100. A lone side stone gives 4, which rules
// out the value for both colours and leaves the potential to black (4 <= 5) but not to white (4 >
// 3).
void GoEngine::rate_eye_point_simple(Point p) {
  const auto& b = board_state;
  auto& et = eye_tables;
  for (int c = BLACK; c <= WHITE; ++c) {
    const int o = 3 - c;
    const auto& s = b.strength_map[o];
    int sum = 0;
    for (int d = 0; d < 8; ++d) {
      const int q = p + b.dir_offset[at(d)];
      const int weight = d < 4 ? 2 : 1;
      if (b.board[q] == o) {
        sum += 2 * weight;
      } else if (s[q] > 0) {
        sum += weight;
      }
    }
    if (sum <= 2) et.eye_value[c][p] = 100;
    if (sum <= (c == BLACK ? 5 : 3)) et.eye_potential[c][p] = 100;
  }
}

// Finds empty points of low white strength, with no white stone beside them, next to a point of
// white strength above 70 that itself touches a white stone. The mark is the number of empty
// sides, 3 or 4. Other points are not written, so the table must be zero beforehand.
void GoEngine::mark_approach_points() {
  const auto& b = board_state;
  const auto& w = b.strength_map[WHITE];
  auto& approach = eye_tables.approach_point;
  for (int a = b.first_point; a <= b.last_point; ++a) {
    if (b.board[a] != EMPTY || w[a] > 30) continue;
    bool white_next = false, found = false;
    int empty = 0;
    for (int d = 0; d < 4; ++d) {
      const int q = a + b.dir_offset[at(d)];
      if (b.board[q] == WHITE) white_next = true;
      if (b.board[q] == EMPTY) ++empty;
      if (!found && b.board[q] != OFF_BOARD && w[q] > 70)
        found = has_neighbour8_of_colour(static_cast<Point>(q), WHITE) != 0;
    }
    if (!white_next && empty >= 3 && found) approach[a] = static_cast<std::uint8_t>(empty == 4 ? 4 : 3);
  }
}

namespace {
// The fewest own cells of a solid shape.
constexpr int SMALLEST_SOLID_SHAPE = [] {
  // The array's capacity is an upper bound for every own_count, so it is a valid start for the
  // minimum.
  int smallest = static_cast<int>(SOLID_SHAPES[0].own.size());
  for (const auto& shape : SOLID_SHAPES) smallest = std::min(smallest, shape.own_count);
  return smallest;
}();
}  // namespace

// Marks strings whose whole outline equals one of the solid shapes. The stored 20 is more than a
// flag: score_unit_eyes uses it directly as the loose score.
void GoEngine::mark_solid_shapes() {
  const auto& b = board_state;
  const auto& g = game_state;
  auto& mark = eye_tables.solid_shape_mark;
  mark.fill_range(b.first_point, b.last_point, 0);
  // Every find sets the same mark, so the board is scanned once and each stone tried in
  // all orientations.
  for (int p = b.first_point; p <= b.last_point; ++p) {
    const std::uint8_t c = b.board[p];
    if (c != BLACK && c != WHITE) continue;  // cell (0, 0) is an own cell of every shape
    // The own cells of a shape touch side by side: they are all stones of one string.
    if (g.string_size[g.string_head[p]] < SMALLEST_SOLID_SHAPE) continue;
    for (int o = 0; o < 8; ++o) {
      const PatternWindow w(*this, static_cast<Point>(p), o);
      for (const auto& shape : SOLID_SHAPES) {
        auto holds = [&](const ShapeCell& cell) { return w.is(cell.dx, cell.dy, c); };
        const auto own_end = shape.own.begin() + shape.own_count;
        const auto free_end = shape.free.begin() + shape.free_count;
        if (!std::all_of(shape.own.begin(), own_end, holds)) continue;
        // One more stone of the same colour on a free cell means the string is larger than the
        // shape, so there is no match.
        if (std::any_of(shape.free.begin(), free_end, holds)) continue;
        for (auto it = shape.own.begin(); it != own_end; ++it) mark[w.point(it->dx, it->dy)] = 20;
      }
    }
  }
}

// Counts the stones of each unit that have few diagonal contacts with other units of their colour,
// and turns the counts into scores. The loose count ignores contacts that die with the opponent to
// move, the strict count those that die even with their own side to move. Solid shapes must be
// marked first, and the pair rule runs last because it needs the finished scores of both units.
void GoEngine::score_unit_eyes() {
  const auto& b = board_state;
  const auto& u = unit_table;
  auto& et = eye_tables;
  mark_solid_shapes();
  for (int unit = 1; unit <= u.unit_count; ++unit) {
    const auto colour = static_cast<Colour>(unit <= u.black_unit_count ? BLACK : WHITE);
    const int first = u.unit_first_stone[at(unit)], last = u.unit_last_stone[at(unit)];
    int loose = 0, strict = 0;
    for (int i = first; i <= last; ++i) {
      const Point s = u.unit_stones[at(i)];
      int n = 0, n_own = 0, n_opp = 0;
      for (int d = 4; d < 8; ++d) {
        const int q = s + b.dir_offset[at(d)];
        if (b.board[q] != colour || b.unit_of_point[q] == unit) continue;
        ++n;
        n_own += b.string_status_own[q] == STATUS_DIES;
        n_opp += b.string_status_opp[q] == STATUS_DIES;
      }
      const int lim = b.edge_line_min[s] == 1 ? 0 : 1;
      loose += n - n_opp <= lim;
      strict += n - n_own <= lim;
    }
    const int stones = last - first + 1;
    const bool one_string = u.unit_string_count[at(unit)] == 1;
    // In a two-stone string a single counting stone is not enough and scores 0; when both count,
    // the usual 20 applies.
    if (stones == 2 && one_string) {
      if (loose == 1) loose = 0;
      if (strict == 1) strict = 0;
    }
    const Point first_stone = u.unit_stones[at(first)];
    int strict_score = 0;
    if (strict == 1) {
      strict_score = (stones == 1 && can_link_to_safe_stones(first_stone, colour) == 1) ? 0 : 20;
    } else if (strict == 2 || strict == 3) {
      strict_score = 20;
    } else if (strict > 3) {
      // The step from three to four is a jump: three stones score 20, four score 32 strict and 40
      // loose.
      strict_score = 8 * strict;
    }
    int loose_score = 0;
    if (loose >= 1 && loose <= 3) {
      loose_score = 20;
    } else if (loose > 3) {
      loose_score = 10 * loose;
      // A marked string consists of exactly the shape's cells, so its first stone speaks for all
      // of them. A square of four thus drops from 40 to 20.
      if (one_string && et.solid_shape_mark[first_stone] != 0) loose_score = et.solid_shape_mark[first_stone];
    }
    et.unit_eye_score_strict[at(unit)] = static_cast<std::int16_t>(strict_score);
    et.unit_eye_score_loose[at(unit)] = static_cast<std::int16_t>(loose_score);
  }
  mark_diagonal_unit_pairs();
}

// Tries a stone on each empty side of the point and looks for living friends diagonal to it: two
// are needed in the interior, one on the first line. The stone at p is beside the trial stone, so
// it is never among them.
std::int16_t GoEngine::can_link_to_safe_stones(Point p, Colour colour) {
  const auto& b = board_state;
  const auto& g = game_state;
  for (int d = 0; d < 4; ++d) {
    const auto q = static_cast<Point>(p + b.dir_offset[at(d)]);
    if (b.board[q] != EMPTY) continue;
    put_stone(colour, q);
    if (g.string_liberties[g.string_head[q]] >= 1) {
      int count = 0;
      for (int e = 4; e < 8; ++e) {
        const int r = q + b.dir_offset[at(e)];
        count += b.board[r] == colour && b.string_status_opp[r] == STATUS_LIVES;
      }
      if (count > (b.edge_line_min[q] == 1 ? 0 : 1)) {
        // Every path after put_stone takes the trial stone back, including this early return;
        // otherwise the scoring would go on with a changed board.
        take_back_stone();
        return 1;
      }
    }
    take_back_stone();
  }
  return 0;
}

// Gives pairs of one-stone units the score 12 when they stand diagonally or, for white, one gap
// apart. Requiring a one-stone string and a one-string unit together means the unit is nothing but
// that stone.
void GoEngine::mark_diagonal_unit_pairs() {
  const auto& b = board_state;
  const auto& g = game_state;
  const auto& u = unit_table;
  auto& strict = eye_tables.unit_eye_score_strict;
  auto& loose = eye_tables.unit_eye_score_loose;
  // A score is only ever raised to 12 where it is not 0, and the tests read no more
  // than whether it is 0, so the order of the finds is free: each stone is tried in
  // all orientations in one scan of the board.
  for (int pi = b.first_point; pi <= b.last_point; ++pi) {
    if (!is_stone(b.board[pi])) continue;  // cell (0, 0) or its neighbours hold the stones
    for (int o = 0; o < 8; ++o) {
      const PatternWindow w(*this, static_cast<Point>(pi), o);
      auto single = [&](Point q) { return g.string_size[g.string_head[q]] == 1; };
      auto one_string = [&](Point q) { return u.unit_string_count[at(b.unit_of_point[q])] == 1; };
      auto libs = [&](Point q) { return g.string_liberties[g.string_head[q]]; };
      auto white_or_off = [&](int dx, int dy) { return w.is(dx, dy, WHITE) || w.off(dx, dy); };
      auto black_or_off = [&](int dx, int dy) { return w.is(dx, dy, BLACK) || w.off(dx, dy); };
      auto both_set = [&](auto& scores, std::size_t u1, std::size_t u2) {
        // If either score is 0 both stay as they are, so a stone already found to have no score is
        // not revived by its partner.
        if (scores[u1] != 0 && scores[u2] != 0) scores[u1] = scores[u2] = 12;
      };
      const Point a = w.point(0, 0), d = w.point(1, 1);
      if (d != NO_POINT && b.board[a] == b.board[d] && b.unit_of_point[a] != b.unit_of_point[d]) {
        const std::size_t u1 = b.unit_of_point[a], u2 = b.unit_of_point[d];
        const bool cross_empty = w.empty(0, 1) && w.empty(1, 0);
        const bool singles = single(a) && single(d);
        const bool one_strings = one_string(a) && one_string(d);
        if (b.board[a] == WHITE && cross_empty && singles && one_strings) both_set(strict, u1, u2);
        if (b.board[a] == BLACK && cross_empty && singles && one_strings && loose[u1] != 0 && loose[u2] != 0) {
          // With two liberties each, the stones have only the two shared points left, and those
          // points have no way out past white stones or the edge. Such a pair changes its strict
          // scores and keeps its loose ones.
          const bool hemmed = libs(a) == 2 && libs(d) == 2 && white_or_off(2, 0) && white_or_off(1, -1) &&
                              white_or_off(-1, 1) && white_or_off(0, 2);
          if (hemmed) {
            both_set(strict, u1, u2);
          } else {
            loose[u1] = loose[u2] = 12;
          }
        }
        if (b.board[a] == WHITE && w.is(0, 1, BLACK) && w.empty(1, 0) && singles) {
          // Both stones then depend on the one empty point between them, and filling it would gain
          // no new liberty.
          const bool caught = libs(a) == 1 && libs(d) == 1 && black_or_off(1, -1) && black_or_off(2, 0);
          if (!caught && one_strings) both_set(strict, u1, u2);
        }
      }
      if (o <= 3 && b.board[pi] == WHITE) {
        // Anchored on the left stone: the shape's cell (0, 0) lies at (1, 0) of this one.
        const Point left = a, mid = w.point(1, 0), right = w.point(2, 0);
        if (mid != NO_POINT && right != NO_POINT && b.board[mid] == EMPTY && b.board[right] == WHITE &&
            b.unit_of_point[left] != b.unit_of_point[right] && single(left) && single(right) && one_string(left) &&
            one_string(right)) {
          put_stone(WHITE, mid);
          // The liberties are read while the trial stone is on the board: a connecting stone
          // without any would not join the pair.
          if (libs(mid) >= 1) both_set(strict, b.unit_of_point[left], b.unit_of_point[right]);
          take_back_stone();
        }
      }
    }
  }
}

}  // namespace go
