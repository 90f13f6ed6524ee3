// Region numbering, the caps of touching eye regions, and the units' claims.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kestovan/engine/analysis_test_support.h"

namespace go {
namespace {

// The analysis, then the spaces of pass kind 1 and the regions.
void analyse_to_regions(GoEngine& e, int kind = 1) {
  testing::run_analysis(e);
  e.list_enemy_neighbours();
  e.count_race_liberties();
  e.set_pass_thresholds(static_cast<std::int16_t>(kind));
}

TEST(Regions, NumberingOrderAndCounts) {
  auto e = testing::make_engine(9);
  auto& b = e->board_state;
  // Black eye space: two points apart; white eye space: one; black area: a row of 3.
  b.eye_space[BLACK][e->point_at(2, 2)] = 20;
  b.eye_space[BLACK][e->point_at(8, 8)] = 20;
  b.eye_space[WHITE][e->point_at(5, 5)] = 20;
  for (int x = 1; x <= 3; ++x) b.area_space[BLACK][e->point_at(x, 9)] = 20;
  e->number_regions();
  const auto& rc = e->region_claims;
  EXPECT_EQ(rc.eye_region_count, 3);
  EXPECT_EQ(rc.region_count, 4);
  EXPECT_EQ(rc.first_white_area_region, 5);  // no white area regions
  EXPECT_EQ(b.eye_region_id[BLACK][e->point_at(2, 2)], 1);
  EXPECT_EQ(b.eye_region_id[BLACK][e->point_at(8, 8)], 2);
  EXPECT_EQ(b.eye_region_id[WHITE][e->point_at(5, 5)], 3);
  EXPECT_EQ(b.area_region_id[BLACK][e->point_at(2, 9)], 4);
  EXPECT_EQ(rc.region_size[4], 3);

  // No space at all: the counts are still written.
  auto empty = testing::make_engine(9);
  empty->number_regions();
  EXPECT_EQ(empty->region_claims.eye_region_count, 0);
  EXPECT_EQ(empty->region_claims.region_count, 0);
  EXPECT_EQ(empty->region_claims.first_white_area_region, 1);
}

// The area regions of an area space met before are reused: with other eye regions
// beside them they must still get the numbers and inner-eye values a first meeting gives.
TEST(Regions, AnAreaSpaceMetAgainNumbersAndValuesItsRegionsAfresh) {
  auto set_spaces = [](GoEngine& e, bool second_eye) {
    auto& b = e.board_state;
    b.eye_space.fill_points(0);
    b.area_space.fill_points(0);
    b.eye_space[BLACK][e.point_at(2, 9)] = 20;  // under the black area row
    if (second_eye) b.eye_space[BLACK][e.point_at(8, 2)] = 20;
    for (int x = 1; x <= 3; ++x) b.area_space[BLACK][e.point_at(x, 9)] = 20;  // three points
    for (int y = 4; y <= 5; ++y) {
      for (int x = 4; x <= 5; ++x) b.area_space[WHITE][e.point_at(x, y)] = 20;  // a square
    }
  };
  for (bool second_eye : {false, true}) {
    auto reused = testing::make_engine(9);
    set_spaces(*reused, !second_eye);
    reused->number_regions();
    set_spaces(*reused, second_eye);
    reused->number_regions();
    auto fresh = testing::make_engine(9);
    set_spaces(*fresh, second_eye);
    fresh->number_regions();
    const auto& r = reused->region_claims;
    const auto& f = fresh->region_claims;
    ASSERT_EQ(r.region_count, f.region_count) << second_eye;
    ASSERT_EQ(r.region_count, second_eye ? 4 : 3);
    for (int k = 1; k <= f.region_count; ++k) {
      EXPECT_EQ(r.region_value[at(k)], f.region_value[at(k)]) << "region " << k << " " << second_eye;
      EXPECT_EQ(r.region_size[at(k)], f.region_size[at(k)]) << "region " << k << " " << second_eye;
    }
    EXPECT_TRUE(reused->board_state.area_region_id == fresh->board_state.area_region_id) << second_eye;
    EXPECT_EQ(r.first_white_area_region, f.first_white_area_region);
  }
}

// Eye regions met again are reused only where the stones and approach points around
// them are the same too; the pass weights are applied afresh either way.
TEST(Regions, AnEyeSpaceMetAgainValuesItsRegionsAsAFirstMeetingDoes) {
  struct Case {
    const char* name;
    std::function<void(GoEngine&)> change;  // between the two numberings
  };
  const std::vector<Case> cases = {
      {"other pass weights", [](GoEngine& e) { e.evaluation_state.size_blend_weight = 40; }},
      // The lone point loses its fourth open neighbour: 18 becomes 20.
      {"a stone beside the region", [](GoEngine& e) { e.board_state.board[e.point_at(6, 5)] = WHITE; }},
      // The edge row becomes a shape the opponent can reduce: 40 becomes 26.
      {"an approach point beside it", [](GoEngine& e) { e.eye_tables.approach_point[e.point_at(4, 2)] = 1; }},
  };
  auto set_spaces = [](GoEngine& e) {
    // Black eye space: a lone open point and a row of four on the edge; white: one point.
    e.board_state.eye_space[BLACK][e.point_at(5, 5)] = 20;
    for (int x = 3; x <= 6; ++x) e.board_state.eye_space[BLACK][e.point_at(x, 1)] = 20;
    e.board_state.eye_space[WHITE][e.point_at(8, 8)] = 20;
  };
  for (const Case& c : cases) {
    auto reused = testing::make_engine(9);
    set_spaces(*reused);
    reused->number_regions();
    c.change(*reused);
    reused->number_regions();
    auto fresh = testing::make_engine(9);
    set_spaces(*fresh);
    c.change(*fresh);
    fresh->number_regions();
    const auto& r = reused->region_claims;
    const auto& f = fresh->region_claims;
    ASSERT_EQ(r.eye_region_count, 3) << c.name;
    ASSERT_EQ(f.eye_region_count, 3) << c.name;
    for (int k = 1; k <= 3; ++k) {
      EXPECT_EQ(r.region_value[at(k)], f.region_value[at(k)]) << c.name << ", region " << k;
      EXPECT_EQ(r.region_size[at(k)], f.region_size[at(k)]) << c.name << ", region " << k;
    }
    EXPECT_TRUE(reused->board_state.eye_region_id == fresh->board_state.eye_region_id) << c.name;
  }
}

TEST(Regions, TouchingEyeRegionsAreCapped) {
  struct Case {
    std::vector<std::pair<int, int>> points;  // black eye space, around (5, 5)
    int value;                                // of every region after the caps
  };
  // On the empty board every region has a point with four empty neighbours (-2): single
  // points are worth 18, pairs 19, triples 20, before the caps.
  const std::vector<Case> cases = {
      {{{4, 5}, {6, 5}}, 9},                                   // two single points: T = 2
      {{{4, 5}, {3, 5}, {6, 5}, {7, 5}}, 18},                  // two pairs: T = 4
      {{{4, 5}, {6, 5}, {5, 4}}, 6},                           // three single points: T = 3
      {{{4, 5}, {3, 5}, {2, 5}, {6, 5}, {7, 5}, {8, 5}}, 20},  // T = 6: no cap
  };
  for (const Case& c : cases) {
    auto e = testing::make_engine(9);
    for (const auto& [x, y] : c.points) e->board_state.eye_space[BLACK][e->point_at(x, y)] = 20;
    e->evaluation_state.shape_penalty_weight = 0;  // keep the open shapes' values high
    e->number_regions();
    ASSERT_GE(e->region_claims.eye_region_count, 2);
    for (int r = 1; r <= e->region_claims.eye_region_count; ++r) {
      EXPECT_EQ(e->region_claims.region_value[at(r)], c.value) << c.points.size() << " points, region " << r;
    }
  }
}

// The claims agree with the matrix and the value sums, and a unit claims a region once.
void expect_consistent_claims(const GoEngine& e) {
  const auto& rc = e.region_claims;
  const auto& ev = e.evaluation_state;
  std::set<std::pair<int, int>> seen;
  std::vector<int> eye_sum(at(e.unit_table.unit_count + 1)), area_sum(eye_sum.size());
  for (int i = 1; i < rc.claim_count_next; ++i) {
    const int u = rc.claim_unit[at(i)], r = rc.claim_region[at(i)];
    ASSERT_TRUE(seen.insert({u, r}).second) << "unit " << u << " region " << r;
    EXPECT_GE(rc.claim_value[at(i)], 0);
    EXPECT_EQ(rc.claim_matrix[at(u)][at(r)], rc.claim_value[at(i)]);
    (r <= rc.eye_region_count ? eye_sum : area_sum)[at(u)] += rc.region_value[at(r)];
  }
  for (int u = 1; u <= e.unit_table.unit_count; ++u) {
    EXPECT_EQ(ev.unit_eye_value_sum[at(u)], eye_sum[at(u)]);
    EXPECT_EQ(ev.unit_area_value_sum[at(u)], area_sum[at(u)]);
  }
}

TEST(Regions, ClaimsOnRandomPositions) {
  for (int size : {9, 13, 19}) {
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
      auto e = testing::random_position(size, size * size / 3, seed);
      analyse_to_regions(*e);
      e->number_regions();
      e->share_regions_among_units();
      expect_consistent_claims(*e);
    }
  }
}

// The reach is recorded once, in the spaces of the first pass kind, and leaves out the
// points no pass kind's space holds; the claims it makes on every other kind's regions
// must still be those a fresh share makes.
TEST(Regions, RecordedReachClaimsLikeAFreshShareOnEveryPassKind) {
  for (std::uint32_t seed = 1; seed <= 4; ++seed) {
    auto e = testing::random_position(19, 19 * 19 / 3, seed);
    analyse_to_regions(*e, 5);
    e->number_regions();
    e->record_unit_reach(true);
    for (int kind = 5; kind >= 1; --kind) {
      e->set_pass_thresholds(static_cast<std::int16_t>(kind));
      e->number_regions();
      e->claim_regions_from_reach();
      const auto replayed = e->region_claims.claim_matrix;
      const auto eye_sums = e->evaluation_state.unit_eye_value_sum;
      const auto area_sums = e->evaluation_state.unit_area_value_sum;
      const auto reach = e->board_state.strength_map;
      e->share_regions_among_units();
      const int regions = e->region_claims.region_count;
      for (int u = 1; u <= e->unit_table.unit_count; ++u) {
        for (int r = 1; r <= regions; ++r) {
          ASSERT_EQ(replayed[at(u)][at(r)], e->region_claims.claim_matrix[at(u)][at(r)])
              << "seed " << seed << " kind " << kind << " unit " << u << " region " << r;
        }
        EXPECT_EQ(eye_sums[at(u)], e->evaluation_state.unit_eye_value_sum[at(u)]);
        EXPECT_EQ(area_sums[at(u)], e->evaluation_state.unit_area_value_sum[at(u)]);
      }
      EXPECT_TRUE(reach == e->board_state.strength_map) << "seed " << seed << " kind " << kind;
    }
  }
}

TEST(Regions, ClaimSumsOfALargeGroupStopAt32767) {
  // Black rows with empty rows between them, joined by an empty last column: every
  // black stone adds its ring claims to the one area region, far past 16 bits.
  std::vector<std::string> rows(19, std::string(19, '.'));
  for (int y = 0; y < 19; y += 2) rows[at(y)] = std::string(18, 'X') + ".";
  auto e = testing::engine_for(rows);
  analyse_to_regions(*e);
  e->board_state.area_space[BLACK].fill_points(0);
  for (Point p = e->board_state.first_point; p <= e->board_state.last_point; ++p) {
    if (e->board_state.board[p] == EMPTY) e->board_state.area_space[BLACK][p] = 20;
  }
  e->board_state.eye_space[BLACK].fill_points(0);
  e->board_state.eye_space[WHITE].fill_points(0);
  e->board_state.area_space[WHITE].fill_points(0);
  e->number_regions();
  e->share_regions_among_units();
  ASSERT_EQ(e->region_claims.region_count, 1);
  ASSERT_GE(e->unit_table.unit_count, 1);
  EXPECT_EQ(e->region_claims.claim_matrix[1][1], 32767);
  expect_consistent_claims(*e);
  // The summed rows of the friend rating stop there too.
  ClaimRow row{};
  e->add_claim_row(1, row);
  e->add_claim_row(1, row);
  EXPECT_EQ(row[1], 32767);
}

// Claim rows add cell by cell, each sum held to the 16-bit range, over the regions in
// use only: cell 0 and the cells past the last region keep their values.
TEST(Regions, ClaimRowsAddWithinSixteenBits) {
  auto e = testing::engine_for(std::vector<std::string>(9, std::string(9, '.')));
  const int extremes[] = {32767, -32768, 30000, -30000, 1, -1, 0, 12345};
  for (int count : {1, 7, 8, 9, 21}) {
    SCOPED_TRACE(count);
    e->region_claims.region_count = static_cast<std::int16_t>(count);
    ClaimRow row{};
    auto& source = e->region_claims.claim_matrix[1];
    for (int r = 0; r < 30; ++r) {
      row[at(r)] = static_cast<std::int16_t>(extremes[r % 8]);
      source[at(r)] = static_cast<std::int16_t>(extremes[(r * 3 + 1) % 8]);
    }
    const ClaimRow before = row;
    e->add_claim_row(1, row);
    for (int r = 0; r < 30; ++r) {
      const int sum = before[at(r)] + source[at(r)];
      const int expected = r >= 1 && r <= count ? std::clamp(sum, -32768, 32767) : before[at(r)];
      EXPECT_EQ(row[at(r)], expected) << r;
    }
  }
}

TEST(Regions, ShortOfLibertiesClaimsThroughLiberties) {
  // A lone black stone has 4 liberties: it claims its neighbours only through its
  // template. In atari-range (3 liberties, on the edge) the liberties claim 100 each.
  for (const auto& [x, liberties] : {std::pair{5, 4}, std::pair{1, 3}}) {
    std::vector<std::string> rows(9, std::string(9, '.'));
    rows[4][at(x - 1)] = 'X';
    auto e = testing::engine_for(rows);
    analyse_to_regions(*e);
    const Point stone = e->point_at(x, 5);
    auto& b = e->board_state;
    b.eye_space[BLACK].fill_points(0);
    b.area_space[BLACK].fill_points(0);
    b.eye_space[WHITE].fill_points(0);
    b.area_space[WHITE].fill_points(0);
    b.eye_space[BLACK][stone - b.stride] = 20;  // one liberty is a one-point eye region
    e->number_regions();
    e->share_regions_among_units();
    const int link = e->link_at(BLACK, stone, static_cast<Point>(stone - b.stride));
    const int expected = (liberties <= 3 ? 100 : 0) + link;
    EXPECT_EQ(e->region_claims.claim_matrix[1][1], std::min(expected, 32767)) << liberties;
  }
}

TEST(Regions, RingWeightsOfTheTemplateClaims) {
  // A lone black stone at (5,5) whose template is 50 at one point of each ring and 0
  // elsewhere; each of those points is a one-point eye region and area region of its own.
  // Claims (area, eye) = weight * 50 / 100: ring 1 (100, 100), ring 2 (90, 60), ring 3
  // (80, 30), ring 4 (70, 15). Four liberties claim nothing directly, and a string that
  // does not live with white to move takes no extra step.
  auto e = testing::engine_for(testing::corner_diagram(9, {"", "", "", "", "....X"}));
  analyse_to_regions(*e);
  auto& b = e->board_state;
  const Point stone = e->point_at(5, 5);
  b.string_status_opp[stone] = STATUS_OPEN;
  e->link_templates.template_area.fill(0);
  struct Ring {
    int x, y;
    int eye_region, area_claim, eye_claim;
  };
  // Regions are numbered in point order: (5,4), (3,5), (6,6), (5,8).
  const Ring rings[] = {{5, 4, 1, 50, 50}, {6, 6, 3, 45, 30}, {3, 5, 2, 40, 15}, {5, 8, 4, 35, 7}};
  for (auto* space : {&b.eye_space, &b.area_space}) space->fill_points(0);
  for (const Ring& r : rings) {
    const Point q = e->point_at(r.x, r.y);
    const int dx = r.x - 5, dy = r.y - 5;
    e->link_templates.template_area[at(e->link_templates.template_offset[BLACK][stone] + (dx + 3) + 7 * (dy + 3))] = 50;
    b.eye_space[BLACK][q] = b.area_space[BLACK][q] = 20;
  }
  e->number_regions();
  e->share_regions_among_units();
  const auto& rc = e->region_claims;
  ASSERT_EQ(rc.eye_region_count, 4);
  ASSERT_EQ(rc.region_count, 8);
  for (const Ring& r : rings) {
    SCOPED_TRACE(r.eye_region);
    EXPECT_EQ(b.eye_region_id[BLACK][e->point_at(r.x, r.y)], r.eye_region);
    EXPECT_EQ(rc.claim_matrix[1][at(r.eye_region)], r.eye_claim);
    EXPECT_EQ(rc.claim_matrix[1][at(r.eye_region + 4)], r.area_claim);
  }
  // One-point eye regions are worth 20, less 2 where all four neighbours are empty (all
  // but (5,4)): 20 + 3 * 18 = 74. Each area region holds one of them: 20 - 20 and 3 x 2.
  EXPECT_EQ(e->evaluation_state.unit_eye_value_sum[1], 74);
  EXPECT_EQ(e->evaluation_state.unit_area_value_sum[1], 6);
}

TEST(Regions, OnlyLivingOrJoinedUnitsGrowTheExtraStep) {
  // A lone black stone in open space, all empty points one black area region. Its
  // reach grows one step further (claimed at 60 %) only when its string lives with the
  // opponent to move.
  int reached[2] = {};
  int claim[2] = {};
  for (int lives = 0; lives <= 1; ++lives) {
    auto e = testing::engine_for(testing::corner_diagram(9, {"", "", "", "", "....X"}));
    analyse_to_regions(*e);
    auto& b = e->board_state;
    const Point stone = e->point_at(5, 5);
    b.string_status_opp[stone] = static_cast<std::uint8_t>(lives ? STATUS_LIVES : STATUS_OPEN);
    b.eye_space[BLACK].fill_points(0);
    b.eye_space[WHITE].fill_points(0);
    b.area_space[WHITE].fill_points(0);
    for (Point p = b.first_point; p <= b.last_point; ++p) b.area_space[BLACK][p] = b.board[p] == EMPTY ? 20 : 0;
    e->number_regions();
    e->share_regions_among_units();
    ASSERT_EQ(e->region_claims.region_count, 1);
    for (Point p = b.first_point; p <= b.last_point; ++p) reached[lives] += b.strength_map[BLACK][p] > 0 ? 1 : 0;
    claim[lives] = e->region_claims.claim_matrix[1][1];
  }
  EXPECT_GT(reached[1], reached[0]);
  EXPECT_GT(claim[1], claim[0]);
}

}  // namespace
}  // namespace go
