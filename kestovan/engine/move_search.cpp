// The one-ply move search: each candidate is tried with a black stone and the whole
// position evaluated again; a pressure term and a material count refine the values.
#include <algorithm>
#include <array>

#include "kestovan/engine/go_engine.h"

namespace go {

namespace {

// Weight of the pressure term by the liberties of the trial stone's string.
constexpr std::array<std::int16_t, 7> PRESSURE_WEIGHT = {0, 0, 1, 15, 40, 90, 3600};
// Material per stone by its string's liberties 1..4 (five or more add nothing).
constexpr std::array<int, 5> BLACK_LIBERTY_VALUE = {0, -101, -51, -11, -1};
// These are added to 100 per stone, negative for White, so a stone in atari counts for almost
// nothing: a white one gives -100 + 100 = 0, a black one 100 - 101 = -1. With two liberties the
// totals are -50 and 49.
constexpr std::array<int, 5> WHITE_LIBERTY_VALUE = {0, 100, 50, 10, 1};
constexpr int STONE_VALUE = 100;
// A trial stone this alive may press on weak opponent stones.
constexpr int PRESSING_STATUS = 65;

}  // namespace

// The test hook replaces the position evaluation and the returned balance, but the maps are still
// built after it. An abort returns 0, which can also be a true score, so callers must ask
// aborted() before using the result.
std::int16_t GoEngine::evaluate_score() {
  std::int16_t hooked_balance = 0;
  if (evaluation_test_hook) {
    hooked_balance = evaluation_test_hook();
  } else {
    evaluate_position();
  }
  if (aborted()) return 0;
  build_status_strength_max();
  compute_area_maps();
  if (game_state.play_level > 50) correct_area_at_edges();
  return evaluation_test_hook ? hooked_balance : compute_score_balance();
}

int GoEngine::compute_material_balance() const {
  const auto& b = board_state;
  const auto& g = game_state;
  int total = 0;
  for (int p = b.first_point; p <= b.last_point; ++p) {
    const std::uint8_t c = b.board[p];
    if (c != BLACK && c != WHITE) continue;
    const int liberties = g.string_liberties[g.string_head[p]];
    const auto& by_liberties = c == BLACK ? BLACK_LIBERTY_VALUE : WHITE_LIBERTY_VALUE;
    total += c == BLACK ? STONE_VALUE : -STONE_VALUE;
    if (liberties >= 1 && liberties <= 4) total += by_liberties[static_cast<std::size_t>(liberties)];
  }
  return total;
}

// Measures how far the pressure map has risen over base_pressure_map. An empty point gets strength
// times area in percent, so 60 and 50 give 30; a dying white stone gets its point_life_all value
// and passes it to empty neighbours. It reads the area map and statuses of the last evaluation, so
// evaluate_score must have run for this position first.
std::int16_t GoEngine::compute_pressure_gain() {
  const auto& b = board_state;
  auto& s = search_state;
  const auto& e = evaluation_state;
  poll();
  if (aborted()) return 0;
  s.pressure_map.fill_range(b.first_point, b.last_point, 0);
  s.weak_stone_spread.fill_range(b.first_point, b.last_point, 0);
  extend_strength_map(BLACK);
  for (int i = b.first_point; i <= b.last_point; ++i) {
    const Point p = static_cast<Point>(i);
    const std::uint8_t c = b.board[p];
    if (c == EMPTY) {
      s.pressure_map[p] = static_cast<std::uint8_t>(b.strength_map[BLACK][p] * area_maps.area_map[WHITE][p] / 100);
    } else if (c == WHITE && b.string_status_opp[p] == STATUS_DIES) {
      const std::uint8_t weak = e.point_life_all[p];
      s.pressure_map[p] = weak;
      if (weak == 0) continue;
      for (int d = 0; d < 4; ++d) {
        const Point n = static_cast<Point>(p + b.orth_offset[static_cast<std::size_t>(d)]);
        if (b.board[n] == EMPTY) s.weak_stone_spread[n] = std::max(s.weak_stone_spread[n], weak);
      }
    }
  }
  int gain = 0;
  for (int p = b.first_point; p <= b.last_point; ++p) {
    // Stones spread to points on both sides of the scan, and the first loop overwrites
    // pressure_map as it goes, so the two maps are merged only here. Points that fell below the
    // base do not reduce the gain.
    s.pressure_map[p] = std::max(s.pressure_map[p], s.weak_stone_spread[p]);
    if (s.pressure_map[p] > s.base_pressure_map[p]) gain += s.pressure_map[p] - s.base_pressure_map[p];
  }
  s.last_pressure_gain = static_cast<std::int16_t>(gain / 10);
  return s.last_pressure_gain;
}

void GoEngine::prepare_search() {
  const auto& b = board_state;
  auto& s = search_state;
  build_reach_maps();
  s.move_value.fill_range(b.first_point, b.last_point, 0);
  s.pressure_term.fill_range(b.first_point, b.last_point, 0);
  s.liberty_weight.fill_range(b.first_point, b.last_point, 0);
  s.base_score = evaluate_score();
  if (aborted()) return;
  s.base_pressure_map.fill_range(b.first_point, b.last_point, 0);
  // Called here only to fill pressure_map, which then becomes the base for the trial moves; the
  // returned gain is not needed.
  compute_pressure_gain();
  if (aborted()) return;
  s.base_pressure_map = s.pressure_map;
  score_opening();
  select_candidates();
  if (!aborted()) s.examined.fill_range(b.first_point, b.last_point, 0);
}

// The hook is given just the point, so the code sits in the board cell while it draws, and the
// real content goes back at once.
void GoEngine::draw_marked_point(Point point, std::uint8_t code) {
  auto& board = board_state.board;
  const std::uint8_t kept = board[point];
  board[point] = code;
  hooks().draw_board_point(point);
  board[point] = kept;
}

// Tracking is switched on around both board changes so that the influence maps follow the trial
// stone on and off. On abort it returns 0 before the take-back, so the caller must stop and not
// use the value.
std::int16_t GoEngine::try_move(Point p) {
  auto& s = search_state;
  auto& track = stone_influence_state.track_influence;
  track = 1;
  put_stone(BLACK, p);
  track = 0;
  if (game_options.show_thinking) {
    draw_marked_point(p, static_cast<std::uint8_t>(game_state.computer_colour + 4));
    game_options.thinking_trial_point = p;
  }
  s.trial_ko_point = evaluation_state.last_ko_point;
  const std::int16_t score = evaluate_score();
  if (aborted()) return 0;
  s.trial_ko_point = NO_POINT;
  track = 1;
  take_back_stone();
  track = 0;
  if (game_options.show_thinking) {
    hooks().draw_board_point(p);
    game_options.thinking_trial_point = 0;
  }
  return score;
}

// Moves the show-thinking best mark to point (0: no best point).
void GoEngine::set_best_point(Point point, Point& best) {
  if (game_options.show_thinking) {
    if (best > 0) hooks().draw_board_point(best);
    if (point > 0) draw_marked_point(point, MARK_BEST);
    game_options.thinking_best_point = point;
  }
  best = point;
}

// Values the candidates one by one, adds the pressure term, picks the best value over the board
// and settles ties by material. The variable best is local, so the result leaves through
// move_value and best_value.
void GoEngine::search_moves() {
  const auto& b = board_state;
  auto& s = search_state;
  auto& quick = stone_influence_state.quick_choice_flag;
  // An aborted search leaves both behind; neither may colour this one.
  s.trial_ko_point = NO_POINT;
  quick = 0;
  pattern_bonus.pattern_bonus.fill_range(b.first_point, b.last_point, 0);
  prepare_search();
  if (aborted()) return;

  s.best_value = -1;
  int valued = 0;
  Point best = 0;
  for (;;) {
    poll();
    if (aborted()) return;
    const Point p = s.candidate_list[static_cast<std::size_t>(valued)];
    if (p == -1) break;
    if (s.search_budget <= 1) quick = 1;
    if (quick != 0) {
      s.move_value[p] = static_cast<std::int16_t>(game_state.static_value[p] + pattern_bonus.pattern_bonus[p]);
    } else {
      const std::int16_t score = try_move(p);
      if (aborted()) return;
      s.move_value[p] = static_cast<std::int16_t>(score - s.base_score + game_state.static_value[p]);
      if (s.move_value[p] > 0 && evaluation_state.stone_status[p] > PRESSING_STATUS) {
        put_stone(BLACK, p);
        const int liberties = game_state.string_liberties[game_state.string_head[p]];
        // Counts above 6 share the last weight; with one liberty or none the weight is 0 and no
        // pressure is measured.
        const std::int16_t weight = PRESSURE_WEIGHT[static_cast<std::size_t>(std::min(liberties, 6))];
        if (weight == 0) {
          s.pressure_term[p] = 0;
        } else {
          const std::int16_t gain = compute_pressure_gain();
          if (aborted()) return;
          if (gain > 0) {
            s.pressure_term[p] = gain;
            s.liberty_weight[p] = weight;
          }
        }
        take_back_stone();
        // The stone was put without the influence maps; a command run in the poll with
        // the colours exchanged rebuilt them with the stone on the board.
        if (game_options.colours_swapped) rebuild_stone_influence();
      }
    }
    if (s.move_value[p] > s.best_value) {
      set_best_point(p, best);
      s.best_value = s.move_value[p];
    }
    ++valued;
    s.examined[p] = 1;
    poll();
    if (aborted()) return;
    // With a budget of 10 the loop ends after 10 candidates if the best value has reached
    // PASS_BELOW_VALUE; otherwise it goes on to at most 15, or to the -1 that ends the list.
    if (!((s.best_value < PASS_BELOW_VALUE || valued < s.search_budget) && valued <= s.search_budget + 4)) break;
  }
  poll();
  if (aborted()) return;

  for (int p = b.first_point; p <= b.last_point; ++p) {
    // The term is capped at the weight plus a tenth of itself: a pressure of 80 becomes 23 with
    // weight 15 and stays 80 with weight 3600. It counts only above two thirds of the first loop's
    // best value, so 23 is added when that value is 30.
    const int t = s.liberty_weight[p] + (s.pressure_term[p] * 10) / 100;
    s.pressure_term[p] = static_cast<std::int16_t>(std::min<int>(s.pressure_term[p], t));
    if (s.pressure_term[p] > (s.best_value * 2) / 3)
      s.move_value[p] = static_cast<std::int16_t>(s.move_value[p] + s.pressure_term[p]);
  }
  s.best_value = -1;
  for (int p = b.first_point; p <= b.last_point; ++p) {
    if (b.board[p] == EMPTY && s.move_value[p] > s.best_value) {
      set_best_point(static_cast<Point>(p), best);
      s.best_value = s.move_value[p];
    }
  }

  const int m0 = compute_material_balance();
  poll();
  if (aborted()) return;
  if (s.best_value > 0) {
    int tied = 0, best_gain = 0;
    Point kept = 0;
    for (int i = b.first_point; i <= b.last_point; ++i) {
      const Point p = static_cast<Point>(i);
      if (b.board[p] != EMPTY || s.move_value[p] != s.best_value) continue;
      ++tied;
      put_stone(BLACK, p);
      const int gain = compute_material_balance() - m0;
      take_back_stone();
      if (gain > best_gain) {
        best_gain = gain;
        kept = p;
      }
    }
    // Only a positive material gain sets kept, and equal gains leave the earlier point. Raising
    // its value by one makes it the sole maximum; if no tied move gains material, the tie remains.
    if (tied >= 2) {
      set_best_point(0, best);
      if (kept != 0) {
        ++s.move_value[kept];
        best = kept;
      }
    }
  }
  set_best_point(0, best);
  if (game_screen.sound_enabled) hooks().ring_bell();
  quick = 0;
}

}  // namespace go
