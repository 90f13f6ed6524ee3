// Capture races: the race tables, race liberties, enemy lists and the tactical results.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kestovan/engine/analysis_test_support.h"

namespace go {
namespace {

TEST(CaptureRaces, TablesRiseWithTheLibertyLeadAndMovingFirstHelps) {
  for (int m = 0; m <= 7; ++m) {
    for (int d = -5; d <= 5; ++d) {
      const int a = race_table_value(RACE_WIN_OPPONENT_FIRST, m, d);
      const int b = race_table_value(RACE_WIN_OWN_FIRST, m, d);
      EXPECT_GE(b, a) << m << " " << d;
      EXPECT_LE(race_table_value(RACE_WIN_OPPONENT_FIRST, m, d - 1), a);
      EXPECT_LE(race_table_value(RACE_WIN_OWN_FIRST, m, d - 1), b);
      EXPECT_GE(a, 0);
      EXPECT_LE(b, 100);
    }
  }
  // Equal liberties favour the side to move.
  for (int m = 1; m <= 6; ++m) {
    EXPECT_LE(race_table_value(RACE_WIN_OPPONENT_FIRST, m, 0), 20);
    EXPECT_GE(race_table_value(RACE_WIN_OWN_FIRST, m, 0), 60);
  }
  EXPECT_EQ(race_table_value(RACE_WIN_OPPONENT_FIRST, 2, 1), 80);
  EXPECT_EQ(race_table_value(RACE_WIN_OWN_FIRST, 9, -1), 20);
}

std::unique_ptr<GoEngine> analysed(const std::vector<std::string>& rows) {
  auto e = testing::engine_for(rows);
  testing::run_analysis(*e);
  e->list_enemy_neighbours();
  return e;
}

TEST(CaptureRaces, EyeLibertiesCountThroughTheBigEyeTable) {
  // A lone black stone in the middle: 4 liberties, of which some are marked as eye
  // points. Eye liberties count 0, 1, 2, 3, 5; the others 1 each (no safe ones: a
  // white stone there would have three liberties).
  for (int eyes = 0; eyes <= 4; ++eyes) {
    auto e = analysed(testing::corner_diagram(9, {"", "", "", "", "....X"}));
    const Point stone = e->point_at(5, 5);
    auto& eye = e->eye_tables.eye_value[BLACK];
    eye.fill_points(0);
    for (int d = 0; d < eyes; ++d) eye[stone + e->board_state.orth_offset[at(d)]] = 100;
    e->count_unit_race_liberties(1);
    const int big[] = {0, 1, 2, 3, 5};
    EXPECT_EQ(e->race_liberties_table.race_liberties[1], big[eyes] + (4 - eyes)) << eyes;
    EXPECT_EQ(e->race_liberties_table.best_second_liberties[1], 1);  // 3 open neighbours - 2
  }
}

TEST(CaptureRaces, DeadEnemiesAndSafeLiberties) {
  // Black in the corner next to a white stone in atari that dies: its stones count
  // through the big-eye table less 2 (one stone: nothing). The corner liberty where
  // white would have one liberty counts twice, less one without eye liberties.
  auto e = analysed(testing::corner_diagram(9, {".XO", "X.X", "..."}));
  e->eye_tables.eye_value[BLACK].fill_points(0);
  const int unit = e->board_state.unit_of_point[e->point_at(2, 1)];
  e->count_unit_race_liberties(unit);
  const auto& r = e->race_liberties_table;
  EXPECT_GE(r.race_liberties[at(unit)], 1);
  for (Point p = e->board_state.first_point; p <= e->board_state.last_point; ++p) {
    ASSERT_EQ(e->board_state.scratch_marks[p], 0);
  }
}

// Race liberties counted on freshly analysed positions, with no point marked as an eye.
TEST(CaptureRaces, LibertyCountsOfFreshPositions) {
  struct Unit {
    int x, y;  // a stone of the unit
    int liberties, second, weak, with_friends;
  };
  struct Case {
    const char* name;
    std::vector<std::string> top;
    std::vector<Unit> units;
  };
  const std::vector<Case> cases = {
      // Corner string of three: liberties (1,1) (3,1) (3,2) (2,3) (1,3); a white stone at
      // (1,1) would have no liberty, so that one is safe and counts twice, less one for
      // having no eye liberty: 5 + 1 - 1 = 5. Best second count: (3,2) and (2,3) each
      // have two unmarked empty neighbours, 2 - 2 = 0. The lone stone at (7,7): 4
      // liberties, and each has three fresh neighbours, 3 - 2 = 1; friends add 1.
      {"corner string and a lone stone",
       {".X", "XX", "", "", "", "", "......X"},
       {{2, 1, 5, 0, 0, 5}, {7, 7, 4, 1, 0, 5}}},
      // A black string of five around a white stone in atari: nine liberties, none safe;
      // (3,5) and (5,5) have three fresh neighbours each (1). The white stone, lost when
      // black moves first, is a weak enemy of size 1 (BIG(1) - 2 adds nothing). White has
      // its one liberty (4,5), whose three other neighbours are fresh: 1.
      {"string around a stone in atari", {"", "", "..XXX", "..XOX"}, {{3, 3, 9, 1, 1, 10}, {4, 4, 1, 1, 0, 2}}},
  };
  for (const Case& c : cases) {
    auto e = analysed(testing::corner_diagram(9, c.top));
    e->eye_tables.eye_value.fill_points(0);
    e->count_race_liberties();
    ASSERT_EQ(e->unit_table.unit_count, static_cast<int>(c.units.size())) << c.name;
    const auto& r = e->race_liberties_table;
    for (const Unit& u : c.units) {
      const int unit = e->board_state.unit_of_point[e->point_at(u.x, u.y)];
      SCOPED_TRACE(::testing::Message() << c.name << " unit " << unit);
      EXPECT_EQ(r.race_liberties[at(unit)], u.liberties);
      EXPECT_EQ(r.best_second_liberties[at(unit)], u.second);
      EXPECT_EQ(r.largest_weak_enemy[at(unit)], u.weak);
      EXPECT_EQ(e->unit_links.friend_race_liberties[at(unit)], u.with_friends);
    }
    for (Point p = e->board_state.first_point; p <= e->board_state.last_point; ++p) {
      ASSERT_EQ(e->board_state.scratch_marks[p], 0);
    }
  }
  // Linked, the two black units of the first case pool their liberties, each friend
  // bringing one less: 5 + (4 - 1) + max(0, 1) = 9 and 4 + (5 - 1) + 1 = 9.
  auto e = analysed(testing::corner_diagram(9, cases[0].top));
  e->eye_tables.eye_value.fill_points(0);
  e->add_unit_link(1, 2, 50);
  e->add_unit_link(2, 1, 50);
  e->count_race_liberties();
  EXPECT_EQ(e->unit_links.friend_race_liberties[1], 9);
  EXPECT_EQ(e->unit_links.friend_race_liberties[2], 9);
}

TEST(CaptureRaces, EnemyListsAcrossOneEmptyPoint) {
  // White at a one-point jump and diagonally: both are enemies; the far one is not.
  auto e = analysed(testing::corner_diagram(9, {"", "", "", "....X.O", "...O", "", "", "....O"}));
  const auto& r = e->race_liberties_table;
  const int black = e->board_state.unit_of_point[e->point_at(5, 4)];
  std::vector<int> enemies;
  int i = 0;
  while (!(r.enemy_neighbour_list[at(i)] == -1 && r.enemy_neighbour_list[at(i + 1)] == black)) ++i;
  for (i += 2; r.enemy_neighbour_list[at(i)] != -1; ++i) enemies.push_back(r.enemy_neighbour_list[at(i)]);
  std::vector<int> expected = {e->board_state.unit_of_point[e->point_at(4, 5)],
                               e->board_state.unit_of_point[e->point_at(7, 4)]};
  std::sort(enemies.begin(), enemies.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(enemies, expected);
  EXPECT_EQ(r.enemy_neighbour_list[at(r.enemy_list_fill)], -1);
}

TEST(CaptureRaces, SingleEnemiesAndPairs) {
  // Unit 1 (3 race liberties) against units 2 and 3 (2 each): table A gives 80, B 98.
  auto e = testing::make_engine(9);
  auto& r = e->race_liberties_table;
  auto& ev = e->evaluation_state;
  e->unit_table.unit_count = 3;
  const std::vector<std::int16_t> list = {-1, 1, 2, 3, -1, 2, -1, 3, -1};
  std::copy(list.begin(), list.end(), r.enemy_neighbour_list.begin());
  r.enemy_list_fill = static_cast<std::int16_t>(list.size() - 1);
  const int liberties[] = {0, 3, 2, 2};
  const int own[] = {0, 0, 50, 30}, all[] = {0, 0, 40, 20};
  for (int u = 1; u <= 3; ++u) {
    r.race_liberties[at(u)] = e->unit_links.friend_race_liberties[at(u)] = static_cast<std::int16_t>(liberties[u]);
    ev.unit_life_own[at(u)] = static_cast<std::uint8_t>(own[u]);
    ev.unit_life_all[at(u)] = static_cast<std::uint8_t>(all[u]);
    e->eye_tables.unit_eye_score_strict[at(u)] = 5;
    e->eye_tables.unit_eye_score_loose[at(u)] = 10;
  }
  ev.unit_eye_value_sum[1] = 30;
  e->friend_sets.unit_claimed_value_sum[1] = 30;
  e->rate_races_of_unit(1);
  // Own life: unit 2 alone 40 * (60 * 80 / 100) / 100 = 19, unit 3 alone 25, the pair
  // (eye sum 40: 93) 93 * ((60 * 80 / 100) * (80 * 80 / 100) / 100) / 100 = 27.
  EXPECT_EQ(e->race_work.unit_life_own_copy[1], 27);
  // All-regions life: unit 3 alone, 93 * (70 * 98 / 100) / 100 = 63.
  EXPECT_EQ(e->race_work.unit_life_all_copy[1], 63);
}

TEST(CaptureRaces, NeighboursOfAUnitRiseFromItsRaces) {
  // Black unit 1 (3 race liberties) against white 2 (3) and 3 (5). Table A: (m 3, d 0)
  // 10 and (m 3, d -2) 0, so MA = 10; table B likewise 70 and 0, MB = 70.
  // vAll = (100 - 10) * ((100 - own 20) * best all 70 / 100) / 100 = 90 * 56 / 100 = 50;
  // vOwn = (100 - 70) * ((100 - all 60) * best own 50 / 100) / 100 = 30 * 20 / 100 = 6.
  auto e = testing::make_engine(9);
  auto& r = e->race_liberties_table;
  auto& ev = e->evaluation_state;
  e->unit_table.unit_count = 3;
  e->unit_table.black_unit_count = 1;
  const std::vector<std::int16_t> list = {-1, 1, 2, 3, -1, 2, 1, -1, 3, 1, -1};
  std::copy(list.begin(), list.end(), r.enemy_neighbour_list.begin());
  r.enemy_list_fill = static_cast<std::int16_t>(list.size() - 1);
  const int liberties[] = {0, 3, 3, 5};
  const int own[] = {0, 20, 50, 0}, all[] = {0, 60, 40, 70};
  for (int u = 1; u <= 3; ++u) {
    r.race_liberties[at(u)] = e->unit_links.friend_race_liberties[at(u)] = static_cast<std::int16_t>(liberties[u]);
    ev.unit_life_own[at(u)] = e->race_work.unit_life_own_copy[at(u)] = static_cast<std::uint8_t>(own[u]);
    ev.unit_life_all[at(u)] = e->race_work.unit_life_all_copy[at(u)] = static_cast<std::uint8_t>(all[u]);
  }
  e->rate_races_of_neighbours(1);
  const auto& w = e->race_work;
  EXPECT_EQ(w.unit_life_all_copy[2], 50);  // raised from 40
  EXPECT_EQ(w.unit_life_all_copy[3], 70);
  EXPECT_EQ(w.unit_life_own_copy[2], 50);
  EXPECT_EQ(w.unit_life_own_copy[3], 6);   // raised from 0
  EXPECT_EQ(w.unit_life_own_copy[1], 20);  // the unit itself is not touched
}

TEST(CaptureRaces, TacticalResults) {
  struct Case {
    int opp, own, ko;
    int life_own, life_all;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {STATUS_LIVES, STATUS_LIVES, 0, 80, 90},
      {STATUS_DIES, STATUS_LIVES, 0, 0, 90},
      // clang-format on
      {STATUS_DIES, STATUS_DIES, 0, 0, 0},
      {STATUS_DIES, STATUS_DIES, 1, 10, 10},  // a ko keeps 10
      {STATUS_LIVES, STATUS_LIVES, 1, 80, 90},
  };
  for (const Case& c : cases) {
    auto e = testing::make_engine(9);
    e->unit_table.unit_count = 1;
    e->unit_tactics.unit_tactical_opp[1] = static_cast<std::int16_t>(c.opp);
    e->unit_tactics.unit_tactical_own[1] = static_cast<std::int16_t>(c.own);
    e->unit_tactics.unit_tactical_ko[1] = static_cast<std::int16_t>(c.ko);
    e->evaluation_state.unit_life_own[1] = 80;
    e->evaluation_state.unit_life_all[1] = 90;
    e->apply_tactical_results();
    EXPECT_EQ(e->evaluation_state.unit_life_own[1], c.life_own);
    EXPECT_EQ(e->evaluation_state.unit_life_all[1], c.life_all);
  }
}

TEST(CaptureRaces, UnitWithoutEnemiesKeepsItsValues) {
  auto e = analysed(testing::corner_diagram(9, {"", "", "..X", "", "", "", "......O"}));
  e->count_race_liberties();
  for (int u = 1; u <= 2; ++u) {
    e->evaluation_state.unit_life_own[at(u)] = 30;
    e->evaluation_state.unit_life_all[at(u)] = 40;
  }
  e->adjust_life_for_races();
  for (int u = 1; u <= 2; ++u) {
    EXPECT_EQ(e->evaluation_state.unit_life_own[at(u)], 30);
    EXPECT_EQ(e->evaluation_state.unit_life_all[at(u)], 40);
    EXPECT_EQ(e->race_work.unit_life_own_copy[at(u)], 30);
  }
  for (Point p = e->board_state.first_point; p <= e->board_state.last_point; ++p) {
    EXPECT_EQ(e->race_work.race_changed_marks[p], 0);
  }
}

TEST(CaptureRaces, WeakUnitNextToADeadEnemyIsRaised) {
  // A white stone surrounded on three sides by a black string with many liberties:
  // the black string's life rises through the race against it and is marked.
  auto e = analysed(testing::corner_diagram(9, {"", "", "...X", "..XOX", "", "", ""}));
  e->count_race_liberties();
  const int black = e->board_state.unit_of_point[e->point_at(3, 4)];
  const int white = e->board_state.unit_of_point[e->point_at(4, 4)];
  auto& ev = e->evaluation_state;
  for (int u = 1; u <= e->unit_table.unit_count; ++u) ev.unit_life_own[at(u)] = ev.unit_life_all[at(u)] = 0;
  ev.unit_eye_value_sum[at(black)] = 60;
  e->friend_sets.unit_claimed_value_sum[at(black)] = 60;
  e->adjust_life_for_races();
  EXPECT_GT(ev.unit_life_all[at(black)], 0);
  EXPECT_EQ(ev.unit_life_own[at(white)] <= ev.unit_life_own[at(black)], true);
  EXPECT_EQ(e->race_work.race_changed_marks[e->point_at(3, 4)], 1);
}

}  // namespace
}  // namespace go
