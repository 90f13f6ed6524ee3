// Link templates on small diagrams: the tables, one case per rule group, the cut marks,
// symmetry, and the position left exactly as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "kestovan/engine/analysis_test_support.h"

namespace go {
namespace {

using testing::corner_diagram;
using testing::engine_for;
using testing::expect_restores;
using testing::transform_diagram;
using testing::transform_xy;

// The short answer the analysis uses agrees with a full reading on every point, for
// either side to move, at a reading level and at level 0.
TEST(LinkReading, ShortAnswerAgreesWithTheReader) {
  for (int level : {0, 100}) {
    auto e = engine_for(
        {
            "XO.X.....",
            "OXXO.....",
            ".OX..O...",
            "..O.XX...",
            "....XOO..",
            "...OX.X..",
            "....O.XO.",
            "......XO.",
            ".......OX",
        },
        level);
    for (int p = e->board_state.first_point; p <= e->board_state.last_point; ++p) {
      if (!e->is_board_point(static_cast<Point>(p))) continue;
      for (Colour side : {BLACK, WHITE}) {
        const std::int16_t full = e->read_capture(static_cast<Point>(p), side);
        EXPECT_EQ(e->read_capture_answer(static_cast<Point>(p), side), full) << p << " " << int{side};
      }
    }
  }
}

// Both indices are liberty counts from 0 to 6, one for each string, so symmetry means that it does
// not matter which string is named first. The fixed values show the rise from 50 at [3][3] to 100
// at [4][4].
TEST(LinkTables, LinkScaleIsSymmetricAndZeroBelowThreeLiberties) {
  for (std::size_t r = 0; r < 7; ++r) {
    for (std::size_t c = 0; c < 7; ++c) {
      EXPECT_EQ(LINK_SCALE[r][c], LINK_SCALE[c][r]) << r << "," << c;
      if (r < 3 || c < 3) {
        EXPECT_EQ(LINK_SCALE[r][c], 0);
      }
    }
  }
  EXPECT_EQ(LINK_SCALE[3][3], 50);
  EXPECT_EQ(LINK_SCALE[6][3], 90);
  EXPECT_EQ(LINK_SCALE[4][4], 100);
}

TEST(LinkTables, StepTablesAreMonotoneAndReadAsWritten) {
  // Each table packs two halves into 32 entries: thresholds in 0 to 15 and, 16 places further on,
  // the value each threshold yields. Thresholds must rise strictly, while values may repeat but
  // not fall, and the last one is 100.
  for (const auto& table : {STEP_TABLE_A, STEP_TABLE_B}) {
    for (std::size_t i = 1; i < 16; ++i) {
      EXPECT_LT(table[i - 1], table[i]);
      EXPECT_LE(table[16 + i - 1], table[16 + i]);
    }
    EXPECT_EQ(table[31], 100);
  }
  // Looking up 7 in the first table gives 10, while 8 and 9 both give 20, so a value holds until
  // the next threshold is reached. An input below the steps, such as -7, gives 0.
  struct Case {
    const std::array<std::int16_t, 32>& table;
    std::int16_t x, expected;
  };
  // clang-format off
  const Case cases[] = {{STEP_TABLE_A, -7, 0}, {STEP_TABLE_A, 4, 0},    {STEP_TABLE_A, 7, 10}, {STEP_TABLE_A, 8, 20},
                        {STEP_TABLE_A, 9, 20}, {STEP_TABLE_A, 23, 100}, {STEP_TABLE_A, 19, 80},
                        {STEP_TABLE_B, 17, 50}, {STEP_TABLE_B, 14, 15}, {STEP_TABLE_B, 9, 9},  {STEP_TABLE_B, 29, 98},
                        {STEP_TABLE_B, 30, 100}};
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(GoEngine::look_up_step_table(c.table.data(), c.x), c.expected) << c.x;
}

TEST(LinkTables, JumpSupportGrowsWithSupportAndLiberties) {
  for (std::size_t r = 0; r < 3; ++r) {
    for (std::size_t h = 1; h < 3; ++h) EXPECT_LT(JUMP_SUPPORT[r][h - 1], JUMP_SUPPORT[r][h]);
    if (r > 0) {
      for (std::size_t h = 0; h < 3; ++h) EXPECT_LT(JUMP_SUPPORT[r][h], JUMP_SUPPORT[r - 1][h]);
    }
  }
}

// Collects the window start for each board point and colour, then proves that the windows neither
// overlap nor run past the bytes in use. Off-board points must hold -1, which cannot be taken for
// a real window.
TEST(LinkTemplates, LayoutGivesEveryPointAndColourItsOwnWindow) {
  for (int size : {9, 13, 19}) {
    auto e = testing::make_engine(size);
    const auto& lt = e->link_templates;
    std::vector<std::int32_t> starts;
    for (int p = e->board_state.first_point; p <= e->board_state.last_point; ++p) {
      for (int c = BLACK; c <= WHITE; ++c) {
        if (e->is_board_point(static_cast<Point>(p))) {
          starts.push_back(lt.template_offset[c][p]);
        } else {
          EXPECT_EQ(lt.template_offset[c][p], -1);
        }
      }
    }
    // Once the starts are sorted, comparing neighbours rules out an overlap between any two
    // windows. A 9x9 board must give 162 starts, and the count is asserted first because back()
    // needs a vector that is not empty.
    std::sort(starts.begin(), starts.end());
    ASSERT_EQ(starts.size(), static_cast<std::size_t>(2 * size * size));
    for (std::size_t i = 1; i < starts.size(); ++i) EXPECT_GE(starts[i] - starts[i - 1], TEMPLATE_CELLS);
    EXPECT_LE(starts.back() + TEMPLATE_CELLS, lt.template_bytes_in_use);
  }
}

// One diagram with the link expected between two stones. Coordinates count from 1, column first,
// so "..XX" in the third row holds (3,3) and (4,3). The level selects the rating: 30 gives the
// simple one, 100 the full one.
struct LinkCase {
  const char* name;
  std::vector<std::string> rows;  // a 9x9 board
  int level;
  int ax, ay, bx, by;  // the two stones, both of colour
  Colour colour;
  int expected;  // the link, in both directions
};

// Several cases differ from another in one condition. White on (3,4) and (2,5) leaves the jumping
// stone two liberties, where LINK_SCALE is 0, yet two such strings on the first line still get
// 100. The same knight's move beside an enemy stone is 67 for Black and 80 for White, so the rules
// depend on the colour. The product 90 * 70 / 100 gives 63.
const std::vector<LinkCase> kLinkCases = {
    {"adjacent stones", corner_diagram(9, {"", "", "..XX"}), 100, 3, 3, 4, 3, BLACK, 100},
    {"open one-space jump", corner_diagram(9, {"", "", "", "", "..X.X"}), 100, 3, 5, 5, 5, BLACK, 100},
    {"one-space jump with an enemy stone beside", corner_diagram(9, {"", "", "", "", "..X.X", "..O"}), 100, 3, 5, 5, 5,
     BLACK, 90 * 70 / 100},
    {"one-space jump, a string of two liberties", corner_diagram(9, {"", "", "", "..O", ".OX.X"}), 100, 3, 5, 5, 5,
     BLACK, 0},
    {"first-line jump of two-liberty strings", corner_diagram(9, {"..X.X", "..O.O"}), 100, 3, 1, 5, 1, BLACK, 100},
    {"open knight's move", corner_diagram(9, {"", "", "", "", "..X", "....X"}), 100, 3, 5, 5, 6, BLACK, 100},
    {"knight's move, one black enemy stone", corner_diagram(9, {"", "", "", "", "..X", "....X", "...O"}), 100, 3, 5, 5,
     6, BLACK, 67},
    {"knight's move, one white enemy stone", corner_diagram(9, {"", "", "", "", "..O", "....O", "...X"}), 100, 3, 5, 5,
     6, WHITE, 80},
    {"a one-liberty string keeps its adjacent link", corner_diagram(9, {".OO", ".XXO", ".OO"}), 100, 2, 2, 3, 2, BLACK,
     100},
    {"the simple rating gives it only its self cell", corner_diagram(9, {".OO", ".XXO", ".OO"}), 30, 2, 2, 3, 2, BLACK,
     0},
    {"no jump from a one-liberty stone", corner_diagram(9, {"", "", "..O", ".OX.X", "..O"}), 100, 3, 4, 5, 4, BLACK, 0},
    // Rated last, the stone at (5,6) sees the stone on (3,6) beside the knight's move
    // (its T point): 100 scaled by 4 and 6 liberties, halved.
    {"knight's move with an own stone beside, halved", corner_diagram(9, {"", "", "", "", "..X", "..X.X"}), 100, 3, 5,
     5, 6, BLACK, 50},
    {"simple rating: open one-space jump", corner_diagram(9, {"", "", "", "", "..X.X"}), 30, 3, 5, 5, 5, BLACK, 100},
    {"simple rating: knight's move with enemy beside", corner_diagram(9, {"", "", "", "", "..X", "....X", "...O"}), 30,
     3, 5, 5, 6, BLACK, 100},
};

// Cutting points and string assessments come first because the templates are built from them. Only
// the last step runs inside expect_restores, so the position is compared around the template pass
// alone. The link is asked from both ends because each point has its own window.
TEST(LinkTemplates, RuleGroups) {
  for (const auto& c : kLinkCases) {
    auto e = engine_for(c.rows, c.level);
    e->find_cutting_points();
    e->assess_all_strings();
    expect_restores(*e, c.name, [&] { e->build_link_templates(); });
    const Point a = e->point_at(c.ax, c.ay), b = e->point_at(c.bx, c.by);
    EXPECT_EQ(e->link_at(c.colour, a, b), c.expected) << c.name;
    EXPECT_EQ(e->link_at(c.colour, b, a), c.expected) << c.name;
    EXPECT_EQ(e->link_at(c.colour, a, a), 100) << c.name;
  }
}

// Black's corner stone has one liberty, (1,2), and White holds (2,1) and (2,2). The empty point is
// looked at as a trial stone; the status is asserted first because the mark is expected beside a
// dying string.
TEST(LinkTemplates, TrialStoneNextToALostStringIsMarked) {
  auto e = engine_for(corner_diagram(9, {"XO", ".O"}));
  e->find_cutting_points();
  e->assess_all_strings();
  ASSERT_EQ(e->board_state.string_status_own[e->point_at(1, 1)], STATUS_DIES);
  e->build_link_templates();
  const Point trial = e->point_at(1, 2);
  EXPECT_EQ(e->link_templates.dead_neighbour_mark[trial], 1);
  EXPECT_EQ(e->link_at(BLACK, trial, e->point_at(1, 1)), 100);
  // Black on (1,2) joins the corner stone, and the pair has only (1,3) left.
  EXPECT_EQ(e->link_templates.libs_after_play[BLACK][trial], 1);
  // White on (1,2) fills the corner stone's last liberty and joins (2,1) and (2,2); the liberties
  // are then (1,1), (3,1), (3,2), (1,3) and (2,3).
  EXPECT_EQ(e->link_templates.libs_after_play[WHITE][trial], 5);              // joined, after capturing (1,1)
  EXPECT_EQ(e->link_templates.libs_after_play[BLACK][e->point_at(2, 1)], 0);  // occupied
}

TEST(LinkTemplates, TemplatesFollowTheBoardSymmetries) {
  // Open shapes, away from every cut: no rule here depends on the orientation order.
  const std::vector<std::string> rows =
      corner_diagram(13, {"", "", "", "...X.X", "...", "....X..O", "......", "...O.O", "", "", "", "", ""});
  auto reference = engine_for(rows);
  reference->assess_all_strings();
  reference->build_link_templates();
  for (int k = 1; k < 8; ++k) {
    auto e = engine_for(transform_diagram(rows, k));
    e->assess_all_strings();
    e->build_link_templates();
    for (int y = 1; y <= 13; ++y) {
      for (int x = 1; x <= 13; ++x) {
        for (int dy = -3; dy <= 3; ++dy) {
          for (int dx = -3; dx <= 3; ++dx) {
            // Pairs reaching over the edge are left out, which leaves 6241 ordered pairs for each
            // colour and symmetry. ASSERT_EQ ends the test at the first difference instead of
            // reporting thousands.
            if (x + dx < 1 || x + dx > 13 || y + dy < 1 || y + dy > 13) continue;
            const auto [tx, ty] = transform_xy(13, x, y, k);
            const auto [ux, uy] = transform_xy(13, x + dx, y + dy, k);
            for (int c = BLACK; c <= WHITE; ++c) {
              ASSERT_EQ(reference->link_at(static_cast<Colour>(c), reference->point_at(x, y),
                                           reference->point_at(x + dx, y + dy)),
                        e->link_at(static_cast<Colour>(c), e->point_at(tx, ty), e->point_at(ux, uy)))
                  << "symmetry " << k << " colour " << c << " at " << x << "," << y << " toward " << dx << "," << dy;
            }
          }
        }
      }
    }
  }
}

// The link pass keeps the ratings of stones whose square did not change. Along a line
// of trial moves, played and taken back as the search does (the influence maps
// following), every pass must write exactly what a pass that rates every stone afresh
// writes.
TEST(LinkTemplates, KeptRatingsWriteAsAFreshPass) {
  for (const int size : {9, 13, 19}) {
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
      auto e = testing::random_position(size, size * size * 2 / 5, seed * 7919 + static_cast<std::uint32_t>(size));
      testing::Xorshift32 rng{seed * 104729};
      // Compares a pass that may reuse ratings with one that cannot. The engine is copied after
      // the assessment and before its own link pass, so both start from the same inputs. Clearing
      // noted affects only the copy; the cache of e lives on from step to step, which is what is
      // tested.
      auto pass = [&](const char* step) {
        e->find_cutting_points();
        e->assess_all_strings();
        auto fresh = std::make_unique<GoEngine>(*e);
        fresh->link_rating_cache.noted = false;
        expect_restores(*e, "build_link_templates", [&] { e->build_link_templates(); });
        fresh->build_link_templates();
        const auto& kept = e->link_templates;
        const auto& reference = fresh->link_templates;
        EXPECT_TRUE(kept.template_area == reference.template_area)
            << size << "x" << size << " seed " << seed << ", " << step;
        EXPECT_TRUE(kept.dead_neighbour_mark == reference.dead_neighbour_mark) << step;
        EXPECT_TRUE(kept.libs_after_play == reference.libs_after_play) << step;
      };
      pass("first");
      auto& track = e->stone_influence_state.track_influence;
      for (int move = 0; move < 6; ++move) {
        const auto& b = e->board_state;
        const auto p = static_cast<Point>(b.first_point + rng.below(b.last_point - b.first_point + 1));
        if (e->check_move(BLACK, p) != MOVE_LEGAL) continue;
        // Tracking is on only while the stone is put or taken back, so the influence maps follow
        // the board and the passes run with it off.
        track = 1;
        e->put_stone(BLACK, p);
        track = 0;
        pass("after a trial stone");
        track = 1;
        e->take_back_stone();
        track = 0;
        // Back on the earlier position, ratings made with the trial stone on the board must no
        // longer be used where it changed a stone's square.
        pass("after taking it back");
      }
    }
  }
}

// The link pass also keeps each stone's rating made on a reference position, for the
// positions that show the stone's square as the reference does. Along the trial stones
// of a search (each taken back only when the next is played), and after moves that
// make a new reference, every pass must write what a fresh pass writes.
TEST(LinkTemplates, ReferenceRatingsWriteAsAFreshPass) {
  for (const int size : {9, 13, 19}) {
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
      auto e = testing::random_position(size, size * size / 3, seed * 4057 + static_cast<std::uint32_t>(size));
      testing::Xorshift32 rng{seed * 15485863};
      auto& track = e->stone_influence_state.track_influence;
      const auto& b = e->board_state;
      auto pass = [&](const std::string& step) {
        e->find_cutting_points();
        e->assess_all_strings();
        auto fresh = std::make_unique<GoEngine>(*e);
        fresh->link_rating_cache.noted = false;
        e->build_link_templates();
        fresh->build_link_templates();
        // An ASSERT inside a lambda leaves only the lambda, so the rest of the search still runs
        // after a mismatch. The lambda has to return void for this.
        ASSERT_TRUE(e->link_templates.template_area == fresh->link_templates.template_area)
            << size << "x" << size << " seed " << seed << ", " << step;
        ASSERT_TRUE(e->link_templates.dead_neighbour_mark == fresh->link_templates.dead_neighbour_mark) << step;
        ASSERT_TRUE(e->link_templates.libs_after_play == fresh->link_templates.libs_after_play) << step;
      };
      // Gives up after 50 random tries and returns 0, which is no board point, so callers skip the
      // move. Point{0} gives both returns the same type, as the deduced return type requires.
      auto legal_point = [&](Colour colour) {
        for (int tries = 0; tries < 50; ++tries) {
          const auto p = static_cast<Point>(b.first_point + rng.below(b.last_point - b.first_point + 1));
          if (e->check_move(colour, p) == MOVE_LEGAL) return p;
        }
        return Point{0};
      };
      for (int search = 0; search < 3; ++search) {
        pass("search " + std::to_string(search));
        bool trial = false;
        for (int move = 0; move < 6; ++move) {
          const Point p = legal_point(BLACK);
          if (p == 0) continue;
          track = 1;
          if (trial) e->take_back_stone();
          e->put_stone(BLACK, p);
          track = 0;
          trial = true;
          pass("search " + std::to_string(search) + ", trial " + std::to_string(move));
        }
        track = 1;
        // The last trial stone goes before the game moves on. The next search then opens on a
        // position changed by up to three new stones of each colour and whatever they captured.
        if (trial) e->take_back_stone();
        // The game goes on: a few stones of each colour stay.
        for (int k = 0; k < 6; ++k) {
          const auto colour = static_cast<Colour>(k % 2 == 0 ? BLACK : WHITE);
          if (const Point p = legal_point(colour); p != 0) e->put_stone(colour, p);
        }
        track = 0;
      }
    }
  }
}

// The link pass counts most points' liberties after a play from the board around them
// instead of playing there: every count must be the one the played stone's string has.
TEST(LinkTemplates, LibertiesAfterPlayAreThoseOfThePlayedString) {
  for (const int size : {9, 19}) {
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
      auto e = testing::random_position(size, size * size / 2, seed * 31 + static_cast<std::uint32_t>(size));
      e->find_cutting_points();
      e->assess_all_strings();
      e->build_link_templates();
      e->build_link_templates();  // the second pass writes its kept ratings
      const auto& b = e->board_state;
      const auto& g = e->game_state;
      for (int p = b.first_point; p <= b.last_point; ++p) {
        // Skips stones and off-board cells. Legality is not asked, so points where the play would
        // be suicide or retake a ko are compared as well.
        if (b.board[p] != EMPTY) continue;
        for (const Colour c : {BLACK, WHITE}) {
          const auto counted = e->link_templates.libs_after_play[c][p];
          e->put_stone(c, static_cast<Point>(p));
          // The head is looked up after the play, because the new stone may have merged several
          // strings and captured others; the count is that of the joined string.
          EXPECT_EQ(counted, g.string_liberties[g.string_head[p]]) << size << "x" << size << " seed " << seed;
          e->take_back_stone();
        }
      }
    }
  }
}

// A diagram around the point (5,5) and whether White's cut there should be marked.
struct CutCase {
  const char* name;
  std::vector<std::string> rows;
  bool marked;
};

TEST(CuttingPoints, MarkedOnlyBetweenThreeStringsWhenTheCutHolds) {
  // White cuts at (5,5) between Black's strings at (5,4), (4,5) and (6,5). In the second case a
  // stone on (4,4) joins two of them, so only two strings remain. In the third, White on (4,4)
  // would have black stones on all four sides. In the last, the cutting stone and the one on (5,6)
  // are enclosed together without a liberty.
  const CutCase cases[] = {
      {"the cut between two white stones stands", corner_diagram(9, {"", "", "", "...OXO", "...X.X", "....O"}), true},
      {"two of the three strings are one", corner_diagram(9, {"", "", "", "...XXO", "...X.X", "....O"}), false},
      {"a white extension beside the cut is captured", corner_diagram(9, {"", "", "...X", "..X.X", "...X.X", "....O"}),
       false},
      {"the white extensions beside the cut escape", corner_diagram(9, {"", "", "", "....X", "...X.X", "....O"}), true},
      // One extension point empty and the other white: only the empty one takes a stone.
      {"one side already white", corner_diagram(9, {"", "", "", "....XO", "...X.X", "....O"}), true},
      {"the cutting stone is captured", corner_diagram(9, {"", "", "", "...OXO", "...X.X", "...XOX", "....X"}), false},
  };
  for (const auto& c : cases) {
    auto e = engine_for(c.rows);
    expect_restores(*e, c.name, [&] { e->find_cutting_points(); });
    const Point p = e->point_at(5, 5);
    if (c.marked) {
      // A mark is the head of the string above the cut and not a plain flag, so it is compared
      // with the head of (5,4).
      EXPECT_EQ(e->link_templates.cut_mark[p], e->game_state.string_head[e->point_at(5, 4)]) << c.name;
    } else {
      EXPECT_EQ(e->link_templates.cut_mark[p], 0) << c.name;
    }
    // No other point in the range may carry a mark, which catches marks put on the extension
    // points beside the cut.
    for (int q = e->board_state.first_point; q <= e->board_state.last_point; ++q) {
      if (q != p) {
        EXPECT_EQ(e->link_templates.cut_mark[q], 0) << c.name << " at " << q;
      }
    }
  }
}

}  // namespace
}  // namespace go
