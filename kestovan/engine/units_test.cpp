// Units of strings and the links between units, on small diagrams.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kestovan/engine/analysis_test_support.h"

namespace go {
namespace {

using testing::corner_diagram;
using testing::engine_for;
using testing::expect_restores;

std::unique_ptr<GoEngine> analysed_to_templates(const std::vector<std::string>& rows) {
  auto e = engine_for(rows);
  e->find_cutting_points();
  e->assess_all_strings();
  e->build_link_templates();
  return e;
}

void set_link(GoEngine& e, Colour colour, Point from, Point to, std::uint8_t value) {
  const auto& b = e.board_state;
  const int dx = b.point_x[to] - b.point_x[from], dy = b.point_y[to] - b.point_y[from];
  e.link_templates.template_area[static_cast<std::size_t>(e.link_templates.template_offset[colour][from] + (dx + 3) +
                                                          7 * (dy + 3))] = value;
}

struct Link {
  Point from, to;
  std::uint8_t value;
};
// Black templates that reach nowhere but the listed links.
void set_only_links(GoEngine& e, const std::vector<Link>& links) {
  e.link_templates.template_area.fill(0);
  for (const Link& l : links) set_link(e, BLACK, l.from, l.to, l.value);
}

// The stones of unit u, as (x, y) pairs in listed order.
std::vector<std::pair<int, int>> unit_stones(const GoEngine& e, int u) {
  std::vector<std::pair<int, int>> stones;
  const auto& t = e.unit_table;
  for (int i = t.unit_first_stone[static_cast<std::size_t>(u)]; i <= t.unit_last_stone[static_cast<std::size_t>(u)];
       ++i) {
    const Point s = t.unit_stones[static_cast<std::size_t>(i)];
    stones.emplace_back(e.board_state.point_x[s], e.board_state.point_y[s]);
  }
  return stones;
}

TEST(Units, EmptyBoardHasNoUnits) {
  auto e = analysed_to_templates(corner_diagram(9, {}));
  e->build_units();
  EXPECT_EQ(e->unit_table.unit_count, 0);
  EXPECT_EQ(e->unit_table.black_unit_count, 0);
  EXPECT_EQ(e->unit_table.string_head_count, 0);
}

TEST(Units, LinkedStringsFormOneUnitBlackFirst) {
  // A black diagonal pair and a far black stone; two white stones a jump apart.
  auto e = analysed_to_templates(corner_diagram(9, {"", ".X", "..X", "", "", "", "...O.O", "", "........X"}));
  expect_restores(*e, "build_units", [&] { e->build_units(); });
  const auto& t = e->unit_table;
  ASSERT_EQ(t.unit_count, 3);
  EXPECT_EQ(t.black_unit_count, 2);
  EXPECT_EQ(t.black_head_count, 3);
  EXPECT_EQ(t.string_head_count, 5);
  EXPECT_EQ(unit_stones(*e, 1), (std::vector<std::pair<int, int>>{{2, 2}, {3, 3}}));
  EXPECT_EQ(unit_stones(*e, 2), (std::vector<std::pair<int, int>>{{9, 9}}));
  EXPECT_EQ(unit_stones(*e, 3), (std::vector<std::pair<int, int>>{{4, 7}, {6, 7}}));
  EXPECT_EQ(t.unit_string_count[1], 2);
  EXPECT_EQ(t.unit_string_count[3], 2);
  EXPECT_EQ(e->board_state.unit_of_point[e->point_at(3, 3)], 1);
  EXPECT_EQ(e->board_state.unit_of_point[e->point_at(6, 7)], 3);
  EXPECT_EQ(e->board_state.unit_of_point[e->point_at(5, 5)], 0);
}

TEST(Units, AStringJoinsAtAHundredAndNotAtNinetyNine) {
  for (const int weight : {99, 100}) {
    auto e = analysed_to_templates(corner_diagram(9, {"", ".X", "", "", "....X"}));
    const Point a = e->point_at(2, 2), b = e->point_at(5, 5);
    ASSERT_EQ(e->link_at(BLACK, a, b), 0);
    set_link(*e, BLACK, a, b, static_cast<std::uint8_t>(weight));
    e->build_units();
    EXPECT_EQ(e->unit_table.unit_count, weight == 100 ? 1 : 2) << weight;
  }
}

TEST(Units, AStringLostWithTheOpponentToMoveStaysAlone) {
  // Black (2,2) has one liberty; a strong link from (3,3) does not bring it in.
  auto e = analysed_to_templates(corner_diagram(9, {"", "OXO", ".O.", "...X"}));
  const Point lost = e->point_at(2, 2), strong = e->point_at(4, 4);
  ASSERT_EQ(e->board_state.string_status_opp[lost], STATUS_DIES);
  set_link(*e, BLACK, strong, lost, 100);
  set_link(*e, BLACK, lost, strong, 100);
  e->build_units();
  EXPECT_EQ(e->unit_table.black_unit_count, 2);
  EXPECT_NE(e->board_state.unit_of_point[lost], e->board_state.unit_of_point[strong]);
}

TEST(Units, WhiteUnitsAreNumberedFromOneWithoutBlackStones) {
  auto e = analysed_to_templates(corner_diagram(9, {"", ".O", "", "", "......O"}));
  e->build_units();
  EXPECT_EQ(e->unit_table.black_unit_count, 0);
  EXPECT_EQ(e->unit_table.unit_count, 2);
  EXPECT_EQ(e->board_state.unit_of_point[e->point_at(2, 2)], 1);
}

TEST(Units, RadiateUnitCoversOnlyThatUnit) {
  auto e = analysed_to_templates(corner_diagram(9, {"", ".X", "", "", "", "", "", "", "........X"}));
  e->build_units();
  e->radiate_unit(1, BLACK);
  const auto& map = e->board_state.strength_map[BLACK];
  EXPECT_EQ(map[e->point_at(2, 2)], 100);
  EXPECT_EQ(map[e->point_at(9, 9)], 0);
}

// Three black stones a one-space jump from the empty centre (5,5) and from no other
// stone: three units, each linked to the other two in one class.
TEST(UnitLinks, ThreeUnitsMeetingAtOnePointShareAClass) {
  auto e = analysed_to_templates(corner_diagram(9, {"", "", "....X", "", "..X...X"}));
  e->build_units();
  ASSERT_EQ(e->unit_table.unit_count, 3);
  e->build_unit_proximity_list();
  expect_restores(*e, "build_unit_links", [&] { e->build_unit_links(); });
  EXPECT_EQ(e->reach_scratch.unit_reach_map[BLACK][e->point_at(5, 5)], SEVERAL_UNITS);
  const auto& l = e->unit_links;
  for (int u = 1; u <= 3; ++u) {
    const int head = e->find_link_list(u);
    ASSERT_EQ(l.link_unit[static_cast<std::size_t>(head - 1)], -1);
    std::set<int> linked;
    std::set<int> classes;
    int i = head + 1;
    for (; l.link_unit[static_cast<std::size_t>(i)] != -1; ++i) {
      linked.insert(l.link_unit[static_cast<std::size_t>(i)]);
      classes.insert(l.link_class[static_cast<std::size_t>(i)]);
      EXPECT_EQ(l.link_strength[static_cast<std::size_t>(i)], 100) << u;
    }
    EXPECT_EQ(i - head - 1, 2) << "each link once, unit " << u;
    std::set<int> others = {1, 2, 3};
    others.erase(u);
    EXPECT_EQ(linked, others);
    EXPECT_EQ(classes.size(), 1u) << u;
  }
}

// Links are inserted into the middle of the entries, so every later list moves: each
// unit's list must still be found at its own head, the lists in unit order, each link
// naming another unit of the same colour.
TEST(UnitLinks, EveryListIsFoundAtItsHeadAfterManyInsertions) {
  for (int size : {9, 19}) {
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
      auto e = testing::random_position(size, size * size / 3, seed);
      testing::run_analysis(*e);
      const auto& l = e->unit_links;
      const auto& ut = e->unit_table;
      int links = 0;
      for (int u = 1; u <= ut.unit_count; ++u) {
        const int head = e->find_link_list(u);
        ASSERT_EQ(l.link_unit[static_cast<std::size_t>(head - 1)], -1) << "seed " << seed << " unit " << u;
        ASSERT_EQ(l.link_unit[static_cast<std::size_t>(head)], u) << "seed " << seed;
        int i = head + 1;
        for (; l.link_unit[static_cast<std::size_t>(i)] != -1; ++i, ++links) {
          const int other = l.link_unit[static_cast<std::size_t>(i)];
          EXPECT_NE(other, u);
          EXPECT_EQ(other <= ut.black_unit_count, u <= ut.black_unit_count);
        }
        if (u < ut.unit_count) {
          EXPECT_EQ(e->find_link_list(u + 1), i + 1) << "seed " << seed << " unit " << u;
        }
      }
      EXPECT_GT(links, 0) << "size " << size << " seed " << seed;
      EXPECT_EQ(l.link_count, 2 * ut.unit_count + links);
    }
  }
}

TEST(UnitLinks, OneUnitPerColourHasNoLinks) {
  auto e = analysed_to_templates(corner_diagram(9, {"", ".X", "", "", "", "", ".......O"}));
  e->build_units();
  e->build_unit_proximity_list();
  e->build_unit_links();
  const auto& l = e->unit_links;
  ASSERT_EQ(l.link_count, 4);
  const std::int16_t expected[5] = {-1, 1, -1, 2, -1};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(l.link_unit[i], expected[i]);
}

// A unit that meets two others only at separate points keeps them in two classes.
TEST(UnitLinks, LinksMetAtSeparatePointsKeepTheirClasses) {
  auto e = analysed_to_templates(corner_diagram(13, {"", "", "", "", "", "..X...X...X"}));
  e->build_units();
  ASSERT_EQ(e->unit_table.unit_count, 3);
  e->build_unit_proximity_list();
  e->build_unit_links();
  const auto& l = e->unit_links;
  const int head = e->find_link_list(2);
  ASSERT_EQ(l.link_unit[static_cast<std::size_t>(head + 1)], 1);
  ASSERT_EQ(l.link_unit[static_cast<std::size_t>(head + 2)], 3);
  EXPECT_EQ(l.link_class[static_cast<std::size_t>(head + 1)], 1);
  EXPECT_EQ(l.link_class[static_cast<std::size_t>(head + 2)], 2);
  EXPECT_EQ(l.link_unit[static_cast<std::size_t>(head + 3)], -1);
}

// Link strengths from hand-set templates: every other template entry is 0, so each
// string is a unit of its own and only the two points below are reached by both units.
TEST(UnitLinks, StrengthIsTheProductOfTheCappedSumsAndTheBestPointWins) {
  auto e = analysed_to_templates(corner_diagram(9, {"", "", "", "..X", "..X...X"}));
  const Point a1 = e->point_at(3, 4), a2 = e->point_at(3, 5), b = e->point_at(7, 5);
  const Point q = e->point_at(5, 4), p = e->point_at(5, 5);  // q comes first in point order
  set_only_links(*e, {{a1, q, 1},
                      {b, q, 1},
                      {a1, p, 1},
                      {b, p, 1},
                      // At q unit A is met through both its stones: 70 + 60 capped at
                      // 100; B 80: 100 * 80 / 100.
                      {q, a1, 70},
                      {q, a2, 60},
                      {q, b, 80},
                      // At p: 50 * 40 / 100 = 20, weaker than q's link, so q's 80 stays.
                      {p, a2, 50},
                      {p, b, 40}});
  e->build_units();
  ASSERT_EQ(e->unit_table.unit_count, 2);
  e->build_unit_proximity_list();
  e->build_unit_links();
  const auto& l = e->unit_links;
  ASSERT_EQ(l.link_count, 6);
  const std::vector<int> units(l.link_unit.begin(), l.link_unit.begin() + 7);
  const std::vector<int> strengths(l.link_strength.begin(), l.link_strength.begin() + 7);
  const std::vector<int> classes(l.link_class.begin(), l.link_class.begin() + 7);
  EXPECT_EQ(units, (std::vector<int>{-1, 1, 2, -1, 2, 1, -1}));
  EXPECT_EQ(strengths, (std::vector<int>{0, 0, 80, 0, 0, 80, 0}));
  EXPECT_EQ(classes, (std::vector<int>{-1, -1, 1, -1, -1, 1, -1}));

  // The spread hands on 65 % of link strength times life: (80 * 90 / 100) * 65 / 100 =
  // 46 to unit 2; unit 1 keeps 90 against (80 * 10 / 100) * 65 / 100 = 5.
  e->evaluation_state.unit_life_all[1] = 90;
  e->evaluation_state.unit_life_all[2] = 10;
  e->spread_life_along_links();
  EXPECT_EQ(e->evaluation_state.unit_life_all[1], 90);
  EXPECT_EQ(e->evaluation_state.unit_life_all[2], 46);
}

TEST(UnitProximity, ClosenessSumsOverTheOtherUnitsStonesUpToAHundred) {
  // Hand-set templates: (6,5) reaches (7,6) at 100, so those two strings are one unit;
  // (4,5) reaches them at 70 and 60, each string below 100, so it stays a unit alone.
  auto e = analysed_to_templates(corner_diagram(9, {"", "", "", "", "...X.X", "......X"}));
  const Point a = e->point_at(4, 5), b1 = e->point_at(6, 5), b2 = e->point_at(7, 6);
  set_only_links(*e, {{b1, b2, 100}, {a, b1, 70}, {a, b2, 60}, {b1, a, 30}, {b2, a, 20}});
  e->build_units();
  ASSERT_EQ(e->unit_table.unit_count, 2);
  EXPECT_EQ(unit_stones(*e, 2), (std::vector<std::pair<int, int>>{{6, 5}, {7, 6}}));
  e->build_unit_proximity_list();
  const auto& l = e->area_maps;
  const std::vector<int> list(l.unit_proximity_list.begin(), l.unit_proximity_list.begin() + l.proximity_length + 1);
  // Unit 1 toward unit 2: 70 + 60 capped at 100; unit 2 toward unit 1: 30 + 20.
  EXPECT_EQ(list, (std::vector<int>{0, 1, 2, 100, 0, 2, 1, 50, 0}));
}

TEST(UnitProximity, CloseUnitsOfOneColourArePaired) {
  // A two-space jump: linked, but not firmly enough to be one unit.
  auto e =
      analysed_to_templates(corner_diagram(13, {"", "", "", "", "", "..X..X", "", "", "", "", "", "", "..........O"}));
  e->build_units();
  ASSERT_EQ(e->unit_table.unit_count, 3);
  e->build_unit_proximity_list();
  const auto& a = e->area_maps;
  std::vector<int> list(a.unit_proximity_list.begin(), a.unit_proximity_list.begin() + a.proximity_length + 1);
  const int closeness = e->link_at(BLACK, e->point_at(3, 6), e->point_at(6, 6));
  ASSERT_GT(closeness, 0);
  ASSERT_LT(closeness, 100);
  EXPECT_EQ(list, (std::vector<int>{0, 1, 2, closeness, 0, 2, 1, closeness, 0, 3, 0}));
}

}  // namespace
}  // namespace go
