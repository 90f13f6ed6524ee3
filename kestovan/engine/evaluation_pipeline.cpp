// The evaluation of one position: tactical reading, units, links, strength maps and
// eyes, then up to five weighted passes of regions, claims and life percentages, handed
// to every stone as its status; the score balance and the final count.
#include <algorithm>

#include "kestovan/engine/go_engine.h"
#include "kestovan/engine/pattern_window.h"

namespace go {

namespace {
// Cells of the corner area, relative to a 3-3 stone with the corner at (-2, -2), that
// must hold no white stone for the stone to be kept alive.
// clang-format off
constexpr std::array<std::array<int, 2>, 24> CORNER_AREA = {{
    {-2, -2}, {-1, -2}, {0, -2}, {1, -2}, {2, -2}, {3, -2},
    {-2, -1}, {-1, -1}, {0, -1}, {1, -1}, {2, -1}, {3, -1},
    {-2, 0},  {-1, 0},  {1, 0},  {2, 0},
    {-2, 1},  {-1, 1},  {0, 1},
    {-2, 2},  {-1, 2},  {0, 2},
    {-2, 3},  {-1, 3},
    // clang-format on
}};
}  // namespace

bool GoEngine::poll_aborted() {
  hooks().handle_input(POINTER_READ_Y);
  return game_screen.abort_flag != 0;
}

void GoEngine::evaluate_position() {
  auto& b = board_state;
  auto& e = evaluation_state;
  // The pass weights are 100 between evaluations, also after an abort mid-pass.
  struct RestoreWeights {
    EvaluationState& e;
    ~RestoreWeights() { e.shape_penalty_weight = e.size_blend_weight = 100; }
  } restore_weights{e};
  const auto& ut = unit_table;
  const int level = game_state.play_level;
  game_state.rate_friends = level > 30 ? 1 : 0;
  e.single_pass = level <= 80 ? 1 : 0;

  find_cutting_points();
  mark_ko_strings();
  assess_all_strings();
  build_link_templates();
  build_units();
  copy_string_status_to_units();
  list_enemy_neighbours();
  build_unit_proximity_list();
  build_unit_links();
  score_unit_eyes();
  if (poll_aborted()) return;

  if (level > 80) radiate_safe_stones();
  area_maps.strength_snapshot1 = b.strength_map;
  if (level > 80) {
    extend_strength_map(WHITE);
    radiate_weak_white_stones();
  }
  area_maps.strength_snapshot2 = b.strength_map;
  radiate_all_stones();
  if (level > 70) extend_strength_map(WHITE);

  analyse_eye_space();
  count_race_liberties();
  index_proximity_list();

  const int n = ut.unit_count;
  for (int u = 1; u <= n; ++u) e.acc_life_own[at(u)] = e.acc_life_all[at(u)] = 0;

  const int first_kind = e.single_pass != 0 ? 1 : 5;
  for (int kind = first_kind; kind >= 1; --kind) {
    const PassKind& pass = PASS_KINDS[at(kind)];
    e.evaluation_pass = static_cast<std::int16_t>(kind);
    e.shape_penalty_weight = e.size_blend_weight = pass.pass_weight;
    set_pass_thresholds(static_cast<std::int16_t>(kind));
    number_regions();
    // The units' reach is made once, where the first pass makes it; only the claims it
    // makes on each pass's regions are made again.
    if (kind == first_kind) record_unit_reach(true);
    claim_regions_from_reach();
    for (int u = 1; u <= n; ++u) {
      const auto& row = region_claims.claim_matrix[at(u)];
      const LifePercents life = compute_life_percents(row);
      e.unit_life_own[at(u)] = static_cast<std::uint8_t>(life.own);
      e.unit_life_all[at(u)] = static_cast<std::uint8_t>(life.all);
      friend_sets.unit_claimed_value_sum[at(u)] =
          saturating_add(e.unit_eye_value_sum[at(u)], e.unit_area_value_sum[at(u)]);
    }
    if (poll_aborted()) return;
    if (game_state.rate_friends != 0) {
      for (int u = 1; u <= n; ++u) {
        if (e.unit_life_own[at(u)] < 100) rate_life_with_friends(u, e.unit_life_own[at(u)]);
      }
    }
    adjust_life_for_races();
    for (int u = 1; u <= n; ++u) {
      const bool black = u <= ut.black_unit_count;
      const int own_weight = black ? pass.black_own_weight : 20;
      const int all_weight = black ? 20 : pass.white_all_weight;
      e.acc_life_own[at(u)] =
          static_cast<std::uint8_t>(e.acc_life_own[at(u)] + e.unit_life_own[at(u)] * own_weight / 100);
      e.acc_life_all[at(u)] =
          static_cast<std::uint8_t>(e.acc_life_all[at(u)] + e.unit_life_all[at(u)] * all_weight / 100);
    }
  }

  if (e.single_pass == 0) {
    for (int u = 1; u <= n; ++u) {
      e.unit_life_own[at(u)] = e.acc_life_own[at(u)];
      e.unit_life_all[at(u)] = e.acc_life_all[at(u)];
    }
  }
  spread_life_along_links();
  apply_tactical_results();

  e.stone_status.fill_range(b.first_point, b.last_point, 0);
  e.point_life_all.fill_range(b.first_point, b.last_point, 0);
  e.point_life_own.fill_range(b.first_point, b.last_point, 0);
  for (int u = 1; u <= n; ++u) {
    for (int i = ut.unit_first_stone[at(u)]; i <= ut.unit_last_stone[at(u)]; ++i) {
      const Point s = ut.unit_stones[at(i)];
      e.point_life_own[s] = e.unit_life_own[at(u)];
      e.point_life_all[s] = e.unit_life_all[at(u)];
    }
  }
  if (poll_aborted()) return;

  for (Point p = b.first_point; p <= b.last_point; ++p) {
    const int own = e.point_life_own[p];
    const int all = e.point_life_all[p];
    if (b.board[p] == BLACK) e.stone_status[p] = static_cast<std::uint8_t>(own * 95 / 100 + all * 5 / 100);
    if (b.board[p] == WHITE) e.stone_status[p] = static_cast<std::uint8_t>(own * 5 / 100 + all * 95 / 100);
  }
  raise_edge_shape_status();
}

void GoEngine::mark_ko_strings() {
  const auto& b = board_state;
  const auto& g = game_state;
  auto& marks = evaluation_state.ko_string_mark;
  marks.fill_range(b.first_point, b.last_point, 0);
  const Point ko = search_state.trial_ko_point;
  if (ko == NO_POINT) return;
  for (int d = 0; d < 4; ++d) {
    const Point q = static_cast<Point>(ko + b.orth_offset[at(d)]);
    if (b.board[q] != BLACK) continue;
    for (Point s = g.string_head[q]; s != 0; s = g.string_next[s]) marks[s] = 1;
  }
}

void GoEngine::set_pass_thresholds(std::int16_t kind) {
  auto& b = board_state;
  auto& e = evaluation_state;
  const PassKind& pass = PASS_KINDS[at(kind)];
  e.pass_threshold[BLACK] = pass.black_threshold;
  e.pass_threshold[WHITE] = pass.white_threshold;
  // Every cell from first_point to last_point is written, 20 or 0; through plain
  // pointers to the four separate maps the loop runs many cells at a time.
  const int count = b.last_point - b.first_point + 1;
  for (Colour c = BLACK; c <= WHITE; ++c) {
    const std::uint8_t threshold = e.pass_threshold[c];
    const std::uint8_t* __restrict potential = &eye_tables.eye_potential[c][b.first_point];
    const std::uint8_t* __restrict value = &eye_tables.eye_value[c][b.first_point];
    std::uint8_t* __restrict area = &b.area_space[c][b.first_point];
    std::uint8_t* __restrict eye = &b.eye_space[c][b.first_point];
    for (int i = 0; i < count; ++i) {
      area[i] = potential[i] >= threshold ? 20 : 0;
      eye[i] = value[i] >= threshold ? 20 : 0;
    }
  }
}

void GoEngine::raise_edge_shape_status() {
  const auto& b = board_state;
  auto& status = evaluation_state.stone_status;
  const PointList corners(b.first_point, b.last_point, [&](int p) {
    return b.board[p] == BLACK && b.edge_line_min[p] == 3 && b.edge_line_max[p] == 3;
  });
  for (int orientation = 0; orientation < 4; ++orientation) {
    for (const Point p : corners) {
      const PatternWindow w(*this, p, orientation);
      if (w.line_max(-2, -2) != 1) continue;
      bool clear = true;
      for (const auto& cell : CORNER_AREA) clear = clear && !w.is(cell[0], cell[1], WHITE);
      if (!clear || (w.is(0, 3, WHITE) && w.is(3, 0, WHITE))) continue;
      status[p] = std::max<std::uint8_t>(status[p], 65);
    }
  }
}

std::int16_t GoEngine::sum_area_map(Colour colour) const {
  const auto& b = board_state;
  std::int32_t sum = 0;  // a one-sided 19x19 board passes 16 bits
  for (Point p = b.first_point; p <= b.last_point; ++p) {
    if (b.board[p] != OFF_BOARD) sum += area_maps.area_map[colour][p];
  }
  return static_cast<std::int16_t>(sum / 10);
}

std::int16_t GoEngine::compute_score_balance() const {
  return static_cast<std::int16_t>(sum_area_map(BLACK) - sum_area_map(WHITE));
}

void GoEngine::count_score() {
  const auto& b = board_state;
  auto& e = evaluation_state;
  int black = 0;
  int white = 0;
  // A point counts for each side whose area holds it; it can count for both.
  for (Point p = b.first_point; p <= b.last_point; ++p) {
    const std::uint8_t code = b.board[p];
    if (code == OFF_BOARD) continue;
    if (area_maps.area_map[BLACK][p] > 50) black += code == EMPTY ? 1 : (code == WHITE ? 2 : 0);
    if (area_maps.area_map[WHITE][p] > 50) white += code == EMPTY ? 1 : (code == BLACK ? 2 : 0);
  }
  e.score_black = static_cast<std::int16_t>(black + undo_stack.white_captured);
  e.score_white = static_cast<std::int16_t>(white + undo_stack.black_captured);
}

}  // namespace go
