// The evaluation pipeline: level gates, polls and aborts, life and death on small
// boards, the score balance and the final count, and whole runs on random positions.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kestovan/engine/analysis_test_support.h"

namespace go {
namespace {

using testing::corner_diagram;
using testing::engine_for;
using testing::random_position;
using testing::ScriptedHooks;

// The score as the search takes it: the evaluation, then the area maps.
std::int16_t score_position(GoEngine& e) {
  e.evaluate_position();
  e.build_status_strength_max();
  e.compute_area_maps();
  if (e.game_state.play_level > 50) e.correct_area_at_edges();
  return e.compute_score_balance();
}

int status_at(const GoEngine& e, int x, int y) { return e.evaluation_state.stone_status[e.point_at(x, y)]; }
int black_area(const GoEngine& e, int x, int y) { return e.area_maps.area_map[BLACK][e.point_at(x, y)]; }
int white_area(const GoEngine& e, int x, int y) { return e.area_maps.area_map[WHITE][e.point_at(x, y)]; }

// Records the pass kind at every poll, so a test can see which passes ran.
struct PassRecorder : ScriptedHooks {
  explicit PassRecorder(GoEngine& e) : ScriptedHooks(e), engine(e) {}
  void handle_input(std::int16_t y) override {
    ScriptedHooks::handle_input(y);
    kinds.push_back(engine.evaluation_state.evaluation_pass);
    weights.push_back(engine.evaluation_state.shape_penalty_weight);
  }
  GoEngine& engine;
  std::vector<int> kinds;
  std::vector<int> weights;
};

const std::vector<std::string> kMiddleGame = {
    ".........", "..XX.OO..", ".X..XO.O.", "..X.XO...", "...XOO...", "..X.XO.O.", "...X.XO..", ".........", ".........",
};

TEST(EvaluationPipeline, LevelGatesPassesAndFriends) {
  struct Case {
    int level;
    std::vector<int> pass_kinds;  // the kind at each in-pass poll
    int rate_friends;
    int single_pass;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {0, {1}, 0, 1},  {30, {1}, 0, 1}, {31, {1}, 1, 1},
      {80, {1}, 1, 1}, {81, {5, 4, 3, 2, 1}, 1, 0}, {100, {5, 4, 3, 2, 1}, 1, 0},
      // clang-format on
  };
  for (const Case& c : cases) {
    auto e = engine_for(kMiddleGame, c.level);
    PassRecorder hooks(*e);
    e->set_hooks(hooks);
    e->evaluate_position();
    SCOPED_TRACE(c.level);
    // Polls: after the analysis, one per pass, and one before the stone status.
    ASSERT_EQ(hooks.kinds.size(), c.pass_kinds.size() + 2);
    for (std::size_t i = 0; i < c.pass_kinds.size(); ++i) EXPECT_EQ(hooks.kinds[i + 1], c.pass_kinds[i]);
    EXPECT_EQ(e->game_state.rate_friends, c.rate_friends);
    EXPECT_EQ(e->evaluation_state.single_pass, c.single_pass);
    // The pass weight is set during the passes and back at 100 afterwards.
    EXPECT_EQ(hooks.weights[1], 100);
    if (!c.single_pass) {
      EXPECT_EQ(hooks.weights[2], 10);
    }
    EXPECT_EQ(e->evaluation_state.shape_penalty_weight, 100);
    EXPECT_EQ(e->evaluation_state.size_blend_weight, 100);
  }
}

TEST(EvaluationPipeline, LowLevelThenFullLevelSwitchesBack) {
  auto e = engine_for(kMiddleGame, 20);
  e->evaluate_position();
  EXPECT_EQ(e->game_state.rate_friends, 0);
  EXPECT_EQ(e->evaluation_state.single_pass, 1);
  e->game_state.play_level = 100;
  e->evaluate_position();
  EXPECT_EQ(e->game_state.rate_friends, 1);
  EXPECT_EQ(e->evaluation_state.single_pass, 0);
  // The full level matches a fresh engine evaluated at 100 straight away.
  auto fresh = engine_for(kMiddleGame, 100);
  fresh->evaluate_position();
  EXPECT_EQ(e->evaluation_state.stone_status, fresh->evaluation_state.stone_status);
}

TEST(EvaluationPipeline, StrengthExtensionThresholdsStayApart) {
  // Above 70 the evaluation extends white's strength map before the eye analysis (which
  // keeps a copy of it); from 70 on the status-weighted maps extend it too.
  auto eye_strength = [](int level) {
    auto e = engine_for(kMiddleGame, level);
    e->evaluate_position();
    return e->eye_tables.eye_strength_white;
  };
  auto status_strength = [](int level) {
    auto e = engine_for(kMiddleGame, level);
    e->evaluate_position();
    e->build_status_strength_max();
    return e->board_state.strength_map[WHITE];
  };
  EXPECT_EQ(eye_strength(69), eye_strength(70));
  EXPECT_NE(eye_strength(70), eye_strength(71));
  EXPECT_NE(status_strength(69), status_strength(70));
  // The pipeline runs the analysis steps in the order the analysis helpers do.
  for (int level : {70, 71}) {
    auto manual = engine_for(kMiddleGame, level);
    testing::run_analysis(*manual);
    EXPECT_EQ(manual->eye_tables.eye_value, [&] {
      auto e = engine_for(kMiddleGame, level);
      e->evaluate_position();
      return e->eye_tables.eye_value;
    }());
  }
}

TEST(EvaluationPipeline, AbortAtEachPollStopsAtOnce) {
  for (int poll = 1; poll <= 7; ++poll) {
    auto e = engine_for(kMiddleGame, 100);
    PassRecorder hooks(*e);
    e->set_hooks(hooks);
    hooks.abort_at_poll(poll);
    e->evaluate_position();
    EXPECT_EQ(hooks.polls, poll);
    EXPECT_EQ(e->game_screen.abort_flag, 1);
    EXPECT_EQ(e->evaluation_state.shape_penalty_weight, 100);
    EXPECT_EQ(e->evaluation_state.size_blend_weight, 100);
  }
}

// Sets chosen life values at every in-pass poll (after the claims, before the friends
// and the races), so that the accumulation over the passes can be worked out by hand.
struct LifeSetter : ScriptedHooks {
  LifeSetter(GoEngine& e, int passes) : ScriptedHooks(e), engine(e), passes(passes) {}
  void handle_input(std::int16_t y) override {
    ScriptedHooks::handle_input(y);
    if (polls < 2 || polls > passes + 1) return;
    auto& ev = engine.evaluation_state;
    thresholds.emplace_back(ev.pass_threshold[BLACK], ev.pass_threshold[WHITE]);
    weights.push_back(ev.size_blend_weight);
    ev.unit_life_own[1] = 100;  // black: own 100, all 50
    ev.unit_life_all[1] = 50;
    ev.unit_life_own[2] = 100;  // white: both 100
    ev.unit_life_all[2] = 100;
  }
  GoEngine& engine;
  int passes;
  std::vector<std::pair<int, int>> thresholds;
  std::vector<int> weights;
};

TEST(EvaluationPipeline, PassWeightsAccumulateToAHundred) {
  // Two lone stones far apart: no links, no races, no friends to raise a unit of own
  // life 100. Five passes: black own 0+30+25+20+25 = 100, black all 5 x 50 * 20 / 100 =
  // 50; white own 5 x 20 = 100, white all 10+20+20+30+20 = 100. One pass keeps its values.
  // Status: black 100 * 95 / 100 + 50 * 5 / 100 = 97; white 100 * 5 / 100 + 100 * 95 / 100.
  for (const int level : {100, 80}) {
    const int passes = level > 80 ? 5 : 1;
    auto e = engine_for(corner_diagram(9, {"", "", "....X", "", "", "", "....O"}), level);
    LifeSetter hooks(*e, passes);
    e->set_hooks(hooks);
    e->evaluate_position();
    SCOPED_TRACE(level);
    ASSERT_EQ(e->unit_table.unit_count, 2);
    ASSERT_EQ(hooks.polls, passes + 2);
    const auto& ev = e->evaluation_state;
    if (passes == 5) {
      EXPECT_EQ(ev.acc_life_own[1], 100);
      EXPECT_EQ(ev.acc_life_all[1], 50);
      EXPECT_EQ(ev.acc_life_own[2], 100);
      EXPECT_EQ(ev.acc_life_all[2], 100);
      // Thresholds (black, white) and weights of the kinds 5 down to 1.
      EXPECT_EQ(hooks.thresholds,
                (std::vector<std::pair<int, int>>{{100, 40}, {40, 100}, {60, 100}, {100, 80}, {80, 100}}));
      EXPECT_EQ(hooks.weights, (std::vector<int>{100, 10, 30, 60, 100}));
    }
    EXPECT_EQ(ev.unit_life_own[1], 100);
    EXPECT_EQ(ev.unit_life_all[1], 50);
    EXPECT_EQ(ev.stone_status[e->point_at(5, 3)], 97);
    EXPECT_EQ(ev.stone_status[e->point_at(5, 7)], 100);
    EXPECT_EQ(ev.point_life_own[e->point_at(5, 3)], 100);
    EXPECT_EQ(ev.point_life_all[e->point_at(5, 3)], 50);
  }
}

TEST(EvaluationPipeline, PassThresholdsMarkTheSpacesFromTheEyeTables) {
  // Eye values and potentials of 39, 40, 60, 80 and 100 at five points: a point is in a
  // colour's space when its value reaches that colour's threshold of the pass kind.
  auto e = engine_for(corner_diagram(9, {}));
  const int values[] = {39, 40, 60, 80, 100};
  auto& et = e->eye_tables;
  et.eye_value.fill_points(0);
  et.eye_potential.fill_points(0);
  for (int i = 0; i < 5; ++i) {
    const Point p = e->point_at(i + 1, 1);
    et.eye_value[BLACK][p] = et.eye_value[WHITE][p] = static_cast<std::uint8_t>(values[i]);
    const Point q = e->point_at(i + 1, 2);
    et.eye_potential[BLACK][q] = et.eye_potential[WHITE][q] = static_cast<std::uint8_t>(values[i]);
  }
  struct Case {
    int kind;
    int black_in, white_in;  // how many of the five values reach the threshold
  };
  // Thresholds (black, white): 5 (100, 40), 4 (40, 100), 3 (60, 100), 2 (100, 80), 1 (80, 100).
  const std::vector<Case> cases = {{5, 1, 4}, {4, 4, 1}, {3, 3, 1}, {2, 1, 2}, {1, 2, 1}};
  for (const Case& c : cases) {
    e->set_pass_thresholds(static_cast<std::int16_t>(c.kind));
    const auto& b = e->board_state;
    for (int i = 0; i < 5; ++i) {
      const Point eye = e->point_at(i + 1, 1), area = e->point_at(i + 1, 2);
      const bool black_in = i >= 5 - c.black_in, white_in = i >= 5 - c.white_in;
      EXPECT_EQ(b.eye_space[BLACK][eye], black_in ? 20 : 0) << c.kind << " " << values[i];
      EXPECT_EQ(b.eye_space[WHITE][eye], white_in ? 20 : 0) << c.kind << " " << values[i];
      EXPECT_EQ(b.area_space[BLACK][area], black_in ? 20 : 0) << c.kind << " " << values[i];
      EXPECT_EQ(b.area_space[WHITE][area], white_in ? 20 : 0) << c.kind << " " << values[i];
      EXPECT_EQ(b.area_space[BLACK][eye], 0);
      EXPECT_EQ(b.eye_space[WHITE][area], 0);
    }
  }
}

TEST(EvaluationPipeline, KoStringMarks) {
  auto e = engine_for(corner_diagram(9, {"", "..XO", ".X.XO", "..XO", "", "", "...X", "...XX"}));
  e->search_state.trial_ko_point = e->point_at(3, 3);
  e->mark_ko_strings();
  EXPECT_EQ(e->evaluation_state.ko_string_mark[e->point_at(3, 2)], 1);
  EXPECT_EQ(e->evaluation_state.ko_string_mark[e->point_at(2, 3)], 1);
  EXPECT_EQ(e->evaluation_state.ko_string_mark[e->point_at(3, 4)], 1);
  EXPECT_EQ(e->evaluation_state.ko_string_mark[e->point_at(4, 3)], 1);
  EXPECT_EQ(e->evaluation_state.ko_string_mark[e->point_at(4, 2)], 0);  // white
  EXPECT_EQ(e->evaluation_state.ko_string_mark[e->point_at(4, 7)], 0);  // not next to the ko
  e->search_state.trial_ko_point = NO_POINT;
  e->mark_ko_strings();
  for (Point p = e->board_state.first_point; p <= e->board_state.last_point; ++p) {
    EXPECT_EQ(e->evaluation_state.ko_string_mark[p], 0);
  }
}

TEST(EvaluationPipeline, ThreeThreeStoneInAnEmptyCorner) {
  struct Case {
    std::vector<std::string> top;
    bool raised;
  };
  const std::vector<Case> cases = {
      {{"", "", "..X"}, true},
      {{"", "", "..X", "", "", "", "", "", "OOOOOOOOO"}, true},  // white far away
      {{"", "", "..X.O"}, false},                                // white at (+2, 0)
      {{"", "", "..X", "", "", "..O"}, true},                    // (0, +3) alone is allowed
      {{"", "", "..X...", "", "", "..O"}, true},
      {{"", "", "..X..O", "", "", "..O"}, false},  // (0, +3) and (+3, 0)
      {{"", "O", "..X"}, false},                   // (-1, -1)
      {{"", "", "..X", "", "", ".O"}, false},      // (-1, +3)
      {{"", "", "..X", "", ".O"}, false},          // (-1, +2)
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    for (int k = 0; k < 8; ++k) {
      const auto rows = testing::transform_diagram(corner_diagram(9, cases[i].top), k);
      auto e = engine_for(rows);
      auto& status = e->evaluation_state.stone_status;
      status.fill_points(0);
      e->raise_edge_shape_status();
      const auto [x, y] = testing::transform_xy(9, 3, 3, k);
      EXPECT_EQ(status[e->point_at(x, y)], cases[i].raised ? 65 : 0) << "case " << i << " symmetry " << k;
    }
  }
}

TEST(EvaluationPipeline, LifeAndDeathOnNineByNine) {
  // A black group with two clear eyes in the corner; a lone white stone inside a large
  // black area; a white group short of liberties.
  const std::vector<std::string> rows = {
      ".X.X.O...", "XXXXXO...", "OOOOOO...", ".........", ".........",
      "......XXX", "......X..", "......X.O", "......X..",
  };
  auto e = engine_for(rows);
  score_position(*e);
  EXPECT_GE(status_at(*e, 2, 1), 90) << "two eyes live";
  EXPECT_LE(status_at(*e, 9, 8), 20) << "a stone inside black's area is dead";
  EXPECT_GT(black_area(*e, 8, 8), 50);
  EXPECT_GT(black_area(*e, 1, 1), 50);
  EXPECT_GT(white_area(*e, 8, 2), 50);
}

TEST(EvaluationPipeline, CapturingRaceFiveLibertiesAgainstTwo) {
  // The white string inside has two liberties; the black string around it five or
  // more, on open ground: black wins the race, white dies.
  const std::vector<std::string> rows = {
      ".........", ".........", "...XXX...", "..XOOOX..", "..XO.OX..",
      "..XXOXX..", "...X.X...", ".........", ".........",
  };
  auto e = engine_for(rows);
  score_position(*e);
  EXPECT_LE(status_at(*e, 4, 4), 20);
  EXPECT_GE(status_at(*e, 3, 4), 50);
  EXPECT_GT(black_area(*e, 5, 5), 50);
}

TEST(EvaluationPipeline, RaceOfManyLibertiesAgainstTwo) {
  // Five white stones with two liberties, shut in by one black string with far more:
  // black wins the race whoever moves first.
  const std::vector<std::string> rows = {
      "XXXXXX...", "OOOOOX...", "..XXXX...", "XX.......", ".........",
      ".........", ".........", ".........", ".........",
  };
  for (int k = 0; k < 8; ++k) {
    auto e = engine_for(testing::transform_diagram(rows, k));
    score_position(*e);
    const auto [wx, wy] = testing::transform_xy(9, 3, 2, k);
    const auto [bx, by] = testing::transform_xy(9, 4, 3, k);
    EXPECT_LE(status_at(*e, wx, wy), 20) << k;
    EXPECT_GE(status_at(*e, bx, by), 70) << k;
    EXPECT_GT(black_area(*e, wx, wy), 50) << k;
  }
}

TEST(EvaluationPipeline, EmptyBoardBalanceIsWhitesEdgeWeight) {
  // Nothing on the board: black has no area, and white's area is the edge weight of
  // every point, so the balance is minus its tenth; the final count gives white the
  // 2x2 corner blocks (weight 80).
  for (int size : {9, 13, 19}) {
    auto e = testing::make_engine(size);
    int edge_sum = 0;
    for (int y = 1; y <= size; ++y) {
      for (int x = 1; x <= size; ++x) edge_sum += e->pattern_tables.edge_weight[e->point_at(x, y)];
    }
    EXPECT_EQ(score_position(*e), -(edge_sum / 10)) << size;
    EXPECT_EQ(e->sum_area_map(BLACK), 0);
    e->count_score();
    EXPECT_EQ(e->evaluation_state.score_black, 0);
    EXPECT_EQ(e->evaluation_state.score_white, 16);
  }
}

TEST(EvaluationPipeline, NearlyFullBoardScoresWithoutOverflow) {
  std::vector<std::string> rows(19, std::string(19, 'X'));
  for (int y = 0; y < 19; y += 3) {
    for (int x = (y % 2) * 2; x < 19; x += 4) rows[at(y)][at(x)] = '.';
  }
  auto e = engine_for(rows);
  const int score = score_position(*e);
  EXPECT_GT(score, 300);  // black's area near 100 on every point
  EXPECT_LE(score, 361 * 100 / 10);
  e->count_score();
  EXPECT_GT(e->evaluation_state.score_black, 0);
  EXPECT_EQ(e->evaluation_state.score_white, 0);
}

TEST(EvaluationPipeline, CountScoreCountsEachSideIndependently) {
  auto e = engine_for(corner_diagram(9, {"XO.", "..."}));
  auto& area = e->area_maps.area_map;
  area.fill_points(0);
  area[BLACK][e->point_at(1, 2)] = 51;  // empty: 1 for black
  area[BLACK][e->point_at(2, 1)] = 90;  // white stone: 2 for black
  area[BLACK][e->point_at(1, 1)] = 90;  // black's own stone: nothing
  area[BLACK][e->point_at(3, 1)] = 50;  // not above 50
  area[WHITE][e->point_at(1, 1)] = 60;  // black stone: 2 for white
  area[BLACK][e->point_at(2, 2)] = 60;  // one point for both sides
  area[WHITE][e->point_at(2, 2)] = 60;
  e->undo_stack.white_captured = 3;
  e->undo_stack.black_captured = 5;
  e->count_score();
  EXPECT_EQ(e->evaluation_state.score_black, 1 + 2 + 1 + 3);
  EXPECT_EQ(e->evaluation_state.score_white, 2 + 1 + 5);
}

TEST(EvaluationPipeline, ScoreBalanceSumsInThirtyTwoBits) {
  auto e = testing::make_engine(19);
  e->area_maps.area_map.fill_points(0);
  for (int y = 1; y <= 19; ++y) {
    for (int x = 1; x <= 19; ++x) e->area_maps.area_map[BLACK][e->point_at(x, y)] = 100;
  }
  EXPECT_EQ(e->sum_area_map(BLACK), 3610);
  EXPECT_EQ(e->compute_score_balance(), 3610);
}

TEST(EvaluationPipeline, ChangesOnlyItsOutputs) {
  auto e = engine_for(kMiddleGame, 100);
  testing::expect_restores(*e, "evaluate_position", [&] { e->evaluate_position(); });
  // Scratch marks and the per-unit claim slots are left clear for the next evaluation.
  for (Point p = e->board_state.first_point; p <= e->board_state.last_point; ++p) {
    EXPECT_EQ(e->board_state.scratch_marks[p], 0);
  }
  for (int r = 0; r <= e->region_claims.region_count; ++r) EXPECT_EQ(e->region_claims.claim_of_region[at(r)], 0);
  // A second evaluation gives the same results.
  const auto status = e->evaluation_state.stone_status;
  const auto life = e->evaluation_state.unit_life_all;
  e->evaluate_position();
  EXPECT_EQ(e->evaluation_state.stone_status, status);
  EXPECT_EQ(e->evaluation_state.unit_life_all, life);
}

TEST(EvaluationPipeline, EveryLevelOnRandomPositions) {
  struct Size {
    int size;
    int stones;
  };
  for (const Size s : {Size{9, 50}, Size{13, 110}, Size{19, 250}}) {
    for (int level = 0; level <= 100; ++level) {
      // Few positions per level keep the test fast under the sanitizers.
      for (std::uint32_t seed = 0; seed < (s.size == 19 ? 1u : 2u); ++seed) {
        auto e = random_position(s.size, s.stones, seed * 131 + static_cast<std::uint32_t>(level), level);
        const int score = score_position(*e);
        e->count_score();
        EXPECT_LE(std::abs(score), 3610);
        for (Point p = e->board_state.first_point; p <= e->board_state.last_point; ++p) {
          ASSERT_LE(e->evaluation_state.stone_status[p], 100);
        }
        for (int u = 1; u <= e->unit_table.unit_count; ++u) {
          ASSERT_LE(e->evaluation_state.unit_life_own[at(u)], 100);
          ASSERT_LE(e->evaluation_state.unit_life_all[at(u)], 100);
        }
      }
    }
  }
}

}  // namespace
}  // namespace go
