#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kestovan/engine/go_engine.h"
#include "kestovan/engine/test_support.h"

namespace go {
namespace {

using testing::make_engine;
using testing::position_difference;
using testing::ScriptedHooks;
using testing::setup_position;

// A position with a ko to take at (3, 2) (capturing (2, 2)) and a few stones elsewhere.
const std::vector<std::string> KO_POSITION = {
    ".XO......",  //
    "XO.O.....",  //
    ".XO......",  //
    ".........",  //
    "....X....",  //
    ".........",  //
    "......O..",  //
    ".........",  //
    ".........",  //
};

int stone_count(const GoEngine& e) {
  int n = 0;
  for (int p = e.board_state.first_point; p <= e.board_state.last_point; ++p) {
    n += e.board_state.board[p] == BLACK || e.board_state.board[p] == WHITE;
  }
  return n;
}

// The point of the trial stone while the evaluation runs inside try_move, else 0.
struct TrialWatch {
  int base_depth = 0;
  Point trial(const GoEngine& e) const {
    const auto& u = e.undo_stack;
    return u.undo_depth == base_depth + 1 ? u.undo_records[static_cast<std::size_t>(u.undo_depth)].point : 0;
  }
};

// An engine on a position, with scripted hooks and a count of evaluations.
struct Fixture {
  std::unique_ptr<GoEngine> engine;
  std::unique_ptr<ScriptedHooks> hooks;
  TrialWatch watch;
  int evaluations = 0;
  std::vector<Point> trials;

  Fixture(const std::vector<std::string>& rows, int level) : engine(std::make_unique<GoEngine>()) {
    setup_position(*engine, rows);
    hooks = std::make_unique<ScriptedHooks>(*engine);
    engine->set_hooks(*hooks);
    engine->game_state.play_level = static_cast<std::int16_t>(level);
    engine->set_search_budget();
    watch.base_depth = engine->undo_stack.undo_depth;
  }

  // value(trial point or 0) gives the balance; the stand-in polls once, as the
  // pipeline does between its stages.
  void score_by(std::function<int(Point)> value) {
    engine->evaluation_test_hook = [this, value]() -> std::int16_t {
      ++evaluations;
      const Point t = watch.trial(*engine);
      if (t != 0) trials.push_back(t);
      engine->hooks().handle_input(POINTER_READ_Y);
      if (engine->game_screen.abort_flag) return 0;
      return static_cast<std::int16_t>(value(t));
    };
  }
};

// The points a search tries on this position, in the order it tries them.
std::vector<Point> tried_points(const std::vector<std::string>& rows, int level) {
  Fixture f(rows, level);
  f.score_by([](Point) { return 0; });
  f.engine->choose_computer_move(BLACK);
  return f.trials;
}

// A tried point whose stone changes no opponent string's liberties.
Point quiet_point(const std::vector<std::string>& rows, int level, Point other) {
  auto e = std::make_unique<GoEngine>();
  setup_position(*e, rows);
  for (Point p : tried_points(rows, level)) {
    if (p == other) continue;
    bool quiet = true;
    for (int d = 0; d < 4; ++d)
      quiet = quiet && e->board_state.board[p + e->board_state.orth_offset[static_cast<std::size_t>(d)]] != WHITE;
    if (quiet) return p;
  }
  return 0;
}

const std::vector<std::string> SMALL_13 = testing::corner_diagram(13, {".....", "..X..", "...O."});
const std::vector<std::string> CAPTURE_9 =
    testing::corner_diagram(9, {".X.......", "XOX......", ".........", ".........", "....X...."});

TEST(SearchBudget, FollowsTheLevel) {
  const struct {
    int level, budget;
  } cases[] = {{0, 1}, {1, 1}, {4, 1}, {5, 2}, {9, 2}, {50, 11}, {95, 20}, {99, 20}, {100, 1000}};
  auto e = make_engine(9);
  for (const auto& c : cases) {
    e->game_state.play_level = static_cast<std::int16_t>(c.level);
    e->set_search_budget();
    EXPECT_EQ(e->search_state.search_budget, c.budget) << c.level;
  }
}

// Material by hand: +100 a black stone, -100 a white one, and by its string's
// liberties 1..4: black -101, -51, -11, -1; white +100, +50, +10, +1.
TEST(MoveSearch, MaterialBalanceByLiberties) {
  const struct {
    const char* name;
    std::vector<std::string> top_rows;
    int expected;
  } cases[] = {
      {"empty board", {}, 0},
      {"black in atari beside white of two liberties", {"XO"}, (100 - 101) + (-100 + 50)},
      {"black stone of two liberties", {"X"}, 100 - 51},
      {"black pair of three liberties", {"XX"}, 2 * (100 - 11)},
      {"black stone of four liberties", {"", ".X"}, 100 - 1},
      {"white stone of three liberties", {".O"}, -100 + 10},
      {"white stone of four liberties", {"", ".O"}, -100 + 1},
      {"white pair of six liberties", {"", ".OO"}, -200},
      {"white stone in atari beside black of two liberties", {"OX"}, (-100 + 100) + (100 - 51)},
  };
  for (const auto& c : cases) {
    auto e = make_engine(9);
    setup_position(*e, testing::corner_diagram(9, c.top_rows));
    EXPECT_EQ(e->compute_material_balance(), c.expected) << c.name;
  }
}

TEST(ComputerMove, PassesWhenNothingIsWorthTwo) {
  const Point valued = tried_points(SMALL_13, 50).at(3);
  for (int value : {0, 1, 2}) {
    Fixture f(SMALL_13, 50);
    f.score_by([&](Point t) { return t == valued ? value : 0; });
    const Point choice = f.engine->choose_computer_move(BLACK);
    EXPECT_EQ(choice, value >= 2 ? valued : 0) << value;
    EXPECT_EQ(f.hooks->bell_calls, 1);
  }
}

TEST(ComputerMove, LowerPointWinsATieWithoutMaterial) {
  // Two tried points with four liberties and no stone next to them: a stone on either
  // wins the same material, so the first in point order gets the extra point.
  std::vector<Point> open;
  {
    auto e = std::make_unique<GoEngine>();
    setup_position(*e, SMALL_13);
    for (Point p : tried_points(SMALL_13, 50)) {
      bool alone = e->board_state.edge_line_min[p] >= 2;
      for (int d = 0; d < 8; ++d)
        alone = alone && e->board_state.board[p + e->board_state.dir_offset[static_cast<std::size_t>(d)]] == EMPTY;
      if (alone) open.push_back(p);
    }
  }
  ASSERT_GE(open.size(), 2u);
  const Point a = std::max(open[0], open[1]), b = std::min(open[0], open[1]);
  Fixture f(SMALL_13, 50);
  f.score_by([&](Point t) { return t == a || t == b ? 7 : 0; });
  EXPECT_EQ(f.engine->choose_computer_move(BLACK), b);
  EXPECT_EQ(f.engine->search_state.move_value[a], 7);
  EXPECT_EQ(f.engine->search_state.move_value[b], 8);
}

TEST(ComputerMove, MaterialBreaksATie) {
  // (2, 3) captures the white stone at (2, 2); (6, 6) wins nothing. Both are worth 7.
  Fixture f(CAPTURE_9, 50);
  auto& e = *f.engine;
  const Point capture = e.point_at(2, 3), quiet = quiet_point(CAPTURE_9, 50, capture);
  ASSERT_NE(quiet, 0);
  f.score_by([&](Point t) { return t == capture || t == quiet ? 7 : 0; });
  const Point choice = e.choose_computer_move(BLACK);
  ASSERT_EQ(e.search_state.examined[capture], 1);
  ASSERT_EQ(e.search_state.examined[quiet], 1);
  EXPECT_EQ(choice, capture);
  EXPECT_EQ(e.search_state.move_value[capture], 8);
  EXPECT_EQ(e.search_state.move_value[quiet], 7);
}

TEST(ComputerMove, BudgetOneTriesNoMove) {
  Fixture f(KO_POSITION, 0);
  f.score_by([](Point) { return 0; });
  f.engine->choose_computer_move(BLACK);
  EXPECT_EQ(f.evaluations, 1);  // the position itself, before the candidates
  EXPECT_TRUE(f.trials.empty());
}

TEST(ComputerMove, BudgetThreeTriesMoreWhileNothingIsWorthTwo) {
  for (int value : {0, 5}) {
    Fixture f(SMALL_13, 10);
    ASSERT_EQ(f.engine->search_state.search_budget, 3);
    f.score_by([&](Point t) { return t != 0 ? value : 0; });
    f.engine->choose_computer_move(BLACK);
    EXPECT_EQ(static_cast<int>(f.trials.size()), value >= 2 ? 3 : 8) << value;
  }
}

// Black strings of several sizes near the top; a weak white stone at (7, 1) that the
// stand-in marks as capturable in every trial, so every trial stone presses. Every
// trial is worth value.
std::unique_ptr<Fixture> pressing_search(int value) {
  const std::vector<std::string> rows =
      testing::corner_diagram(13, {"......O......", ".XX..........", ".XX.....X....", "......X......"});
  auto f = std::make_unique<Fixture>(rows, 99);
  auto& e = *f->engine;
  const Point weak = e.point_at(7, 1);
  f->score_by([&e, weak, value](Point t) {
    e.board_state.string_status_opp[weak] = t != 0 ? STATUS_DIES : STATUS_OPEN;
    e.evaluation_state.point_life_all[weak] = t != 0 ? 60 : 0;
    if (t != 0) e.evaluation_state.stone_status[t] = 100;
    return t != 0 ? value : 0;
  });
  e.choose_computer_move(BLACK);
  return f;
}

TEST(ComputerMove, PressureTermIsWeightedByTheTrialStonesLiberties) {
  const auto search = pressing_search(10);
  auto& f = *search;
  auto& e = *f.engine;
  const int weights[7] = {0, 0, 1, 15, 40, 90, 3600};
  std::set<int> seen;
  for (Point t : f.trials) {
    e.put_stone(BLACK, t);
    const int liberties = std::min<int>(e.game_state.string_liberties[e.game_state.string_head[t]], 6);
    e.take_back_stone();
    seen.insert(liberties);
    EXPECT_EQ(e.search_state.liberty_weight[t], weights[liberties]) << t << " with " << liberties;
    if (weights[liberties] == 0) {
      EXPECT_EQ(e.search_state.pressure_term[t], 0);
    }
  }
  EXPECT_GE(seen.size(), 3u);
}

// The pressure term is added only where it exceeds two thirds of the best value. The
// terms here are 16 to 24 (by the trial stones' liberties); with every trial worth 10
// each term is added, with every trial worth 40 (threshold 26) none is. A point may
// also carry the tie-break's +1.
TEST(ComputerMove, PressureTermCountsAboveTwoThirdsOfTheBest) {
  for (const int value : {10, 40}) {
    SCOPED_TRACE(value);
    const auto search = pressing_search(value);
    auto& f = *search;
    auto& e = *f.engine;
    ASSERT_FALSE(f.trials.empty());
    for (Point t : f.trials) {
      const int term = e.search_state.pressure_term[t];
      ASSERT_GE(term, 16) << t;
      ASSERT_LE(term, 24) << t;
      ASSERT_EQ(e.game_state.static_value[t], 0) << t;
      const int added = e.search_state.move_value[t] - value;
      const int expected = value == 10 ? term : 0;
      EXPECT_TRUE(added == expected || added == expected + 1) << t << ": " << added;
    }
  }
}

// Hooks that check the show-thinking marks on the displayed board after every drawing.
class MarkWatch : public ScriptedHooks {
 public:
  explicit MarkWatch(GoEngine& e) : ScriptedHooks(e), e_(e) {}
  void draw_board_point(std::int16_t point) override {
    ScriptedHooks::draw_board_point(point);
    int best = 0, trial = 0;
    for (int p = e_.board_state.first_point; p <= e_.board_state.last_point; ++p) {
      const std::uint8_t c = e_.game_state.displayed_board[p];
      best += c == MARK_BEST;
      trial += c == MARK_TRIAL_BLACK || c == MARK_TRIAL_WHITE;
    }
    max_best = std::max(max_best, best);
    max_trial = std::max(max_trial, trial);
    last_best = best;
    last_trial = trial;
  }
  int max_best = 0, max_trial = 0, last_best = 0, last_trial = 0;

 private:
  GoEngine& e_;
};

TEST(ComputerMove, ShowThinkingMarksOneBestAndOneTrialAtATime) {
  for (Colour colour : {BLACK, WHITE}) {
    auto e = std::make_unique<GoEngine>();
    setup_position(*e, KO_POSITION);
    MarkWatch hooks(*e);
    e->set_hooks(hooks);
    e->game_state.displayed_board = e->board_state.board;
    e->game_state.play_level = 30;
    e->game_state.computer_colour = colour;
    e->set_search_budget();
    e->game_options.show_thinking = 1;
    int n = 0;
    e->evaluation_test_hook = [&]() -> std::int16_t { return static_cast<std::int16_t>(++n % 7); };
    e->choose_computer_move(colour);
    EXPECT_EQ(hooks.max_best, 1);
    EXPECT_EQ(hooks.max_trial, 1);
    EXPECT_EQ(hooks.last_best, 0);
    EXPECT_EQ(hooks.last_trial, 0);
    EXPECT_EQ(std::count(hooks.drawn_codes.begin(), hooks.drawn_codes.end(), colour + 4) > 0, true);
    EXPECT_EQ(e->game_options.thinking_best_point, 0);
    EXPECT_EQ(e->game_options.thinking_trial_point, 0);
  }
}

TEST(ComputerMove, PositionIsUnchangedAfterASearch) {
  for (int size : {9, 13, 19}) {
    for (int level : {0, 50, 100}) {
      for (Colour colour : {BLACK, WHITE}) {
        SCOPED_TRACE(::testing::Message() << size << " " << level << " " << int{colour});
        auto e = make_engine(size);
        setup_position(*e, testing::corner_diagram(size, {"...", ".XO", "..X", ".O."}));
        e->undo_stack.black_captured = 2;
        e->undo_stack.white_captured = 3;
        e->game_state.play_level = static_cast<std::int16_t>(level);
        e->set_search_budget();
        ScriptedHooks hooks(*e);
        e->set_hooks(hooks);
        const auto before = std::make_unique<GoEngine>(*e);
        e->choose_computer_move(colour);
        EXPECT_EQ(position_difference(*before, *e, {.influence = true}), "");
        EXPECT_EQ(e->game_options.colours_swapped, 0);
        EXPECT_EQ(e->stone_influence_state.quick_choice_flag, 0);
        EXPECT_EQ(hooks.bell_calls, 1);
      }
    }
  }
}

TEST(ComputerMove, ARefusedChoiceGivesWayToTheNextBest) {
  // While stones are set up no capture may be played: the best point (2, 3) captures
  // (2, 2), so the choice falls to the next best examined point.
  Fixture f(CAPTURE_9, 50);
  auto& e = *f.engine;
  const Point capture = e.point_at(2, 3), quiet = quiet_point(CAPTURE_9, 50, capture);
  f.score_by([&](Point t) { return t == capture ? 9 : t == quiet ? 4 : 0; });
  EXPECT_EQ(e.choose_computer_move(BLACK), capture);
  Fixture g(CAPTURE_9, 50);
  g.engine->game_state.setup_capture_rule = 1;
  g.score_by([&](Point t) { return t == capture ? 9 : t == quiet ? 4 : 0; });
  EXPECT_EQ(g.engine->choose_computer_move(BLACK), quiet);
  // With nothing else worth 2 the computer passes.
  Fixture h(CAPTURE_9, 50);
  h.engine->game_state.setup_capture_rule = 1;
  h.score_by([&](Point t) { return t == capture ? 9 : t == quiet ? 1 : 0; });
  EXPECT_EQ(h.engine->choose_computer_move(BLACK), 0);
}

// ---------------------------------------------------------------------------------
// Aborts at every poll.

enum class Command { kAbortOnly, kTakeBack, kOtherPositionSameMove };

// What the front end's poll does around a command while the colours are exchanged.
std::function<void()> as_poll_command(GoEngine& e, std::function<void()> command) {
  return [&e, command] {
    const bool swapped = e.game_options.colours_swapped != 0;
    if (swapped) e.swap_board_colours();
    command();
    if (swapped && e.game_screen.abort_flag == 0) e.swap_board_colours();
  };
}

const std::vector<std::string> OTHER_POSITION = {
    ".........", ".........", "..O......", ".........", "....X....", ".........", "......X..", ".X.......", ".........",
};

void run_command(GoEngine& e, Command command) {
  e.game_screen.abort_flag = 1;
  if (command == Command::kAbortOnly) return;
  // Both rebuild the position from scratch, as the front end's commands do.
  const std::int16_t move = e.board_state.current_move;
  e.clear_board_state();
  const auto& rows = command == Command::kTakeBack ? KO_POSITION : OTHER_POSITION;
  for (int y = 1; y <= 9; ++y) {
    for (int x = 1; x <= 9; ++x) {
      const char c = rows[static_cast<std::size_t>(y - 1)][static_cast<std::size_t>(x - 1)];
      if (command == Command::kTakeBack && x == 5 && y == 5) continue;  // the last move taken back
      if (c != '.') e.put_stone(c == 'X' ? BLACK : WHITE, e.point_at(x, y));
    }
  }
  e.rebuild_stone_influence();
  e.board_state.current_move = static_cast<std::int16_t>(command == Command::kTakeBack ? move - 1 : move);
}

TEST(ComputerMove, AbortAtAnyPollRestoresOrKeepsThePosition) {
  for (Colour colour : {BLACK, WHITE}) {
    for (int level : {50, 100}) {
      // Polls of a whole search on this position.
      // The ko capture looks good and the stone then presses, so aborts land inside
      // try_move (with a capture and a ko pending) and inside the pressure step.
      const auto score = [](Fixture& f) {
        GoEngine& e = *f.engine;
        f.score_by([&e](Point t) {
          if (t != 0) e.evaluation_state.stone_status[t] = 100;
          return t == e.point_at(3, 2) ? 30 : 0;
        });
      };
      int total_polls = 0;
      {
        Fixture f(KO_POSITION, level);
        score(f);
        f.engine->choose_computer_move(colour);
        total_polls = f.hooks->polls;
      }
      ASSERT_GT(total_polls, 10);
      const int step = std::max(1, total_polls / 60);
      for (Command command : {Command::kAbortOnly, Command::kTakeBack, Command::kOtherPositionSameMove}) {
        for (int k = 1; k <= total_polls; k += (k < 40 ? 1 : step)) {
          SCOPED_TRACE(::testing::Message() << "colour " << int{colour} << " level " << level << " command "
                                            << static_cast<int>(command) << " poll " << k);
          Fixture f(KO_POSITION, level);
          auto& e = *f.engine;
          e.board_state.current_move = 20;
          e.undo_stack.black_captured = 4;
          e.undo_stack.white_captured = 6;
          score(f);
          const auto before = std::make_unique<GoEngine>(e);
          f.hooks->at_poll(k, as_poll_command(e, [&] { run_command(e, command); }));
          const Point choice = e.choose_computer_move(colour);
          ASSERT_EQ(e.game_screen.abort_flag, 1);
          EXPECT_EQ(choice, 0);
          EXPECT_EQ(e.game_options.colours_swapped, 0);
          EXPECT_EQ(e.search_state.trial_ko_point, NO_POINT);
          EXPECT_EQ(e.stone_influence_state.track_influence, 0);
          EXPECT_EQ(e.undo_stack.undo_depth, stone_count(e));
          // Strings and influence equal a rebuild of the board as it stands.
          const auto rebuilt = std::make_unique<GoEngine>(e);
          rebuilt->rebuild_strings_from_board();
          rebuilt->rebuild_stone_influence();
          EXPECT_EQ(position_difference(*rebuilt, e, {.influence = true}), "");
          if (command == Command::kAbortOnly) {
            EXPECT_EQ(position_difference(*before, e, {.influence = true}), "");
          } else {
            EXPECT_EQ(e.undo_stack.black_captured, 0);  // the command's fresh position
            const Point last = e.point_at(5, 5);
            EXPECT_EQ(e.board_state.board[last], command == Command::kTakeBack ? EMPTY : BLACK);
            EXPECT_EQ(e.board_state.board[e.point_at(3, 3)], command == Command::kTakeBack ? WHITE : WHITE);
            EXPECT_EQ(e.board_state.board[e.point_at(2, 1)], command == Command::kTakeBack ? BLACK : EMPTY);
          }
          // The last poll comes after the search has ended with its bell.
          EXPECT_EQ(f.hooks->bell_calls, k == total_polls ? 1 : 0);
          // The next search runs whole: trial moves again, not static values only.
          e.game_screen.abort_flag = 0;
          f.trials.clear();
          f.watch.base_depth = e.undo_stack.undo_depth;
          e.choose_computer_move(colour);
          EXPECT_EQ(f.hooks->bell_calls, k == total_polls ? 2 : 1);
          EXPECT_FALSE(f.trials.empty());
        }
      }
    }
  }
}

// The same with the whole evaluation behind the search, whose own polls let an abort
// land inside any of its stages: the position comes back and the next search chooses
// as a search on the untouched position does.
TEST(ComputerMove, AbortInsideTheEvaluationRestoresThePosition) {
  for (Colour colour : {BLACK, WHITE}) {
    Point quiet_choice = 0;
    int total_polls = 0;
    {
      Fixture f(KO_POSITION, 100);
      quiet_choice = f.engine->choose_computer_move(colour);
      total_polls = f.hooks->polls;
    }
    ASSERT_GT(total_polls, 100);
    for (Command command : {Command::kAbortOnly, Command::kOtherPositionSameMove}) {
      for (int k = 1; k <= total_polls; k += std::max(1, total_polls / 25)) {
        SCOPED_TRACE(::testing::Message() << "colour " << int{colour} << " command " << static_cast<int>(command)
                                          << " poll " << k << " of " << total_polls);
        Fixture f(KO_POSITION, 100);
        auto& e = *f.engine;
        e.board_state.current_move = 20;
        const auto before = std::make_unique<GoEngine>(e);
        f.hooks->at_poll(k, as_poll_command(e, [&] { run_command(e, command); }));
        ASSERT_EQ(e.choose_computer_move(colour), 0);
        ASSERT_EQ(e.game_screen.abort_flag, 1);
        EXPECT_EQ(e.game_options.colours_swapped, 0);
        EXPECT_EQ(e.search_state.trial_ko_point, NO_POINT);
        EXPECT_EQ(e.undo_stack.undo_depth, stone_count(e));
        const auto rebuilt = std::make_unique<GoEngine>(e);
        rebuilt->rebuild_strings_from_board();
        rebuilt->rebuild_stone_influence();
        EXPECT_EQ(position_difference(*rebuilt, e, {.influence = true}), "");
        if (command == Command::kAbortOnly) {
          EXPECT_EQ(position_difference(*before, e, {.influence = true}), "");
          e.game_screen.abort_flag = 0;
          EXPECT_EQ(e.choose_computer_move(colour), quiet_choice);
        }
      }
    }
  }
}

}  // namespace
}  // namespace go

namespace go {
namespace {

TEST(ComputerMove, CommandsThatDoNotAbortLeaveTheSearchAlone) {
  // A command that changes nothing runs at every poll while a trial stone stands (the
  // poll exchanges the colours around it): every evaluation still sees influence maps
  // that match the board, and the search ends as it would without, on the same position.
  for (Colour colour : {BLACK, WHITE}) {
    for (int level : {50, 100}) {
      SCOPED_TRACE(::testing::Message() << int{colour} << " " << level);
      Point quiet_choice = 0;
      for (bool commands : {false, true}) {
        Fixture f(KO_POSITION, level);
        auto& e = *f.engine;
        int stale_maps = 0;
        // Checks the maps before its own poll, whose command would rebuild them.
        e.evaluation_test_hook = [&]() -> std::int16_t {
          const auto maps = e.board_state.stone_influence_map;
          e.rebuild_stone_influence();
          stale_maps += !(maps == e.board_state.stone_influence_map);
          e.board_state.stone_influence_map = maps;
          e.hooks().handle_input(POINTER_READ_Y);
          const Point t = f.watch.trial(e);
          if (t != 0) e.evaluation_state.stone_status[t] = 100;
          return static_cast<std::int16_t>(t != 0 ? 10 + t % 7 : 0);
        };
        if (commands) {
          for (int k = 1; k < 3000; ++k) {
            f.hooks->at_poll(k, [&] {
              if (f.watch.trial(e) != 0) as_poll_command(e, [] {})();
            });
          }
        }
        const auto before = std::make_unique<GoEngine>(e);
        const Point choice = e.choose_computer_move(colour);
        EXPECT_EQ(stale_maps, 0);
        EXPECT_EQ(position_difference(*before, e, {.influence = true}), "");
        EXPECT_EQ(e.game_options.colours_swapped, 0);
        if (!commands) quiet_choice = choice;
        EXPECT_NE(choice, 0);
        EXPECT_EQ(choice, quiet_choice);
      }
    }
  }
}

}  // namespace
}  // namespace go

namespace go {
namespace {

// Records the board code of every blinked point.
class FlashWatch : public ScriptedHooks {
 public:
  explicit FlashWatch(GoEngine& e) : ScriptedHooks(e), e_(e) {}
  void flash_point(std::int16_t point) override {
    ScriptedHooks::flash_point(point);
    codes.push_back(e_.board_state.board[point]);
  }
  std::vector<std::uint8_t> codes;

 private:
  GoEngine& e_;
};

TEST(ComputerMove, FlashBlinksAStoneOfTheChosenColour) {
  for (Colour colour : {BLACK, WHITE}) {
    auto e = std::make_unique<GoEngine>();
    setup_position(*e, SMALL_13);
    FlashWatch hooks(*e);
    e->set_hooks(hooks);
    e->game_state.play_level = 20;
    e->set_search_budget();
    e->game_options.flash_computer_move = 1;
    int n = 0;
    e->evaluation_test_hook = [&]() -> std::int16_t { return static_cast<std::int16_t>(n++ == 0 ? 0 : 5 + n % 3); };
    const Point choice = e->choose_computer_move(colour);
    ASSERT_NE(choice, 0);
    EXPECT_EQ(hooks.flashed_points, std::vector<std::int16_t>{choice});
    EXPECT_EQ(hooks.codes, std::vector<std::uint8_t>{colour});
    EXPECT_EQ(e->board_state.board[choice], EMPTY);
    EXPECT_EQ(hooks.wait_pointer_calls, 1);
    EXPECT_EQ(hooks.arrow_pointer_calls, 1);
  }
}

}  // namespace
}  // namespace go

namespace go {
namespace {

TEST(ComputerMove, PlaysLegalMovesOrPassesAtEveryLevelAndSize) {
  // The engine against itself; every move is checked by the legality test before it is
  // played, the ko point kept as the front end keeps it.
  for (int size : {9, 13, 19}) {
    for (int level : {0, 1, 4, 5, 20, 50, 81, 99, 100}) {
      SCOPED_TRACE(::testing::Message() << size << " " << level);
      auto e = make_engine(size);
      ScriptedHooks hooks(*e);
      e->set_hooks(hooks);
      e->game_state.play_level = static_cast<std::int16_t>(level);
      e->set_search_budget();
      int passes = 0, played = 0;
      for (int move = 0; move < 30 && passes < 2; ++move) {
        const Colour colour = static_cast<Colour>(1 + (move & 1));
        const Point p = e->choose_computer_move(colour);
        if (p == 0) {
          ++passes;
          e->board_state.ko_point = NO_POINT;
          continue;
        }
        passes = 0;
        ASSERT_EQ(e->check_move(colour, p), MOVE_LEGAL) << "move " << move;
        e->put_stone(colour, p);
        e->board_state.ko_point = e->evaluation_state.last_ko_point;
        e->rebuild_stone_influence();
        ++played;
      }
      EXPECT_GT(played, 0);
      EXPECT_EQ(e->game_options.colours_swapped, 0);
    }
  }
}

}  // namespace
}  // namespace go
