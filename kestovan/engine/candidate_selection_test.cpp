#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "kestovan/engine/analysis_test_support.h"
#include "kestovan/engine/go_engine.h"
#include "kestovan/engine/test_support.h"

namespace go {
namespace {

using testing::setup_position;

// Runs the candidate selection for the position at the level's budget.
std::unique_ptr<GoEngine> select_on(const std::vector<std::string>& rows, int level) {
  auto e = std::make_unique<GoEngine>();
  setup_position(*e, rows);
  e->game_state.play_level = static_cast<std::int16_t>(level);
  e->set_search_budget();
  e->build_reach_maps();
  e->score_opening();
  e->select_candidates();
  return e;
}

bool is_candidate(const GoEngine& e, int x, int y) { return e.evaluation_state.candidate[e.point_at(x, y)] != 0; }

TEST(CandidateSelection, OwnEyeAndKoPointAreNeverCandidates) {
  for (int level : {50, 100}) {
    SCOPED_TRACE(level);
    const auto rows = testing::corner_diagram(9, {"...X.....", "..X.X....", "...X.O...", "....OXO..", ".....O..."});
    auto e = std::make_unique<GoEngine>();
    setup_position(*e, rows);
    e->board_state.ko_point = e->point_at(6, 3);  // as if white had just taken a ko
    e->game_state.play_level = static_cast<std::int16_t>(level);
    e->set_search_budget();
    e->build_reach_maps();
    e->select_candidates();
    EXPECT_FALSE(is_candidate(*e, 4, 2));  // the eye inside four own stones
    EXPECT_FALSE(is_candidate(*e, 6, 3));  // the ko point
  }
}

// The simple rules on an eye at (5,5) inside four black stones; a white stone near
// gives the eye white influence, so only the own-eye rule can drop it.
TEST(CandidateSelection, OwnEyeUnlessAStringAroundItIsInAtari) {
  const struct {
    const char* name;
    std::vector<std::string> top_rows;
    bool candidate;
  } cases[] = {
      {"an own eye", {"", "", "..O", "....X", "...X.X", "....X"}, false},
      {"a stone around it with two liberties", {"", "", "....O", "...OX", "...X.X", "....X"}, false},
      {"a stone around it in atari", {"", "", "....O", "...OXO", "...X.X", "....X"}, true},
  };
  for (const auto& c : cases) {
    auto e = select_on(testing::corner_diagram(9, c.top_rows), 50);
    ASSERT_NE(e->board_state.stone_influence_map[WHITE][e->point_at(5, 5)], 0) << c.name;
    EXPECT_EQ(is_candidate(*e, 5, 5), c.candidate) << c.name;
  }
}

// Far from everything: from the fifth line inwards a point needs black reach. One white
// stone in the centre of 19 lines and no black stone: the fourth line stays, the fifth
// goes.
TEST(CandidateSelection, FifthLineAndInwardsNeedBlackReach) {
  std::vector<std::string> rows(19, std::string(19, '.'));
  rows[9][9] = 'O';
  auto e = select_on(rows, 50);
  EXPECT_TRUE(is_candidate(*e, 4, 10));
  EXPECT_FALSE(is_candidate(*e, 5, 10));
  EXPECT_FALSE(is_candidate(*e, 10, 5));
  EXPECT_TRUE(is_candidate(*e, 10, 4));
}

TEST(CandidateSelection, FirstLineNeedsOwnInfluence) {
  // Own stones in the top left only: the first line far from them is never a candidate,
  // in either rule set; near them it may be.
  const auto rows = testing::corner_diagram(13, {".............", ".............", "..X.........."});
  for (int level : {50, 100}) {
    auto e = select_on(rows, level);
    for (int x = 1; x <= 13; ++x) {
      const Point p = e->point_at(x, 13);
      if (e->board_state.stone_influence_map[BLACK][p] == 0) {
        EXPECT_FALSE(is_candidate(*e, x, 13)) << x;
      }
    }
    EXPECT_FALSE(is_candidate(*e, 13, 1));
  }
}

TEST(CandidateSelection, SecondLineRuleOnlyAbove9Lines) {
  // One own stone: the second line near it has own influence only.
  for (int size : {9, 13, 19}) {
    SCOPED_TRACE(size);
    std::vector<std::string> rows(static_cast<std::size_t>(size), std::string(static_cast<std::size_t>(size), '.'));
    rows[4][4] = 'X';
    rows[static_cast<std::size_t>(size - 2)][static_cast<std::size_t>(size - 2)] = 'O';
    auto e = select_on(rows, 50);
    const Point p = e->point_at(5, 2);
    ASSERT_NE(e->board_state.stone_influence_map[BLACK][p], 0);
    if (e->board_state.stone_influence_map[WHITE][p] == 0) {
      EXPECT_EQ(is_candidate(*e, 5, 2), size == 9);
    }
  }
}

TEST(CandidateSelection, ListIsOrderedByValueThenPoint) {
  auto e = std::make_unique<GoEngine>();
  setup_position(*e, testing::corner_diagram(9, {"........."}));
  auto& cand = e->evaluation_state.candidate;
  e->pattern_bonus.pattern_bonus.fill_points(0);
  e->game_state.static_value.fill_points(0);
  const Point a = e->point_at(2, 2), b = e->point_at(7, 2), c = e->point_at(3, 5), d = e->point_at(8, 8);
  for (Point p : {a, b, c, d}) cand[p] = 1;
  e->game_state.static_value[b] = 40;
  e->pattern_bonus.pattern_bonus[c] = 30;
  e->game_state.static_value[c] = 10;     // 40 too: b comes first, the lower point
  e->game_state.static_value[d] = -3600;  // never listed
  e->build_candidate_list();
  const auto& list = e->search_state.candidate_list;
  EXPECT_EQ(list[0], b);
  EXPECT_EQ(list[1], c);
  EXPECT_EQ(list[2], a);
  EXPECT_EQ(list[3], -1);
  EXPECT_EQ(e->search_state.examined[d], 0);
  EXPECT_EQ(e->search_state.examined[a], 1);
}

TEST(CandidateSelection, FullerRulesAdmitPointsNextToShortStrings) {
  // A white string in atari on the first line, far from own influence: at level 100 the
  // point next to it is a candidate although the first-line exclusion applies there.
  const auto rows = testing::corner_diagram(13, {"............O", "...........OX", "............X"});
  auto e = std::make_unique<GoEngine>();
  setup_position(*e, rows);
  e->game_state.play_level = 100;
  e->set_search_budget();
  e->build_reach_maps();
  e->select_candidates();
  EXPECT_TRUE(is_candidate(*e, 12, 1));
}

TEST(CandidateSelection, OpeningScoreDecidesItsQuadrant) {
  // At level 100 on 19x19 the corner patterns score the empty corners' 3-3 points: in
  // those quadrants exactly the points with a static value are candidates.
  std::vector<std::string> rows(19, std::string(19, '.'));
  rows[9][9] = 'X';
  rows[11][9] = 'X';
  auto e = std::make_unique<GoEngine>();
  setup_position(*e, rows);
  e->game_state.play_level = 100;
  e->set_search_budget();
  e->build_reach_maps();
  e->select_candidates();
  const auto& b = e->board_state;
  int checked = 0;
  for (int p = b.first_point; p <= b.last_point; ++p) {
    if (b.board[p] != EMPTY || b.point_quadrant[p] == 0) continue;
    EXPECT_EQ(e->evaluation_state.candidate[p] != 0, e->game_state.static_value[p] != 0) << p;
    ++checked;
  }
  EXPECT_GT(checked, 200);
  EXPECT_TRUE(is_candidate(*e, 3, 3));
}

}  // namespace
}  // namespace go

namespace go {
namespace {

TEST(CandidateSelection, OpeningNeverReadmitsTheKoPoint) {
  // The 3-3 point of an empty corner has a large static value; as the game's ko point
  // it stays out even where the opening decides the quadrant.
  std::vector<std::string> rows(19, std::string(19, '.'));
  rows[9][9] = 'X';
  rows[11][9] = 'X';
  auto e = std::make_unique<GoEngine>();
  setup_position(*e, rows);
  e->board_state.ko_point = e->point_at(3, 3);
  e->game_state.play_level = 100;
  e->set_search_budget();
  e->build_reach_maps();
  e->select_candidates();
  EXPECT_NE(e->game_state.static_value[e->point_at(3, 3)], 0);
  EXPECT_FALSE(is_candidate(*e, 3, 3));
  EXPECT_TRUE(is_candidate(*e, 17, 17));
}

TEST(CandidateSelection, NineLineTwoTwoPointsNeedOpponentInfluenceAtThe33) {
  // Opponent stones near the top left corner only: of the four 2-2 points only (2, 2)
  // may stay a candidate at level 100.
  const auto rows = testing::corner_diagram(9, {".........", ".........", "...O.....", ".....X...", "...X....."});
  auto e = std::make_unique<GoEngine>();
  setup_position(*e, rows);
  e->game_state.play_level = 100;
  e->set_search_budget();
  e->build_reach_maps();
  e->select_candidates();
  for (auto [x, y, three_x, three_y] : {std::array{8, 2, 7, 3}, {2, 8, 3, 7}, {8, 8, 7, 7}}) {
    if (e->board_state.stone_influence_map[WHITE][e->point_at(three_x, three_y)] == 0) {
      EXPECT_FALSE(is_candidate(*e, x, y)) << x << "," << y;
    }
  }
}

// The simple rules leave no marks behind: the race count of the first trial evaluation
// counts every liberty, as a count on clean marks does.
TEST(CandidateSelection, SimpleRulesLeaveNoMarksForTheRaceCount) {
  int marked_positions = 0;
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    auto e = testing::random_position(9, 40, seed, 50);
    e->set_search_budget();
    e->evaluate_position();
    const auto& b = e->board_state;
    for (int p = b.first_point; p <= b.last_point; ++p) marked_positions += b.area_space[BLACK][p] != 0;
    e->build_reach_maps();
    e->score_opening();
    e->select_candidates();
    for (int p = b.first_point; p <= b.last_point; ++p) ASSERT_EQ(b.scratch_marks[p], 0) << p;
    auto clean = std::make_unique<GoEngine>(*e);
    e->count_race_liberties();
    clean->board_state.scratch_marks.fill_range(b.first_point, b.last_point, 0);
    clean->count_race_liberties();
    for (int u = 1; u <= e->unit_table.unit_count; ++u) {
      EXPECT_EQ(e->race_liberties_table.race_liberties[static_cast<std::size_t>(u)],
                clean->race_liberties_table.race_liberties[static_cast<std::size_t>(u)])
          << "unit " << u;
    }
  }
  EXPECT_GT(marked_positions, 0) << "the positions have black area space to copy";
}

}  // namespace
}  // namespace go
