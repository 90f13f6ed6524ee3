/*
 * Checks the position comparison and the scripted hooks against a small 9x9 board. The first test
 * applies one change at a time to a fresh copy of a base position and asks whether the comparison
 * reports it. The second drives polls through the engine's hook interface, one of them from inside
 * another, and follows the order of the commands and the state of the abort flag.
 */
#include "kestovan/engine/test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace go {
namespace {

using testing::make_engine;
using testing::position_difference;
using testing::ScriptedHooks;
using testing::setup_position;

// The comparison must see every change that a take-back has to undo, and nothing else.
TEST(PositionDifference, SeesWhatMustBeRestoredAndIgnoresLeftovers) {
  auto base = make_engine(9);
  setup_position(*base, {"XO.......", ".X.......", ".........", ".........", ".........", ".........", ".........",
                         ".........", "........."});
  // The white stone at (2, 1) and the empty centre point let the same table, string_head, be
  // changed once where it counts and once where it is a leftover.
  const Point stone = base->point_at(2, 1), empty = base->point_at(5, 5);
  // The record cases rely on the undo depth that setup_position leaves: record 2 must lie within
  // it and record 50 above it.
  const struct {
    const char* name;
    std::function<void(GoEngine&)> change;
    bool seen;
  } cases[] = {
      {"board", [&](GoEngine& e) { e.board_state.board[empty] = BLACK; }, true},
      {"head at a stone", [&](GoEngine& e) { e.game_state.string_head[stone] = 1; }, true},
      {"liberties at a stone", [&](GoEngine& e) { ++e.game_state.string_liberties[stone]; }, true},
      {"captured count", [](GoEngine& e) { ++e.undo_stack.white_captured; }, true},
      {"undo depth", [](GoEngine& e) { --e.undo_stack.undo_depth; }, true},
      {"an undo record", [](GoEngine& e) { ++e.undo_stack.undo_records[2].old_liberties; }, true},
      {"influence", [&](GoEngine& e) { ++e.board_state.stone_influence_map[WHITE][empty]; }, true},
      {"a table at an empty point", [&](GoEngine& e) { e.game_state.string_head[empty] = 7; }, false},
      {"stamps",
       [&](GoEngine& e) {
         e.board_state.mark_map[empty] = 9;
         ++e.board_state.mark_stamp;
       },
       false},
      {"ko note", [](GoEngine& e) { e.evaluation_state.last_ko_point = 40; }, false},
      {"an undo record above the top", [](GoEngine& e) { e.undo_stack.undo_records[50].point = 3; }, false},
  };
  for (const auto& c : cases) {
    auto changed = std::make_unique<GoEngine>(*base);
    c.change(*changed);
    // An empty text means equal, so seen is compared with "not empty"; this catches missed changes
    // as well as false alarms.
    EXPECT_EQ(!position_difference(*base, *changed, {.influence = true}).empty(), c.seen) << c.name;
  }
  auto changed = std::make_unique<GoEngine>(*base);
  ++changed->board_state.stone_influence_map[BLACK][empty];
  EXPECT_EQ(position_difference(*base, *changed), "") << "influence only when asked";
}

TEST(ScriptedHooks, RunsCommandsAtTheirPollAndAllowsReentry) {
  auto e = make_engine(9);
  ScriptedHooks hooks(*e);
  e->set_hooks(hooks);
  std::vector<int> order;
  hooks.at_poll(2, [&] {
    order.push_back(2);
    e->hooks().handle_input(POINTER_READ_Y);  // a hint polls from inside a poll
    order.push_back(-2);
  });
  hooks.at_poll(3, [&] { order.push_back(3); });
  hooks.abort_at_poll(4);
  // Three calls make four polls: the first is 1, the second is 2, its nested call takes 3, and the
  // last is 4, which sets the abort flag.
  for (int i = 0; i < 3; ++i) e->hooks().handle_input(POINTER_READ_Y);
  EXPECT_EQ(order, (std::vector<int>{2, 3, -2}));
  EXPECT_EQ(hooks.polls, 4);
  EXPECT_EQ(e->game_screen.abort_flag, 1);
  // Poll 5 has no command, so only the clearing on entry acts.
  e->hooks().handle_input(POINTER_READ_Y);
  EXPECT_EQ(e->game_screen.abort_flag, 0) << "the poll clears the flag on entry";
  e->game_screen.abort_flag = 1;
  e->game_screen.result_shown = 1;
  e->hooks().handle_input(POINTER_READ_Y);
  EXPECT_EQ(e->game_screen.abort_flag, 1) << "unless a result is on show";
}

}  // namespace
}  // namespace go
