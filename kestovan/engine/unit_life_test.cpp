// Unit life percentages: LIFE_TABLE, claim rows, friends and the spread along links.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kestovan/engine/analysis_test_support.h"

namespace go {
namespace {

TEST(UnitLife, LifeTableAtEveryValueUpToSixty) {
  // The range table: value sums from..to give the life percent.
  struct Range {
    int from, to, life;
  };
  const std::vector<Range> ranges = {{0, 16, 0},   {17, 27, 3},  {28, 32, 14}, {33, 34, 28}, {35, 35, 40},
                                     {36, 36, 55}, {37, 37, 70}, {38, 38, 85}, {39, 39, 90}, {40, 40, 93},
                                     {41, 41, 95}, {42, 43, 97}, {44, 47, 98}, {48, 54, 99}, {55, 60, 100}};
  auto e = testing::make_engine(9);
  for (const Range& r : ranges) {
    for (int x = r.from; x <= r.to; ++x) {
      EXPECT_EQ(e->look_up_life_percent(x), r.life) << x;
      EXPECT_EQ(GoEngine::look_up_step_table(e->board_state.life_table.data(), static_cast<std::int16_t>(x)), r.life);
    }
  }
  EXPECT_EQ(e->look_up_life_percent(-50), 0);
  EXPECT_EQ(e->look_up_life_percent(32767), 100);
}

// An engine whose regions are given directly: eye regions first, then area regions.
std::unique_ptr<GoEngine> regions_engine(const std::vector<int>& eye_values, const std::vector<int>& area_values) {
  auto e = testing::make_engine(9);
  auto& rc = e->region_claims;
  int r = 0;
  for (int v : eye_values) rc.region_value[at(++r)] = static_cast<std::int16_t>(v);
  rc.eye_region_count = static_cast<std::int16_t>(r);
  for (int v : area_values) rc.region_value[at(++r)] = static_cast<std::int16_t>(v);
  rc.region_count = static_cast<std::int16_t>(r);
  return e;
}

TEST(UnitLife, LifePercentOfClaimRows) {
  struct Case {
    const char* name;
    std::vector<int> eye_values, area_values;
    std::vector<int> row;  // regions 1..
    int own, all, claimed;
  };
  const std::vector<Case> cases = {
      {"eyes worth less than 17", {16}, {}, {100}, 0, 0, 16},
      {"full claim on 55", {55}, {}, {100}, 100, 100, 55},
      {"claim of 60 on 55", {55}, {}, {60}, 60, 60, 55},
      {"claims above 100 count as 100", {55}, {}, {250}, 100, 100, 55},
      {"two eyes, weaker claim wins with both", {20, 20}, {}, {100, 50}, 50 * 93 / 100, 50 * 93 / 100, 40},
      {"area counts only for all", {20}, {40}, {100, 100}, 3, 100, 60},
      {"claims under 20 are not summed", {20}, {40}, {100, 19}, 3, 19, 20},
      // Level 20 sums 20 + 40 = 60, life 100, capped by the level at 20.
      {"a claim of exactly 20 is summed", {20}, {40}, {100, 20}, 3, 20, 60},
      {"negative area value", {40}, {-30}, {100, 100}, 93, 0, 10},
      {"nothing claimed", {40}, {40}, {0, 0}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    auto e = regions_engine(c.eye_values, c.area_values);
    ClaimRow row{};
    for (std::size_t i = 0; i < c.row.size(); ++i) row[i + 1] = static_cast<std::int16_t>(c.row[i]);
    EXPECT_EQ(e->compute_life_percent_own(row), c.own) << c.name;
    EXPECT_EQ(e->compute_life_percent_all(row), c.all) << c.name;
    EXPECT_EQ(e->friend_sets.claimed_value_sum, c.claimed) << c.name;
  }
}

// Two black units and one white unit on a 9x9 board, with their link lists and the
// analysis that gives them.
std::unique_ptr<GoEngine> three_units() {
  auto e = testing::engine_for(testing::corner_diagram(9, {"", ".X", "", "", "", "", "", ".......X", "....O"}));
  testing::run_analysis(*e);
  return e;
}

TEST(UnitLife, FriendsAddTheirClaims) {
  auto e = three_units();
  ASSERT_EQ(e->unit_table.unit_count, 3);
  ASSERT_EQ(e->unit_table.black_unit_count, 2);
  auto& rc = e->region_claims;
  auto& ev = e->evaluation_state;
  // Each black unit claims one eye region worth 20 alone: 3 percent each; together 93.
  rc.region_value[1] = rc.region_value[2] = 20;
  rc.eye_region_count = rc.region_count = 2;
  rc.claim_matrix[1].fill(0);
  rc.claim_matrix[2].fill(0);
  rc.claim_matrix[1][1] = 100;
  rc.claim_matrix[2][2] = 100;
  for (int u = 1; u <= 2; ++u) {
    ev.unit_life_own[at(u)] = static_cast<std::uint8_t>(e->compute_life_percent_own(rc.claim_matrix[at(u)]));
    ev.unit_life_all[at(u)] = static_cast<std::uint8_t>(e->compute_life_percent_all(rc.claim_matrix[at(u)]));
  }
  EXPECT_EQ(ev.unit_life_own[1], 3);

  // No friends: the unit is rated on its own row only.
  auto& list = e->area_maps.unit_proximity_list;
  const std::vector<std::int16_t> alone = {0, 1, 0, 2, 0, 3, 0};
  std::copy(alone.begin(), alone.end(), list.begin());
  e->area_maps.proximity_length = static_cast<std::int16_t>(alone.size() - 1);
  e->init_link_lists();
  e->index_proximity_list();
  e->rate_life_with_friends(1, ev.unit_life_own[1]);
  EXPECT_EQ(ev.unit_life_own[1], 3);
  EXPECT_EQ(ev.unit_life_all[1], 3);

  // Unit 2 close to unit 1 at strength 100 (and back): the summed row lives.
  const std::vector<std::int16_t> close = {0, 1, 2, 100, 0, 2, 1, 100, 0, 3, 0};
  std::copy(close.begin(), close.end(), list.begin());
  e->area_maps.proximity_length = static_cast<std::int16_t>(close.size() - 1);
  e->index_proximity_list();
  e->friend_sets.unit_claimed_value_sum[1] = 20;
  e->rate_life_with_friends(1, ev.unit_life_own[1]);
  EXPECT_EQ(ev.unit_life_own[1], 93);
  EXPECT_EQ(ev.unit_life_all[1], 93);
  EXPECT_EQ(e->friend_sets.unit_claimed_value_sum[1], 40);

  // At strength 50 the friend set counts half.
  const std::vector<std::int16_t> loose = {0, 1, 2, 50, 0, 2, 1, 50, 0, 3, 0};
  std::copy(loose.begin(), loose.end(), list.begin());
  e->index_proximity_list();
  ev.unit_life_own[1] = ev.unit_life_all[1] = 3;
  e->rate_life_with_friends(1, 3);
  EXPECT_EQ(ev.unit_life_own[1], 93 * 50 / 100);
}

TEST(UnitLife, FriendsAreAddedStrongestFirst) {
  // Unit 1 has friends 2 (strength 30) and 3 (90), listed in that order; each unit claims
  // its own eye region worth 20. Sorted, the base sets are {1}: 3; {1, 3}: value 40, life
  // 93 * 90 / 100 = 83; {1, 3, 2}: value 60, life 100 * 30 / 100 = 30. Best: 83.
  auto e = regions_engine({20, 20, 20}, {});
  e->unit_table.unit_count = e->unit_table.black_unit_count = 3;
  auto& rc = e->region_claims;
  for (int u = 1; u <= 3; ++u) rc.claim_matrix[at(u)][at(u)] = 100;
  const std::vector<std::int16_t> list = {0, 1, 2, 30, 3, 90, 0, 2, 0, 3, 0};
  std::copy(list.begin(), list.end(), e->area_maps.unit_proximity_list.begin());
  e->area_maps.proximity_length = static_cast<std::int16_t>(list.size() - 1);
  e->init_link_lists();
  e->index_proximity_list();
  auto& ev = e->evaluation_state;
  ev.unit_life_own[1] = ev.unit_life_all[1] = 3;
  e->rate_life_with_friends(1, 3);
  EXPECT_EQ(ev.unit_life_own[1], 83);
  EXPECT_EQ(ev.unit_life_all[1], 83);
  EXPECT_EQ(e->friend_sets.unit_claimed_value_sum[1], 60);
}

TEST(UnitLife, TwoFriendSetsOfDifferentClassesGiveHalfTheSecond) {
  // Unit 1 claims nothing; its links lead to units 2 and 3, each of which would make it
  // live at 80. Sets of different classes raise its own life to half the second best
  // set (40); one class makes one set, and only the all-regions life rises.
  for (bool two_classes : {true, false}) {
    auto e = testing::engine_for(testing::corner_diagram(9, {"", ".X", "", "", "....X", "", "", ".......X"}));
    testing::run_analysis(*e);
    ASSERT_EQ(e->unit_table.unit_count, 3);
    auto& rc = e->region_claims;
    auto& ev = e->evaluation_state;
    rc.region_value[1] = rc.region_value[2] = 60;
    rc.eye_region_count = rc.region_count = 2;
    for (int u = 1; u <= 3; ++u) rc.claim_matrix[at(u)].fill(0);
    rc.claim_matrix[2][1] = 80;
    rc.claim_matrix[3][2] = 80;
    const std::vector<std::int16_t> alone = {0, 1, 0, 2, 0, 3, 0};
    std::copy(alone.begin(), alone.end(), e->area_maps.unit_proximity_list.begin());
    e->area_maps.proximity_length = static_cast<std::int16_t>(alone.size() - 1);
    e->index_proximity_list();
    e->init_link_lists();
    e->add_unit_link(1, 2, 100);
    e->add_unit_link(1, 3, 100);
    e->number_link_chains();
    if (!two_classes) {
      const int head = e->find_link_list(1);
      e->unit_links.link_class[at(head + 2)] = e->unit_links.link_class[at(head + 1)];
    }
    ev.unit_life_own[1] = ev.unit_life_all[1] = 0;
    e->rate_life_with_friends(1, 0);
    EXPECT_EQ(ev.unit_life_own[1], two_classes ? 40 : 0) << two_classes;
    EXPECT_EQ(ev.unit_life_all[1], 80) << two_classes;
  }
}

TEST(UnitLife, SpreadAlongLinks) {
  auto e = three_units();
  auto& ev = e->evaluation_state;
  e->init_link_lists();
  e->add_unit_link(1, 2, 80);
  e->add_unit_link(2, 1, 80);
  ev.unit_life_all[1] = 100;
  ev.unit_life_all[2] = 10;
  ev.unit_life_all[3] = 40;
  e->spread_life_along_links();
  EXPECT_EQ(ev.unit_life_all[1], 100);                        // 80 * 10 / 100 * 65 / 100 = 5 < 100
  EXPECT_EQ(ev.unit_life_all[2], 80 * 100 / 100 * 65 / 100);  // 52
  EXPECT_EQ(ev.unit_life_all[3], 40);                         // no links
}

TEST(UnitLife, FriendRatingOnRandomPositionsStaysInRange) {
  for (int size : {9, 19}) {
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
      auto e = testing::random_position(size, size * size / 3, seed);
      e->evaluate_position();
      for (int u = 1; u <= e->unit_table.unit_count; ++u) {
        EXPECT_LE(e->evaluation_state.unit_life_own[at(u)], 100);
        EXPECT_LE(e->evaluation_state.unit_life_all[at(u)], 100);
        EXPECT_GE(e->friend_sets.unit_claimed_value_sum[at(u)], 0);
      }
    }
  }
}

}  // namespace
}  // namespace go
