/*
 * Tests the string tables that put_stone and take_back_stone maintain against strings found afresh
 * from the board. flood_fill builds that second view, check_strings compares it with the stored
 * heads, chains, tails, sizes and liberties, and position_difference compares whole engines, so a
 * take-back is judged against a copy made before the put. A random game uses these on three board
 * sizes. The tests after it set up small positions for joins, captures, ko, suicide, liberty lists
 * and mark stamps, and the last one fills the undo stack.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "kestovan/engine/go_engine.h"
#include "kestovan/engine/test_support.h"

namespace go {
namespace {

using testing::board_diagram;
using testing::corner_diagram;
using testing::make_engine;
using testing::position_difference;
using testing::setup_position;
using testing::Xorshift32;

// An independent model of the strings: flood fill from every stone.
struct ModelString {
  std::set<int> stones;
  // A set, so a liberty reached from two stones counts once, as the stored count must too.
  std::set<int> liberties;
};

// Uses only the board colours and none of the string tables, so a mistake in those cannot hide
// itself here. start must hold a stone.
ModelString flood_fill(const GoEngine& e, int start) {
  const auto& b = e.board_state;
  ModelString s;
  const std::uint8_t colour = b.board[start];
  std::vector<int> todo{start};
  s.stones.insert(start);
  while (!todo.empty()) {
    const int p = todo.back();
    todo.pop_back();
    const int x = p % b.stride, y = p / b.stride;
    const int nx[4] = {x + 1, x - 1, x, x};
    const int ny[4] = {y, y, y - 1, y + 1};
    for (int d = 0; d < 4; ++d) {
      // Coordinates are used instead of offsets, so a step past the right edge is judged by its
      // column. q is formed even off the board, but is stored only for an empty point or a stone
      // of the same colour.
      const std::uint8_t c = e.colour_at(nx[d], ny[d]);
      const int q = nx[d] + b.stride * ny[d];
      if (c == EMPTY) s.liberties.insert(q);
      if (c == colour && s.stones.insert(q).second) todo.push_back(q);
    }
  }
  return s;
}

// Every stone's string as the tables describe it must match the flood fill.
std::string check_strings(const GoEngine& e) {
  const auto& b = e.board_state;
  const auto& g = e.game_state;
  std::vector<char> seen(BOARD_POINTS, 0);
  for (int y = 1; y <= b.board_size; ++y) {
    for (int x = 1; x <= b.board_size; ++x) {
      const int p = e.point_at(x, y);
      // Each string is examined once, from the first of its stones in reading order; seen skips
      // the others.
      if ((b.board[p] != BLACK && b.board[p] != WHITE) || seen[static_cast<std::size_t>(p)]) continue;
      const ModelString model = flood_fill(e, p);
      for (int s : model.stones) {
        seen[static_cast<std::size_t>(s)] = 1;
        if (g.string_head[s] != g.string_head[p]) return "two heads in one string at " + std::to_string(s);
      }
      const int h = g.string_head[p];
      std::set<int> chain;
      int last = 0;
      for (int s = h; s != 0 && chain.size() <= model.stones.size(); s = g.string_next[s]) {
        chain.insert(s);
        last = s;
      }
      const std::string where = "at point " + std::to_string(p) + "\n" + board_diagram(e);
      if (!model.stones.count(h)) return "head outside the string " + where;
      if (chain != model.stones) return "chain differs from the string " + where;
      if (g.string_tail[h] != last) return "tail is not the chain's end " + where;
      if (g.string_size[h] != static_cast<int>(model.stones.size())) return "size wrong " + where;
      if (g.string_liberties[h] != static_cast<int>(model.liberties.size())) return "liberties wrong " + where;
    }
  }
  return {};
}

// A random point where check_move gives `wanted`, or 0 when none is found quickly.
Point random_point_with(GoEngine& e, Xorshift32& rng, Colour colour, std::int16_t wanted) {
  const auto& b = e.board_state;
  // Gives up after 400 tries, since a suicide point may not exist at all. 0 can stand for failure
  // because it is never a board point.
  for (int tries = 0; tries < 400; ++tries) {
    const Point p = e.point_at(1 + rng.below(b.board_size), 1 + rng.below(b.board_size));
    if (e.check_move(colour, p) == wanted) return p;
  }
  return 0;
}

// Compares influence kept up stone by stone with influence rebuilt from nothing. The rebuild runs
// on a copy, so the engine under test stays untouched.
std::string check_influence(const GoEngine& e) {
  auto rebuilt = std::make_unique<GoEngine>(e);
  rebuilt->rebuild_stone_influence();
  return position_difference(e, *rebuilt, {.influence = true});
}

struct DifferentialCase {
  int size;
  std::uint32_t seed;
  bool track_influence;
};

class BoardModelDifferential : public ::testing::TestWithParam<DifferentialCase> {};

// Random play with random last-in-first-out take-backs, checked against the flood-fill
// model after every put and against snapshots after every unwinding.
TEST_P(BoardModelDifferential, TablesFollowTheBoardAndUndoRestores) {
  const DifferentialCase param = GetParam();
  auto e = make_engine(param.size);
  e->stone_influence_state.track_influence = param.track_influence ? 1 : 0;
  Xorshift32 rng{param.seed};
  const auto start = std::make_unique<GoEngine>(*e);
  // Each snapshot carries the undo depth at which it was made. The depths rise strictly, because
  // returning to a depth removes its snapshot, so only the last one has to be compared.
  std::vector<std::pair<int, std::unique_ptr<GoEngine>>> snapshots;
  int captures_seen = 0, suicides_seen = 0;
  const int steps = param.size == 19 ? 2500 : 1500;
  for (int step = 0; step < steps; ++step) {
    const int depth = e->undo_stack.undo_depth;
    // Roughly one step in three takes a stone back, so the game still grows overall while undo is
    // used at many depths.
    if (depth > 0 && rng.below(100) < 35) {
      e->take_back_stone();
      if (!snapshots.empty() && snapshots.back().first == e->undo_stack.undo_depth) {
        ASSERT_EQ(position_difference(*e, *snapshots.back().second, {.influence = param.track_influence}), "")
            << "step " << step;
        snapshots.pop_back();
      }
      continue;
    }
    const Colour colour = static_cast<Colour>(1 + rng.below(2));
    if (rng.below(100) < 5) {
      // A suicide stone is put and taken back at once, as the readers do.
      const Point p = random_point_with(*e, rng, colour, MOVE_SUICIDE);
      if (p == 0) continue;
      const auto before = std::make_unique<GoEngine>(*e);
      e->put_stone(colour, p);
      // A string without liberties is still described correctly by the tables; the stored count is
      // simply 0. The stone goes straight back, so play never continues from such a position.
      ASSERT_EQ(check_strings(*e), "");
      EXPECT_EQ(e->game_state.string_liberties[e->game_state.string_head[p]], 0);
      e->take_back_stone();
      ASSERT_EQ(position_difference(*e, *before, {.influence = param.track_influence}), "");
      ++suicides_seen;
      continue;
    }
    const Point p = random_point_with(*e, rng, colour, MOVE_LEGAL);
    if (p == 0) continue;
    if (snapshots.size() < 6 && rng.below(100) < 8) {
      // Taken before the put and filed under the depth before it, so it matches the position once
      // that put is undone.
      snapshots.emplace_back(depth, std::make_unique<GoEngine>(*e));
    }
    const int captured_before = e->undo_stack.black_captured + e->undo_stack.white_captured;
    e->put_stone(colour, p);
    // put_stone only leaves its note in last_ko_point. Handing it on to ko_point is the caller's
    // task, here before the next move is chosen.
    e->board_state.ko_point = e->evaluation_state.last_ko_point;
    if (e->undo_stack.black_captured + e->undo_stack.white_captured > captured_before) ++captures_seen;
    ASSERT_EQ(check_strings(*e), "") << "step " << step;
    if (param.track_influence && step % 50 == 0) {
      ASSERT_EQ(check_influence(*e), "");
    }
  }
  // Unwinds whatever the game left, checking the remaining snapshots on the way down, and ends at
  // the empty board it started from.
  while (e->undo_stack.undo_depth > 0) {
    e->take_back_stone();
    if (!snapshots.empty() && snapshots.back().first == e->undo_stack.undo_depth) {
      ASSERT_EQ(position_difference(*e, *snapshots.back().second, {.influence = param.track_influence}), "");
      snapshots.pop_back();
    }
  }
  EXPECT_EQ(position_difference(*e, *start, {.influence = param.track_influence}), "");
  // A run without any capture or suicide would pass while testing little, so both must have
  // happened at least once.
  EXPECT_GT(captures_seen, 0);
  EXPECT_GT(suicides_seen, 0);
}

INSTANTIATE_TEST_SUITE_P(AllSizes, BoardModelDifferential,
                         ::testing::Values(DifferentialCase{9, 11, false}, DifferentialCase{9, 12, true},
                                           DifferentialCase{9, 13, false}, DifferentialCase{13, 21, false},
                                           DifferentialCase{13, 22, true}, DifferentialCase{19, 31, false},
                                           DifferentialCase{19, 32, true}),
                         [](const ::testing::TestParamInfo<DifferentialCase>& info) {
                           // Gives names such as size9_seed12_influence, which identify the
                           // parameters of a failing run.
                           return "size" + std::to_string(info.param.size) + "_seed" + std::to_string(info.param.seed) +
                                  (info.param.track_influence ? "_influence" : "");
                         });

// Puts a stone, checks the tables against the model, takes it back and checks that
// everything is restored.
void put_check_and_take_back(GoEngine& e, Colour colour, Point p) {
  const auto before = std::make_unique<GoEngine>(e);
  e.stone_influence_state.track_influence = 1;
  e.put_stone(colour, p);
  ASSERT_EQ(check_strings(e), "");
  ASSERT_EQ(check_influence(e), "");
  e.take_back_stone();
  ASSERT_EQ(position_difference(e, *before, {.influence = true}), "");
}

// The strings are met in the order east 2, west 4, north 3, so the winner is not the first found
// and has to be swapped to the front. The joined string has 4 + 2 + 3 + 1 = 10 stones.
TEST(BoardModel, LargestJoinedStringKeepsItsHead) {
  auto e = make_engine(9);
  setup_position(*e, {".........", "....X....", "....X....", "....X....", "XXXX.XX..", ".........", ".........",
                      ".........", "........."});
  auto& g = e->game_state;
  const Point east = e->point_at(6, 5), west = e->point_at(4, 5), north = e->point_at(5, 4);
  ASSERT_EQ(g.string_size[g.string_head[east]], 2);
  ASSERT_EQ(g.string_size[g.string_head[west]], 4);
  ASSERT_EQ(g.string_size[g.string_head[north]], 3);
  // Read before the put, since afterwards the losing strings no longer show their own heads.
  const Point west_head = g.string_head[west];
  put_check_and_take_back(*e, BLACK, e->point_at(5, 5));
  e->put_stone(BLACK, e->point_at(5, 5));
  EXPECT_EQ(g.string_head[e->point_at(5, 5)], west_head);
  EXPECT_EQ(g.string_size[west_head], 10);
  // The undo stack keeps the strings the stone met, the winner first.
  EXPECT_EQ(e->undo_stack.friend_count, 3);
  EXPECT_EQ(e->undo_stack.friend_heads[0], west_head);
  EXPECT_EQ(e->undo_stack.enemy_count, 0);
}

// The choice uses a strict comparison: west replaces east because 5 is more than 2, but north with
// 5 does not replace west. The result has 5 + 2 + 5 + 1 = 13 stones.
TEST(BoardModel, EqualSizesGiveTheHeadToTheFirstInDirectionOrder) {
  auto e = make_engine(9);
  // Sizes 2 (east), 5 (west), 5 (north): the west string is met first among the fives.
  setup_position(*e, {"...XX....", "....X....", "....X....", "....X....", "XXXX.XX..", ".X.......", ".........",
                      ".........", "........."});
  auto& g = e->game_state;
  const Point west = e->point_at(4, 5), north = e->point_at(5, 4), east = e->point_at(6, 5);
  ASSERT_EQ(g.string_size[g.string_head[east]], 2);
  ASSERT_EQ(g.string_size[g.string_head[west]], 5);
  ASSERT_EQ(g.string_size[g.string_head[north]], 5);
  const Point west_head = g.string_head[west];
  const Point north_head = g.string_head[north];
  const Point east_head = g.string_head[east];
  put_check_and_take_back(*e, BLACK, e->point_at(5, 5));
  e->put_stone(BLACK, e->point_at(5, 5));
  EXPECT_EQ(g.string_head[e->point_at(5, 5)], west_head);
  EXPECT_EQ(g.string_size[west_head], 13);
  e->take_back_stone();
  // The join relabelled these stones with the west head; taking the stone back has to cut the
  // chain at the saved tails and restore the labels.
  EXPECT_EQ(g.string_head[north], north_head);
  EXPECT_EQ(g.string_head[east], east_head);
  EXPECT_EQ(g.string_size[north_head], 5);
  // During the join the tail was (5,5). The old one comes back from the first saved tail in the
  // undo record.
  EXPECT_EQ(g.string_tail[west_head], e->point_at(2, 6));
}

// The stones east, west and north of (3,3) all belong to one string. Listing its head more than
// once would send the put down the path for several strings and link the chain to itself.
TEST(BoardModel, OneFriendTouchedTwiceJoinsOnce) {
  auto e = make_engine(9);
  setup_position(*e, {".........", ".XXX.....", ".X.X.....", ".........", ".........", ".........", ".........",
                      ".........", "........."});
  const Point p = e->point_at(3, 3);
  put_check_and_take_back(*e, BLACK, p);
  e->put_stone(BLACK, p);
  EXPECT_EQ(e->undo_stack.undo_records[static_cast<std::size_t>(e->undo_stack.undo_depth)].friend_count, 1);
}

// Each white pair has (4,1) as its last liberty. Saving one pair takes 20 values: two sentinels, 2
// * 6 for the stones and 3 * 2 for the three black strings credited. The two captures push 40 in
// all.
TEST(BoardModel, OneStoneCapturesTwoStrings) {
  auto e = make_engine(9);
  setup_position(*e, {"XOO.OOX..", ".XX.XX...", ".........", ".........", ".........", ".........", ".........",
                      ".........", "........."});
  auto& u = e->undo_stack;
  const int top = u.value_top;
  put_check_and_take_back(*e, BLACK, e->point_at(4, 1));
  e->put_stone(BLACK, e->point_at(4, 1));
  EXPECT_EQ(u.undo_records[static_cast<std::size_t>(u.undo_depth)].captured_strings, 2);
  EXPECT_EQ(u.enemy_count, 2);
  EXPECT_EQ(u.white_captured, 4);
  EXPECT_GT(u.value_top, top);
  // Four stones were taken, so the lone capturing stone leaves no ko note.
  EXPECT_EQ(e->evaluation_state.last_ko_point, NO_POINT);
}

// The new stone at (5,3) touches no black stone, so nothing is joined and the changes below come
// from the capture gains alone.
TEST(BoardModel, CaptureCreditsEveryCapturerString) {
  auto e = make_engine(9);
  // White (3,3)-(4,3) is captured by black at (5,3); the capturer strings: the black
  // stones above (size 2, touching both white stones), (2,3), and the string below.
  setup_position(*e, {".........", "..XX.....", ".XOO.....", "..XX.....", ".........", ".........", ".........",
                      ".........", "........."});
  auto& g = e->game_state;
  const Point above = g.string_head[e->point_at(3, 2)];
  const Point left = g.string_head[e->point_at(2, 3)];
  const Point below = g.string_head[e->point_at(3, 4)];
  const int above_before = g.string_liberties[above];
  const int left_before = g.string_liberties[left];
  const int below_before = g.string_liberties[below];
  put_check_and_take_back(*e, BLACK, e->point_at(5, 3));
  e->put_stone(BLACK, e->point_at(5, 3));
  EXPECT_EQ(g.string_liberties[above], above_before + 2);
  EXPECT_EQ(g.string_liberties[left], left_before + 1);
  EXPECT_EQ(g.string_liberties[below], below_before + 2);
}

TEST(BoardModel, KoNoteOnlyForASingleCaptureByALoneStone) {
  struct Case {
    const char* name;
    std::vector<std::string> top_rows;  // the rest of the 9x9 board is empty
    int x, y;                           // black plays here
    bool ko;                            // the ko point is then (2,2)
  };
  // The note needs one captured stone, a capturing string of one stone, and one liberty. The case
  // with two liberties fails on the liberties alone, and the last case on the size alone, so
  // neither test can be dropped from put_stone.
  const std::vector<Case> cases = {
      {"ko capture", {".XO", "XO.O", ".XO"}, 3, 2, true},
      {"two single stones", {"XO.OX", ".X.X"}, 3, 1, false},
      {"capturer joins a string", {".XO", "XO.O", ".XX"}, 3, 2, false},
      {"capturer keeps two liberties", {".XO", "XO.O", ".X"}, 3, 2, false},
      // The stone joins two black stones; the string of three is left with the
      // captured point as its one liberty.
      {"capturer's string of three in atari", {".XO", "XO.O", "OXXO", ".OO"}, 3, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto e = make_engine(9);
    setup_position(*e, corner_diagram(9, c.top_rows));
    e->put_stone(BLACK, e->point_at(c.x, c.y));
    // Makes sure that the position led to a capture; otherwise the cases without a ko would pass
    // for the wrong reason.
    ASSERT_GT(e->undo_stack.white_captured, 0);
    ASSERT_EQ(check_strings(*e), "");
    EXPECT_EQ(e->evaluation_state.last_ko_point, c.ko ? e->point_at(2, 2) : NO_POINT);
    const Point ko = e->evaluation_state.last_ko_point;
    e->take_back_stone();
    EXPECT_EQ(e->evaluation_state.last_ko_point, ko) << "take_back_stone leaves the ko note";
  }
}

// White at (1,1) has no friend and no empty neighbour and captures nothing. Both black stones lose
// a liberty to it and must get it back.
TEST(BoardModel, SuicidePutAndTakenBack) {
  auto e = make_engine(9);
  setup_position(*e, {".X.......", "X........", ".........", ".........", ".........", ".........", ".........",
                      ".........", "........."});
  put_check_and_take_back(*e, WHITE, e->point_at(1, 1));
}

TEST(BoardModel, StaleHeadAtAnEmptyPointIsNotAStoneOfTheString) {
  auto e = make_engine(9);
  setup_position(*e, {".........", ".XX......", ".........", ".........", ".........", ".........", ".........",
                      ".........", "........."});
  auto& g = e->game_state;
  const Point head = g.string_head[e->point_at(2, 2)];
  // A captured stone keeps its head: leave one at (5,3), next to the liberty (4,3) of
  // the stone joining at (4,2).
  g.string_head[e->point_at(5, 3)] = head;
  // The pair has 6 liberties, and the third stone fills one and adds (5,2), (4,1) and (4,3), which
  // makes 8. If the old head at (5,3) counted as a stone, (4,3) would look like an old liberty and
  // the total would be 7. The string needs two stones beforehand, since joining a single one takes
  // a shortcut that reads no heads.
  e->put_stone(BLACK, e->point_at(4, 2));
  EXPECT_EQ(check_strings(*e), "");
}

TEST(BoardModel, ListsStartAtTheTailsFirstLiberty) {
  auto e = make_engine(9);
  setup_position(*e, {".........", ".........", "..XX.....", ".........", ".........", ".........", ".........",
                      ".........", "........."});
  e->put_stone(BLACK, e->point_at(3, 4));  // the new tail
  const auto& lists = e->liberty_lists;
  const Point head = e->game_state.string_head[e->point_at(3, 4)];
  e->list_string_liberties(head);
  // Starting from either other stone would give another first entry: (2,3) from (3,3) and (5,3)
  // from (4,3).
  EXPECT_EQ(lists.liberty_list[1], e->point_at(4, 4));  // +1 from the tail
  std::set<int> listed;
  for (int i = 1; i <= e->game_state.string_liberties[head]; ++i)
    listed.insert(lists.liberty_list[static_cast<std::size_t>(i)]);
  EXPECT_EQ(listed, flood_fill(*e, head).liberties);

  e->list_string_liberties_second(head);
  // The string has 7 liberties, so eight entries cover slot 0, which the listing does not write,
  // and the whole list.
  EXPECT_TRUE(
      std::equal(lists.liberty_list.begin(), lists.liberty_list.begin() + 8, lists.second_liberty_list.begin()));

  e->list_liberties_and_atari(head);
  EXPECT_EQ(lists.enemy_in_atari, 0);
}

// White at (3,1) has (4,1) as its only liberty, which is the case where the list is filled without
// marks.
TEST(BoardModel, SingleLibertyIsListedWithoutAStamp) {
  auto e = make_engine(9);
  setup_position(*e, {".XO......", "..X......", ".........", ".........", ".........", ".........", ".........",
                      ".........", "........."});
  const std::int16_t stamp = e->board_state.mark_stamp;
  e->list_string_liberties(e->point_at(3, 1));
  EXPECT_EQ(e->liberty_lists.liberty_list[1], e->point_at(4, 1));
  EXPECT_EQ(e->board_state.mark_stamp, stamp);
  e->list_liberties_and_atari(e->point_at(2, 1));
  EXPECT_EQ(e->liberty_lists.enemy_in_atari, 1) << "the white stone next to black is in atari";
}

// Play 19, then 9 with a stamp wrap, then 19 again: old stamps must never read as marks.
TEST(BoardModel, StampWrapAcrossBoardSizes) {
  auto e = make_engine(19);
  auto& b = e->board_state;
  const Point far = e->point_at(15, 15);
  b.mark_stamp = 500;
  e->put_stone(BLACK, far);
  e->put_stone(BLACK, static_cast<Point>(far + 1));
  // Neither put used a stamp: a lone stone and a join to one string are counted without marks. So
  // this call is the first to raise the stamp, from 500 to 501.
  ASSERT_EQ(e->count_string_liberties(far), 6);  // marks six points with stamp 501
  const std::int16_t stamp_on_19 = b.mark_stamp;

  b.board_size = 9;
  e->reset_board_for_size(0);
  // Index 300 lies far beyond 99, the last point on 9 lines, so clearing only the current board's
  // range would miss it.
  b.mark_map[300] = 1234;  // a leftover beyond the 9x9 scan range
  b.mark_stamp = STAMP_LIMIT;
  e->put_stone(BLACK, e->point_at(5, 5));
  EXPECT_EQ(e->count_string_liberties(e->point_at(5, 5)), 4);
  EXPECT_EQ(b.mark_stamp, 1);
  EXPECT_EQ(b.mark_map[300], 0) << "a wrap clears the whole map";

  b.board_size = 19;
  e->reset_board_for_size(0);
  // Sets the counter back so that the next scan uses 501 again, the stamp of the first count. Five
  // of the points marked then are liberties of the new string too, so surviving marks would give 3
  // instead of 8.
  b.mark_stamp = static_cast<std::int16_t>(stamp_on_19 - 1);
  e->put_stone(BLACK, far);
  e->put_stone(BLACK, static_cast<Point>(far + 1));
  e->put_stone(BLACK, static_cast<Point>(far + 2));
  EXPECT_EQ(e->count_string_liberties(far), 8);
  EXPECT_EQ(check_strings(*e), "");
}

}  // namespace
}  // namespace go

namespace go {
namespace {

// A full table stops the engine instead of overwriting what lies beyond it, in
// release builds too.
TEST(BoardModelDeathTest, FullUndoStackStopsTheEngine) {
  // In this style the death test runs in a freshly started child process that repeats the test up
  // to the statement expected to die.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto e = testing::make_engine(9);
  e->undo_stack.undo_depth = UNDO_RECORD_CAPACITY - 1;
  // The put happens only in the child, so (5,5) is still empty here and can be used again below.
  EXPECT_DEATH(e->put_stone(BLACK, e->point_at(5, 5)), "table overflow");
  // With one record left the put must succeed and fill the last slot, which pins the limit from
  // both sides.
  e->undo_stack.undo_depth = UNDO_RECORD_CAPACITY - 2;
  e->put_stone(BLACK, e->point_at(5, 5));
  EXPECT_EQ(e->undo_stack.undo_depth, UNDO_RECORD_CAPACITY - 1);
}

}  // namespace
}  // namespace go
