// A bonus per empty point for what the whole-board evaluation sees only slowly: cut
// strength, eye space, material won at once, and a few local shapes.
#include <algorithm>
#include <cstdlib>

#include "kestovan/engine/go_engine.h"
#include "kestovan/engine/pattern_window.h"

namespace go {

namespace {

// Scores the empty points from Black's side, using maps the engine must already have filled: eye
// strengths, areas, regions, reach and influence. One pass marks neighbours and eye gaps, the next
// measures how far each colour's strength fell, and a third turns those into a bonus and adds what
// a trial black stone wins. The shape pass runs last and adds to the same totals, reading the
// marks of neighbouring points, so these must be complete first. Results stay in the shared
// pattern bonus tables.
constexpr int MARKED = 20;
constexpr int STRONG = 50;  // "above 50" and "below 50" are both strict

// How far a colour's strength fell from before the eye analysis (a) to now (b): most
// where it halved.
std::uint8_t strength_drop(int a, int b) {
  // The result peaks at b = a / 2 and reaches 0 at b = 0 and at b = a. With a = 100, b = 50 gives
  // d = 50 and returns 100, while b = 80 gives d = 20 and returns 40. The division comes before
  // the doubling, so results are even and small drops vanish: a = 12, b = 6 gives 0.
  if (b > a) return 0;
  const int t = a / 2;
  const int d = std::max(0, t - std::abs(t - b));
  return static_cast<std::uint8_t>(2 * ((a * d) / 100));
}

}  // namespace

void GoEngine::compute_pattern_bonus() {
  const auto& b = board_state;
  const auto& g = game_state;
  auto& pb = pattern_bonus;
  const auto& eyes = eye_tables;
  const int base = compute_material_balance();
  // The later passes write drops and gap marks only at empty points, so without this reset a point
  // since occupied would keep its old values.
  pb.pattern_bonus.fill_range(b.first_point, b.last_point, 0);
  pb.black_strength_drop.fill_range(b.first_point, b.last_point, 0);
  pb.white_strength_drop.fill_range(b.first_point, b.last_point, 0);
  pb.eye_gap_mark.fill_range(b.first_point, b.last_point, 0);

  for (int p = b.first_point; p <= b.last_point; ++p) {
    const std::uint8_t c = b.board[p];
    if (c == BLACK || c == WHITE) {
      pb.no_white_neighbour[p] = 0;
      pb.no_black_neighbour[p] = 0;
      continue;
    }
    if (c != EMPTY) continue;
    if (b.area_space[BLACK][p] != 0 && area_maps.area_map[BLACK][p] < 50) pb.eye_gap_mark[p] = 100;
    int white_next = 0, black_next = 0;
    for (int d = 0; d < 4; ++d) {
      const std::uint8_t n = b.board[p + b.orth_offset[static_cast<std::size_t>(d)]];
      white_next += n == WHITE;
      black_next += n == BLACK;
    }
    pb.no_white_neighbour[p] = white_next == 0 ? 1 : 0;
    pb.no_black_neighbour[p] = black_next == 0 ? 1 : 0;
  }

  for (int p = b.first_point; p <= b.last_point; ++p) {
    if (b.board[p] != EMPTY) continue;
    pb.black_strength_drop[p] = strength_drop(eyes.eye_strength_black[p], b.strength_map[BLACK][p]);
    pb.white_strength_drop[p] = strength_drop(eyes.eye_strength_white[p], b.strength_map[WHITE][p]);
  }

  for (int i = b.first_point; i <= b.last_point; ++i) {
    const Point p = static_cast<Point>(i);
    if (b.board[p] != EMPTY) continue;
    const int bd = pb.black_strength_drop[p];
    const int wd = pb.white_strength_drop[p];
    int bonus = pb.pattern_bonus[p];
    const auto eye_neighbours = [&](Colour colour) {
      int n = 0;
      for (int d = 0; d < 4; ++d) {
        const Point q = static_cast<Point>(p + b.orth_offset[static_cast<std::size_t>(d)]);
        n += b.board[q] == EMPTY && b.eye_space[colour][q] == MARKED;
      }
      return n;
    };
    // One marked neighbour is not enough. With bd = 40 and two marked neighbours this adds 80 + 10
    // = 90.
    if (bd > 0) {
      const int n = eye_neighbours(BLACK);
      if (n > 1) bonus += 2 * bd + 5 * n;
    }
    if (wd > 0 && region_claims.region_value[b.eye_region_id[WHITE][p]] < 35) {
      const int n = eye_neighbours(WHITE);
      if (n > 1) bonus += wd + 5 * n;
    }
    // The stone is played for real, so every path from here must reach take_back_stone() or later
    // points would be judged on a changed board. As g is a reference, it shows the string after
    // the move. A stone left with one liberty earns nothing; otherwise only the gain above 100
    // counts, so a rise of 340 adds 240.
    put_stone(BLACK, p);
    if (g.string_liberties[g.string_head[p]] > 1) bonus += std::max(compute_material_balance() - base - 100, 0);
    take_back_stone();
    if (search_state.unit_reach_copy[BLACK][p] == SEVERAL_UNITS && eyes.eye_strength_white[p] != 0)
      bonus += 4 * bd + 10;
    if (search_state.unit_reach_copy[WHITE][p] == SEVERAL_UNITS) bonus += 2 * wd + 8;
    pb.pattern_bonus[p] = static_cast<std::int16_t>(bonus);
  }

  for (int p = b.first_point; p <= b.last_point; ++p) {
    if (b.board[p] == EMPTY) apply_pattern_shapes(static_cast<Point>(p));
  }
}

// The shapes S1..S8 around the empty point p. Cells are read by column and row, so a
// window cell beyond an edge reads as off the board and its maps as 0.
void GoEngine::apply_pattern_shapes(Point p) {
  const auto& b = board_state;
  auto& pb = pattern_bonus;
  const auto& eyes = eye_tables;
  const auto& area = area_maps.area_map;
  const auto& strength = b.strength_map;

  // First letter: b black, w white, a empty with white area; second: o orthogonal, g diagonal.
  // gaps sums marks of 100, so two marked neighbours give 200.
  int bo = 0, wo = 0, bg = 0, wg = 0, gaps = 0, ao = 0, ag = 0;
  for (int d = 0; d < 8; ++d) {
    const Point n = static_cast<Point>(p + b.dir_offset[static_cast<std::size_t>(d)]);
    const std::uint8_t c = b.board[n];
    const bool orthogonal = d < 4;
    if (c == BLACK) ++(orthogonal ? bo : bg);
    if (c == WHITE) ++(orthogonal ? wo : wg);
    if (c == EMPTY) {
      gaps += pb.eye_gap_mark[n];
      if (area[WHITE][n] != 0) ++(orthogonal ? ao : ag);
    }
  }
  const bool both_strong = strength[BLACK][p] > STRONG && strength[WHITE][p] > STRONG;
  const bool no_influence = b.stone_influence_map[BLACK][p] == 0 && b.stone_influence_map[WHITE][p] == 0;
  const int line_min = b.edge_line_min[p];
  const int line_max = b.edge_line_max[p];
  const int bd = pb.black_strength_drop[p];
  int bonus = 0;

  // Matches add up, so a shape that fits in two orientations scores twice.
  for (int o = 0; o < 8; ++o) {
    const PatternWindow w(*this, p, o);
    // A map's value at a window cell; 0 off the board.
    const auto cell = [&](const auto& map, int dx, int dy) -> int {
      const Point q = w.point(dx, dy);
      return q == NO_POINT ? 0 : map[q];
    };
    if (line_min == 1 && line_max >= 2 && w.line_min(0, 1) == 2 && w.is(-1, 1, BLACK) && w.is(-1, 0, WHITE) &&
        both_strong && cell(pb.no_white_neighbour, 1, 0) != 0) {
      bonus += 201;
    }
    // Each oriented shape below is its own mirror image, so trying all eight orientations would
    // count one match twice.
    if (o > 3) continue;
    // An off-board cell reads 0 and would pass the "below STRONG" tests; the two line checks keep
    // every cell used here on the board.
    if (line_min >= 2 && w.line_min(1, 0) >= 2 && cell(pb.no_white_neighbour, 1, 0) != 0 && w.is(-1, 0, WHITE) &&
        both_strong && cell(strength[WHITE], 1, 1) < STRONG && cell(strength[WHITE], 1, -1) < STRONG &&
        cell(strength[BLACK], 0, 1) > STRONG && cell(strength[BLACK], 0, -1) > STRONG) {
      bonus += 200;
    }
    // Here p is the corner point itself, but the 1000 goes to the point two steps in on both axes:
    // an empty (1, 1) credits (3, 3).
    if (line_max == 1 && w.off(-1, -1) && w.point(2, 2) != NO_POINT && w.line_min(2, 2) == 3 && no_influence) {
      pb.pattern_bonus[w.point(2, 2)] += 1000;
    }
    if (w.is(-1, 0, WHITE) && cell(b.area_space[BLACK], 1, 0) != 0) bonus += 4 * bd;
    if (area[BLACK][p] < STRONG && cell(area[BLACK], 1, 0) < STRONG && eyes.eye_strength_black[p] > STRONG &&
        cell(eyes.eye_strength_black, 1, 0) < STRONG && strength[WHITE][p] < STRONG &&
        cell(b.area_space[BLACK], 1, 0) != 0 && !(line_min == 1 && wo == 0 && wg == 0)) {
      bonus += 200;
    }
    // What follows does not depend on orientation, so it is counted once.
    if (o != 0) continue;
    if (line_min == 3 && no_influence) bonus += 200;
    if (area[BLACK][p] < STRONG && eyes.eye_strength_black[p] > STRONG && strength[WHITE][p] > STRONG &&
        b.area_space[BLACK][p] == 0 && (wo == 0 || bg > 0 || bo > 0)) {
      bonus += line_min > 2 ? gaps : gaps / 2;
    }
    if (both_strong && (wo == 0 || bo > 0 || (wo == 1 && bg >= 2))) bonus += 40 * (ao + ag);
  }
  // Added, not assigned: p already holds the earlier pass's bonus and perhaps the 1000 credited
  // from a corner.
  pb.pattern_bonus[p] = static_cast<std::int16_t>(pb.pattern_bonus[p] + bonus);
}

}  // namespace go
