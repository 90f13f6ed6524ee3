#include "draughts/engine/search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "draughts/engine/perft.h"

namespace draughts {
namespace {

std::unique_ptr<Engine> engine_at(const std::string& text, int16_t& side) {
  auto e = std::make_unique<Engine>();
  std::string error;
  EXPECT_TRUE(parse_position(text, e->position, side, error)) << text << ": " << error;
  return e;
}

const char* START =
    "W:W31,32,33,34,35,36,37,38,39,40,41,42,43,44,45,46,47,48,49,50:B1,2,3,4,5,6,7,8,9,10,11,12,"
    "13,14,15,16,17,18,19,20";
const char* MIDDLE_GAME = "W:W27,29,32,33,34,35,38,42,44,45,47,48,49:B2,3,4,5,6,8,9,15,16,17,18,20,23";

// The position as the search must leave it: board, lists in order, counts, material.
struct Snapshot {
  Board board;
  std::vector<uint8_t> white_men, black_men, white_kings, black_kings;
  int16_t material;
  bool operator==(const Snapshot&) const = default;
};
Snapshot snapshot(const BoardState& s) {
  auto list = [](const PieceList& l, int n) { return std::vector<uint8_t>(l.begin(), l.begin() + n); };
  return {s.game_board,
          list(s.white_men, s.white_men_count),
          list(s.black_men, s.black_men_count),
          list(s.white_kings, s.white_kings_count),
          list(s.black_kings, s.black_kings_count),
          s.material};
}

// A clock that advances one second at every reading, and a keyboard that holds the
// space bar down from a given reading on; the root's display is recorded.
class TestHost : public SearchHost {
 public:
  int32_t read_time() override { return ++now; }
  bool poll_space_key() override {
    ++space_polls;
    return space_from_poll >= 0 && space_polls > space_from_poll;
  }
  void draw_clock(int32_t white_seconds, int32_t black_seconds) override {
    clocks.push_back({white_seconds, black_seconds});
  }
  void show_current_move(SimpleMove m) override { searched_root_moves.push_back(m); }
  void show_current_capture(const CapturePath& p, int16_t) override { searched_root_captures.push_back(p.start); }

  int32_t now = 0;
  int space_polls = 0;
  int space_from_poll = -1;  // -1: never pressed
  std::vector<std::pair<int32_t, int32_t>> clocks;
  std::vector<SimpleMove> searched_root_moves;
  std::vector<int8_t> searched_root_captures;
};

// Full-window searches at depths 1, 2, ... last_depth on the same tables, until one
// stops or is aborted.
void search_depths(Engine& e, int16_t side, int16_t last_depth) {
  SearchState& s = e.search;
  for (int16_t d = 1; d <= last_depth && !s.stop_deepening && s.search_abort_reason == 0; ++d) {
    s.iteration_depth = d;
    s.following_pv = 0;
    alpha_beta_search(e, side, 0, WINDOW_LOW, WINDOW_HIGH, d);
  }
}

TEST(Search, ForcedRootMoveIsNotSearched) {
  struct Case {
    const char* position;
    int16_t capture_length;
    int16_t is_king;
    int from_square, to_square;
  };
  const Case cases[] = {
      {"W:W28,46:B1,23", 1, 0, 28, 19},  // the only capture
      {"W:W46:B1", 0, 0, 46, 41},        // the only man step
      {"W:WK5:B14,19", 0, 1, 5, 10},     // the only king move
  };
  for (const Case& c : cases) {
    int16_t side = WHITE;
    auto e = engine_at(c.position, side);
    e->search.iteration_depth = 3;
    e->search.best_is_king = static_cast<int16_t>(1 - c.is_king);
    alpha_beta_search(*e, side, 0, WINDOW_LOW, WINDOW_HIGH, 3);
    const SearchState& s = e->search;
    EXPECT_EQ(s.nodes_searched, 1u) << c.position;
    EXPECT_EQ(s.search_value, 0) << c.position;
    EXPECT_EQ(s.stop_deepening, 1) << c.position;
    EXPECT_EQ(s.best_capture_length, c.capture_length) << c.position;
    EXPECT_EQ(s.best_is_king, c.is_king) << c.position;
    const int from = c.capture_length ? s.best_capture.start : s.best_simple_move.from;
    const int to = c.capture_length ? s.best_capture.landing[0] : s.best_simple_move.to;
    EXPECT_EQ(cell_to_square(static_cast<int16_t>(from)), c.from_square) << c.position;
    EXPECT_EQ(cell_to_square(static_cast<int16_t>(to)), c.to_square) << c.position;
  }
}

TEST(Search, SideWithoutMoves) {
  // At the root: white's man on 50 is blocked and can capture nothing.
  int16_t side = WHITE;
  auto e = engine_at("W:W50:B39,44,45", side);
  e->search.iteration_depth = 1;
  alpha_beta_search(*e, side, 0, WINDOW_LOW, WINDOW_HIGH, 1);
  EXPECT_EQ(e->search.search_value, VALUE_NO_MOVE);

  // Below the root: either capture takes black's last man. Black without a move is
  // -2000 for black, so 2000 for white; in lose mode the other way round.
  for (int16_t lose : {0, 1}) {
    e = engine_at("W:W28,29:B23", side);
    e->lose_mode = lose;
    e->search.iteration_depth = 1;
    alpha_beta_search(*e, side, 0, WINDOW_LOW, WINDOW_HIGH, 1);
    EXPECT_EQ(e->search.search_value, lose ? -VALUE_WIN : VALUE_WIN) << lose;
  }
}

// Negamax without pruning, with the search's rules for leaves, extensions and
// positions without moves; lose mode makes the leaf value independent of the
// window, so alpha-beta with a full window must give the same value.
int16_t reference_value(BoardState& s, int16_t side, int ply, int depth) {
  MoveList list;
  const MoveCounts mc = generate_moves(s, side, list);
  const int simple = mc.man_step_count + mc.king_move_count;
  if (mc.capture_count == 0 && simple == 0) return ply == 1 ? VALUE_NO_MOVE : VALUE_WIN;
  if (mc.capture_count == 0 && ply > depth && simple > 1) {
    const int v = -100 * s.material * side;
    return static_cast<int16_t>(v > 1999 ? 1999 : v < -1999 ? -1999 : v);
  }
  const int child_depth = (mc.capture_count > 0 || simple == 1) ? depth + 1 : depth;
  int best = WINDOW_LOW;
  for (int i = 0; i < mc.capture_count; ++i) {
    CaptureUndo u;
    make_capture(s, list.captures[i], mc.capture_length, side, u);
    const int v = -reference_value(s, static_cast<int16_t>(-side), ply + 1, child_depth);
    unmake_capture(s, u, mc.capture_length, static_cast<int16_t>(list.captures[i].is_king ? 3 * side : side));
    if (v > best) best = v;
  }
  for (int i = 0; i < simple; ++i) {
    const bool king = i >= mc.man_step_count;
    const SimpleMove m = king ? list.king_moves[i - mc.man_step_count] : list.man_steps[i];
    if (king)
      make_king_move(s, side, m);
    else
      make_man_move(s, side, m);
    const int v = -reference_value(s, static_cast<int16_t>(-side), ply + 1, child_depth);
    king ? unmake_king_move(s, side, m) : unmake_man_move(s, side, m);
    if (v > best) best = v;
  }
  return static_cast<int16_t>(best);
}

TEST(Search, OrderingNeverChangesTheFullWindowValue) {
  const char* positions[] = {
      MIDDLE_GAME,
      "B:W27,29,32,34,35,41,42,43,44,45,48:B2,3,4,6,8,14,15,16,17,18,25",
      "W:WK46,28,33,38:BK5,12,17,19",
      "B:W23,29,35,37,43,45:B3,9,11,13,25,27",
  };
  for (const char* text : positions) {
    int16_t side = WHITE;
    auto e = engine_at(text, side);
    e->lose_mode = 1;
    BoardState reference = e->position;
    for (int16_t d = 1; d <= 4; ++d) {
      // Tables carried over from the previous iteration, as the turn uses them.
      e->search.iteration_depth = d;
      e->search.following_pv = 0;
      alpha_beta_search(*e, side, 0, WINDOW_LOW, WINDOW_HIGH, d);
      const int16_t expected = reference_value(reference, side, 1, d);
      if (expected == VALUE_NO_MOVE) break;
      EXPECT_EQ(e->search.search_value, expected) << text << " depth " << d;
    }
  }
}

TEST(Search, EveryRootMoveIsSearchedOnceInEachIteration) {
  int16_t side = WHITE;
  auto e = engine_at(MIDDLE_GAME, side);
  TestHost host;
  e->host = &host;
  MoveList list;
  const int moves = generate_moves(e->position, side, list).man_step_count;
  SimpleMove last_best{};
  for (int16_t d = 1; d <= 4; ++d) {
    host.searched_root_moves.clear();
    e->search.iteration_depth = d;
    alpha_beta_search(*e, side, 0, WINDOW_LOW, WINDOW_HIGH, d);
    ASSERT_EQ(static_cast<int>(host.searched_root_moves.size()), moves) << d;
    for (int i = 0; i < moves; ++i)
      EXPECT_EQ(std::count(host.searched_root_moves.begin(), host.searched_root_moves.end(), list.man_steps[i]), 1);
    // From iteration 2 on the best move of the last iteration comes first.
    if (d >= 2) {
      EXPECT_TRUE(host.searched_root_moves[0] == last_best) << d;
    }
    last_best = e->search.best_simple_move;
  }
}

TEST(Search, AbortOnlyFromIterationTwoAndBelowTheRoot) {
  const Snapshot before = [] {
    int16_t side = WHITE;
    return snapshot(engine_at(START, side)->position);
  }();

  // The space bar held during iteration 1 is never read.
  {
    int16_t side = WHITE;
    auto e = engine_at(START, side);
    TestHost host;
    host.space_from_poll = 0;
    e->host = &host;
    e->search.iteration_depth = 1;
    alpha_beta_search(*e, side, 0, WINDOW_LOW, WINDOW_HIGH, 5);
    EXPECT_EQ(e->search.search_abort_reason, 0);
    EXPECT_EQ(host.space_polls, 0);
    EXPECT_FALSE(host.clocks.empty());
  }
  // Nor at the root itself: a tree too small to reach the next poll below it.
  {
    int16_t side = WHITE;
    auto e = engine_at(START, side);
    TestHost host;
    host.space_from_poll = 0;
    e->host = &host;
    e->search.iteration_depth = 2;
    e->search.node_poll_counter = 50;
    alpha_beta_search(*e, side, 0, WINDOW_LOW, WINDOW_HIGH, 1);
    EXPECT_EQ(e->search.search_abort_reason, 0);
    EXPECT_EQ(host.space_polls, 0);
    EXPECT_EQ(host.clocks.size(), 1u);
  }
  // From iteration 2: the space bar, then the time limit.
  for (int16_t reason : {SEARCH_ABORT_SPACE, SEARCH_ABORT_TIME}) {
    int16_t side = WHITE;
    auto e = engine_at(START, side);
    TestHost host;
    e->host = &host;
    if (reason == SEARCH_ABORT_SPACE)
      host.space_from_poll = 3;
    else
      e->clock.hard_time_limit = 5;
    search_depths(*e, side, 12);
    EXPECT_EQ(e->search.search_abort_reason, reason);
    EXPECT_GE(e->search.iteration_depth, 2);
    EXPECT_TRUE(snapshot(e->position) == before);
    EXPECT_EQ(e->search.capture_stack_top, 0);
    EXPECT_EQ(e->search.man_move_stack_top, 0);
    EXPECT_EQ(e->search.king_move_stack_top, 0);
    // A search started while the reason stands returns at once.
    const int16_t value = e->search.search_value;
    const uint64_t nodes = e->search.nodes_searched;
    alpha_beta_search(*e, side, 0, WINDOW_LOW, WINDOW_HIGH, 3);
    EXPECT_EQ(e->search.search_value, value);
    EXPECT_EQ(e->search.nodes_searched, nodes);
  }
}

TEST(Search, RunningClockIsDrawnWhenTheSecondChanges) {
  int16_t side = BLACK;
  auto e = engine_at("B:W31,32,33,34,35:B16,17,18,19,20", side);
  TestHost host;
  host.now = 1000;
  e->host = &host;
  e->clock.turn_start_time = 1000;
  e->clock.white_seconds_used = 40;
  e->clock.black_seconds_used = 100;
  e->clock.running_clock_side = BLACK;
  e->search.iteration_depth = 1;
  e->search.node_poll_counter = 50;
  alpha_beta_search(*e, side, 0, WINDOW_LOW, WINDOW_HIGH, 1);
  ASSERT_FALSE(host.clocks.empty());
  EXPECT_EQ(host.clocks[0], (std::pair<int32_t, int32_t>{40, 101}));
  EXPECT_EQ(e->search.last_clock_second, host.now);
}

TEST(Search, FallbackTakesTheRootMoveThatFailedHigh) {
  struct Case {
    const char* position;
    int16_t is_king;
  };
  const Case cases[] = {
      {START, 0},
      {"W:WK28,K47:B1,2,3,4,5,6", 1},
  };
  for (const Case& c : cases) {
    int16_t side = WHITE;
    auto e = engine_at(c.position, side);
    SearchState& s = e->search;
    s.fallback_is_king = static_cast<int16_t>(1 - c.is_king);
    s.fallback_simple_move = {};
    s.iteration_depth = 1;
    alpha_beta_search(*e, side, 0, WINDOW_LOW, WINDOW_HIGH, 2);
    MoveList list;
    generate_moves(e->position, side, list);
    const SimpleMove first = c.is_king ? list.king_moves[0] : list.man_steps[0];
    // The first move was not the best, so a later one failed high on its null window.
    ASSERT_FALSE(s.best_simple_move == first) << c.position;
    EXPECT_EQ(s.fallback_is_king, c.is_king) << c.position;
    EXPECT_TRUE(s.fallback_simple_move == s.best_simple_move) << c.position;
    EXPECT_EQ(s.best_is_king, c.is_king) << c.position;
  }
}

TEST(Search, LopsidedPositionsNeverReadAsGameCodes) {
  struct Case {
    const char* position;
    int16_t estimate;
  };
  const Case cases[] = {
      // White ten kings and a man against one man, the computer white; the mirror
      // with the computer black.
      {"W:WK1,K2,K3,K4,K5,K6,K7,K8,K9,K10,50:B36", LEAF_VALUE_LIMIT},
      {"B:W15:BK41,K42,K43,K44,K45,K46,K47,K48,K49,K50,1", LEAF_VALUE_LIMIT},
      // Lose mode: the same leaf held within the bound the other way.
      {"W:WK1,K2,K3,K4,K5,K6,K7,K8,K9,K10,50:B36", -LEAF_VALUE_LIMIT},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    int16_t side = WHITE;
    auto e = engine_at(c.position, side);
    e->lose_mode = i == 2 ? 1 : 0;
    // The estimate search: depth 0, the root itself a leaf.
    e->search.iteration_depth = 0;
    alpha_beta_search(*e, side, 0, -VALUE_WIN, VALUE_WIN, 0);
    EXPECT_EQ(e->search.search_value, c.estimate) << c.position;
    search_depths(*e, side, 4);
    EXPECT_GE(e->search.search_value, -VALUE_WIN) << c.position;
    EXPECT_LE(e->search.search_value, VALUE_WIN) << c.position;
  }

  // A forced move of a black computer while white is 30 ahead.
  int16_t side = WHITE;
  auto e = engine_at("B:W31,K41,K42,K43,K44,K45,K46,K47,K48,K49,K50:B5", side);
  ASSERT_EQ(e->position.material, 30);
  e->search.iteration_depth = 1;
  alpha_beta_search(*e, side, 0, WINDOW_LOW, WINDOW_HIGH, 1);
  EXPECT_EQ(e->search.search_value, 0);
  EXPECT_EQ(e->search.stop_deepening, 1);
}

TEST(Search, HardPlyLimitMakesANodeALeaf) {
  // A capture is pending, but at the limit the node is evaluated, not searched.
  int16_t side = WHITE;
  auto e = engine_at("W:W28,29,46,47,48,49,50:B1,2,3,23", side);
  e->search.iteration_depth = 1;
  alpha_beta_search(*e, side, MAX_SEARCH_PLY - 1, WINDOW_LOW, WINDOW_HIGH, 1);
  EvaluationState ev;
  EXPECT_EQ(e->search.search_value, evaluate_leaf(e->position, ev, 0, side, WINDOW_LOW, WINDOW_HIGH));
  EXPECT_EQ(e->search.capture_stack_top, 0);
}

// Kings everywhere: more root moves than the lines (32) and refutations (80) are
// kept for.
TEST(Search, PositionsWithManyMovesStayInBounds) {
  const char* positions[] = {
      "W:WK46,K21,K48,K49,K13,K47,K39,K45,K24,K27,K7,K3,K10:B1,2,4,5",
      "B:W50,49,47,46:BK5,K30,K3,K2,K38,K4,K12,K6,K27,K24,K44,K48,K41",
  };
  for (const char* text : positions) {
    int16_t side = WHITE;
    auto e = engine_at(text, side);
    MoveList list;
    const MoveCounts& mc = generate_moves(e->position, side, list);
    ASSERT_GT(mc.king_move_count, REFUTATION_CAPACITY) << text;
    const Snapshot before = snapshot(e->position);
    TestHost host;
    e->host = &host;
    for (int16_t d = 1; d <= 3; ++d) {
      host.searched_root_moves.clear();
      e->search.iteration_depth = d;
      alpha_beta_search(*e, side, 0, WINDOW_LOW, WINDOW_HIGH, d);
      // Iteration 1 searches every root move; later ones stop at the first win.
      if (d == 1) {
        EXPECT_EQ(static_cast<int>(host.searched_root_moves.size()), mc.king_move_count) << text;
      }
    }
    EXPECT_TRUE(snapshot(e->position) == before) << text;
    EXPECT_EQ(e->search.king_move_stack_top, 0);
    EXPECT_GE(e->search.search_value, -VALUE_WIN);
    EXPECT_LE(e->search.search_value, VALUE_WIN);
    EXPECT_EQ(e->search.best_is_king, 1);
  }
}

TEST(Search, KillerAndCountermoveLookups) {
  SearchState s;
  const SimpleMove men[] = {{40, 35}, {41, 36}, {41, 35}};
  const SimpleMove kings[] = {{10, 15}, {10, 20}};
  s.killers[3][0] = kings[1];
  s.killers[3][1] = men[1];
  int16_t index = -1, more = -1, slot = -1;
  find_next_killer(s, 3, 2, 3, men, kings, index, more, slot, -1);
  EXPECT_EQ(index, 4);
  EXPECT_EQ(more, 1);
  find_next_killer(s, 3, 2, 3, men, kings, index, more, slot, 1);  // slot 1's killer is the skip index
  EXPECT_EQ(index, 0);
  EXPECT_EQ(more, 1);
  find_next_killer(s, 3, 2, 3, men, kings, index, more, slot, -1);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(more, 0);
  // No killers beyond ply 24.
  s.killers[KILLER_PLIES] = s.killers[3];
  slot = -1;
  find_next_killer(s, 3, 2, KILLER_PLIES + 1, men, kings, index, more, slot, -1);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(more, 1);

  const int16_t key = man_step_key({44, 50});
  EXPECT_EQ(key, 44);                           // a step of +6
  EXPECT_EQ(man_step_key({44, 49}), 44 + 64);   // +5
  EXPECT_EQ(man_step_key({44, 39}), 44 + 128);  // -5
  EXPECT_EQ(man_step_key({59, 53}), 59 + 192);  // -6, the largest key
  s.countermoves[key] = men[2];
  EXPECT_EQ(find_countermove(s, key, 3, 2, men, kings), 2);
  s.countermoves[key] = {11, 17};
  EXPECT_EQ(find_countermove(s, key, 3, 2, men, kings), -1);
}

// Below the root: black's man on 5 has the single reply 5-10 (after white's 47-42),
// so that node searches one ply deeper than the nominal depth 2. White's two steps
// from 42 (to 37 and 38) are searched and the positions after them, black to move
// with a choice, are the leaves: 4 nodes, where without the extension the position
// after 5-10 would be the leaf after 2. One man each, not on one column (cells 45
// or 46 against 15 are no multiple of 11 apart): a leaf is worth the men's
// advancement weights, T(9 - (cell - 6) / 5), 3 - 1 after 42-37 and 1 - 1 after
// 42-38, so white plays 42-37 and black's node is worth -2.
TEST(Search, ASingleReplyIsSearchedAPlyDeeperAndEntersTheTables) {
  int16_t side = WHITE;
  auto e = engine_at("B:W42:B5", side);
  SearchState& s = e->search;
  const SimpleMove white_step{static_cast<int8_t>(square_to_cell(47)), static_cast<int8_t>(square_to_cell(42))};
  const SimpleMove reply{static_cast<int8_t>(square_to_cell(5)), static_cast<int8_t>(square_to_cell(10))};
  const SimpleMove to_37{static_cast<int8_t>(square_to_cell(42)), static_cast<int8_t>(square_to_cell(37))};
  for (int pass = 1; pass <= 2; ++pass) {
    SCOPED_TRACE(pass);
    s.iteration_depth = 2;
    s.last_move_key = man_step_key(white_step);
    const uint64_t before = s.nodes_searched;
    alpha_beta_search(*e, BLACK, 1, WINDOW_LOW, WINDOW_HIGH, 2);
    EXPECT_EQ(s.nodes_searched - before, 4u);
    EXPECT_EQ(s.search_value, -2);
    // The best move of each node from ply 2 on answers the move that led to it,
    // and is the newest killer of its ply; found again, it does not push itself
    // into the older slot.
    EXPECT_EQ(s.countermoves[man_step_key(white_step)], reply);
    EXPECT_EQ(s.countermoves[man_step_key(reply)], to_37);
    EXPECT_EQ(s.killers[2][0], reply);
    EXPECT_EQ(s.killers[2][1], SimpleMove{});
    EXPECT_EQ(s.killers[3][0], to_37);
    EXPECT_EQ(s.killers[3][1], SimpleMove{});
  }
}

}  // namespace
}  // namespace draughts
