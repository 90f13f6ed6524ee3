// The strength-map walk on hand-set strength maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kestovan/engine/analysis_test_support.h"

namespace go {
namespace {

using testing::corner_diagram;
using testing::engine_for;
using testing::expect_restores;

TEST(StrengthExtension, NoStrengthStartsNoWalk) {
  auto e = engine_for(corner_diagram(9, {"", "", "..X", "...O"}));
  e->board_state.strength_map.fill_points(0);
  const auto before = e->board_state.strength_map;
  e->extend_strength_map(WHITE);
  EXPECT_TRUE(e->board_state.strength_map == before);
}

TEST(StrengthExtension, UnblockedWalkCreditsEveryWeakerNeighbour) {
  auto e = engine_for(corner_diagram(9, {}));
  auto& s = e->board_state.strength_map[WHITE];
  s[e->point_at(5, 5)] = 50;
  s[e->point_at(6, 5)] = 70;  // stronger already: kept, and it walks on its own
  expect_restores(*e, "extend_strength_map", [&] { e->extend_strength_map(WHITE); });
  EXPECT_EQ(s[e->point_at(5, 5)], 70);  // reached from (6,5)
  EXPECT_EQ(s[e->point_at(4, 4)], 50);
  EXPECT_EQ(s[e->point_at(4, 5)], 50);
  EXPECT_EQ(s[e->point_at(7, 6)], 70);
  EXPECT_EQ(s[e->point_at(6, 5)], 70);
  EXPECT_EQ(s[e->point_at(3, 5)], 0);  // one step only
  EXPECT_EQ(s[e->point_at(8, 5)], 0);
}

TEST(StrengthExtension, OnlyRaisesEmptyPoints) {
  auto e = engine_for(corner_diagram(9, {"", "", "", "", "....X"}));
  auto& s = e->board_state.strength_map[WHITE];
  s.fill_points(0);
  s[e->point_at(4, 4)] = 60;
  s[e->point_at(5, 5)] = 10;  // the black stone's point
  const auto before = s;
  e->extend_strength_map(WHITE);
  EXPECT_EQ(s[e->point_at(5, 5)], 10);
  for (int p = e->board_state.first_point; p <= e->board_state.last_point; ++p) EXPECT_GE(s[p], before[p]);
}

// The white walker at (1,1) is captured by the block at (1,2): nothing is credited.
TEST(StrengthExtension, ABlockThatCapturesTheWalkerCreditsNothing) {
  auto e = engine_for(corner_diagram(9, {".X", "", ""}));
  auto& s = e->board_state.strength_map[WHITE];
  s.fill_points(0);
  s[e->point_at(1, 1)] = 40;
  e->walk_from_point(e->point_at(1, 1), WHITE);
  EXPECT_EQ(e->walk_state.walk_count, 0);
  expect_restores(*e, "extend_strength_map", [&] { e->extend_strength_map(WHITE); });
  EXPECT_EQ(s[e->point_at(1, 2)], 0);
  EXPECT_EQ(s[e->point_at(2, 2)], 0);
}

// One blocking candidate is played untested, and a blocker that survives stays for the
// walk.
TEST(StrengthExtension, SingleCandidateIsPlayedUntested) {
  // White walks from (5,5); black's only stone near is (7,7): the one candidate (6,6).
  auto e = engine_for(corner_diagram(9, {"", "", "", "", "", "", "......X"}));
  auto& s = e->board_state.strength_map[WHITE];
  s.fill_points(0);
  s[e->point_at(5, 5)] = 50;
  e->put_stone(WHITE, e->point_at(5, 5));
  e->walk_state.walk_points[0] = e->point_at(5, 5);
  e->walk_state.walk_count = 0;
  e->walk_state.walk_colour = WHITE;
  e->walk_state.block_colour = BLACK;
  e->walk_state.walk_strength = 50;
  EXPECT_EQ(e->choose_blocking_move(), e->point_at(6, 6));
  e->take_back_stone();
  e->walk_from_point(e->point_at(5, 5), WHITE);
  EXPECT_EQ(e->walk_state.walk_count, 7);  // the kept blocker takes one neighbour
}

TEST(StrengthExtension, EscapeMeasure) {
  auto e = engine_for(corner_diagram(9, {"", "", "", "", "....O", "...X.X"}));
  auto& ws = e->walk_state;
  ws.walk_colour = WHITE;
  ws.block_colour = BLACK;
  ws.walk_strength = 60;
  auto& s = e->board_state.strength_map[WHITE];
  s.fill_points(0);
  s[e->point_at(5, 3)] = 20;
  // (5,4): empty neighbours (5,3) gain 40, (4,4) and (6,4) gain 60; (5,5) is white.
  EXPECT_EQ(e->measure_escape(e->point_at(5, 4)), 60 + 40 + 1);
  // (5,6): black (4,6) and (6,6) have four liberties; gains 60 (5,7) only.
  EXPECT_EQ(e->measure_escape(e->point_at(5, 6)), 1);
  e->put_stone(WHITE, e->point_at(4, 7));
  e->put_stone(WHITE, e->point_at(3, 6));
  // (4,6) now has two liberties: the atari bonus.
  EXPECT_EQ(e->measure_escape(e->point_at(5, 6)), 1 + ESCAPE_ATARI_BONUS);
  EXPECT_EQ(e->has_neighbour8_of_colour(e->point_at(5, 6), BLACK), 1);
  EXPECT_EQ(e->has_neighbour8_of_colour(e->point_at(8, 8), BLACK), 0);
}

// The walks keep what they read of the positions they play for the next extension on
// the same position. An extension that finds them kept must credit exactly what one
// that reads everything afresh credits, and a change to the position between the two
// must not let stale entries through.
TEST(StrengthExtension, KeptWalkPositionsCreditAsAFreshWalk) {
  struct Change {
    const char* name;
    std::function<void(GoEngine&)> apply;
  };
  const std::vector<Change> changes = {
      {"none", [](GoEngine&) {}},
      {"a stone played",
       [](GoEngine& e) {
         const auto& b = e.board_state;
         for (int p = b.first_point; p <= b.last_point; ++p) {
           if (e.check_move(BLACK, static_cast<Point>(p)) == MOVE_LEGAL && b.strength_map[WHITE][p] != 0) {
             e.put_stone(BLACK, static_cast<Point>(p));
             return;
           }
         }
       }},
      {"the ko point moved",
       [](GoEngine& e) {
         const auto& b = e.board_state;
         for (int p = b.first_point; p <= b.last_point; ++p) {
           if (b.board[p] == EMPTY && b.strength_map[WHITE][p] != 0) e.board_state.ko_point = static_cast<Point>(p);
         }
       }},
      {"a cut mark set",
       [](GoEngine& e) {
         const auto& b = e.board_state;
         for (int p = b.first_point; p <= b.last_point; ++p) {
           if (b.board[p] == EMPTY) e.link_templates.cut_mark[p] = 1;
         }
       }},
      {"the trial flag left set", [](GoEngine& e) { e.reach_scratch.trial_stone_flag ^= 1; }},
  };
  for (const int size : {9, 13, 19}) {
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
      auto kept = testing::random_position(size, size * size * 2 / 5, seed * 977 + static_cast<std::uint32_t>(size));
      kept->find_cutting_points();
      kept->assess_all_strings();
      kept->build_link_templates();
      kept->radiate_safe_stones();
      kept->extend_strength_map(WHITE);
      for (const auto& change : changes) {
        for (const Colour colour : {WHITE, BLACK}) {
          SCOPED_TRACE(::testing::Message()
                       << size << "x" << size << " seed " << seed << ", " << change.name << ", colour " << int{colour});
          auto warm = std::make_unique<GoEngine>(*kept);
          change.apply(*warm);
          warm->radiate_all_stones();
          auto fresh = std::make_unique<GoEngine>(*warm);
          fresh->forget_walk_memo();
          // Only an unchanged position and colour may use what the first extension read.
          EXPECT_EQ(warm->walk_memo_holds(colour), colour == WHITE && std::string(change.name) == "none");
          expect_restores(*warm, "kept", [&] { warm->extend_strength_map(colour); });
          fresh->extend_strength_map(colour);
          EXPECT_TRUE(warm->board_state.strength_map == fresh->board_state.strength_map);
        }
      }
    }
  }
}

// The memo keeps a start point's walk positions from one position to the next while the
// square around it and the strings with a stone in it are unchanged, and a walk while
// the strength-map cells it reads are too. Along a line of trial stones, played and taken
// back as the search does, with one more input changed at a time, every extension must
// credit exactly what one that reads everything afresh credits.
TEST(StrengthExtension, WalksKeptAcrossPositionsCreditAsFreshWalks) {
  struct Change {
    const char* name;
    std::function<void(GoEngine&, Point)> apply;  // given a random board point
  };
  const std::vector<Change> changes = {
      {"nothing else", [](GoEngine&, Point) {}},
      {"a strength cell raised",
       [](GoEngine& e, Point p) {
         for (const Colour c : {BLACK, WHITE}) {
           auto& cell = e.board_state.strength_map[c][p];
           cell = static_cast<std::uint8_t>(std::min(100, cell + 7));
         }
       }},
      {"an own-string status flipped",
       [](GoEngine& e, Point p) {
         auto& status = e.board_state.string_status_own[p];
         status = status == STATUS_DIES ? STATUS_LIVES : STATUS_DIES;
       }},
      {"a cut mark set", [](GoEngine& e, Point p) { e.link_templates.cut_mark[p] ^= 1; }},
  };
  for (const int size : {9, 13, 19}) {
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {
      for (const auto& change : changes) {
        auto e = testing::random_position(size, size * size * 2 / 5, seed * 6151 + static_cast<std::uint32_t>(size));
        testing::Xorshift32 rng{seed * 7907};
        auto& track = e->stone_influence_state.track_influence;
        const auto& b = e->board_state;
        auto random_point = [&] {
          return static_cast<Point>(b.first_point + rng.below(b.last_point - b.first_point + 1));
        };
        // The extensions of one evaluation, each checked against a fresh one.
        auto evaluate = [&](const std::string& step) {
          e->find_cutting_points();
          e->assess_all_strings();
          e->build_link_templates();
          e->radiate_safe_stones();
          change.apply(*e, random_point());
          for (const Colour colour : {WHITE, WHITE, BLACK}) {
            SCOPED_TRACE(::testing::Message() << size << "x" << size << " seed " << seed << ", " << change.name << ", "
                                              << step << ", colour " << int{colour});
            auto fresh = std::make_unique<GoEngine>(*e);
            fresh->forget_walk_memo();
            e->extend_strength_map(colour);
            fresh->extend_strength_map(colour);
            ASSERT_TRUE(e->board_state.strength_map == fresh->board_state.strength_map);
            e->radiate_all_stones();
          }
        };
        // Points that bear on a reading beyond a walk's square: the liberties of strings
        // short of liberties, and the points beside those liberties.
        auto near_short_string = [&] {
          const auto& g = e->game_state;
          std::vector<Point> points;
          for (int s = b.first_point; s <= b.last_point; ++s) {
            if ((b.board[s] != BLACK && b.board[s] != WHITE) || g.string_liberties[g.string_head[s]] > 2) continue;
            for (int d = 0; d < 4; ++d) {
              const int l = s + b.dir_offset[at(d)];
              if (b.board[l] != EMPTY) continue;
              points.push_back(static_cast<Point>(l));
              for (int k = 0; k < 4; ++k) {
                if (b.board[l + b.dir_offset[at(k)]] == EMPTY)
                  points.push_back(static_cast<Point>(l + b.dir_offset[at(k)]));
              }
            }
          }
          return points.empty() ? random_point() : points[rng.below(static_cast<int>(points.size()))];
        };
        evaluate("first");
        for (int move = 0; move < 12; ++move) {
          const Point p = move % 3 == 0 ? random_point() : near_short_string();
          if (e->check_move(BLACK, p) != MOVE_LEGAL) continue;
          track = 1;
          e->put_stone(BLACK, p);
          track = 0;
          evaluate("trial stone " + std::to_string(move));
          track = 1;
          e->take_back_stone();
          track = 0;
        }
        evaluate("all taken back");
      }
    }
  }
}

}  // namespace
}  // namespace go
