#include "draughts/engine/computer_turn.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "draughts/engine/move_generation.h"
#include "draughts/engine/perft.h"
#include "platform/headless.h"
#include "platform/timer.h"

namespace draughts {
namespace {

SimpleMove step(int from_square, int to_square) {
  return SimpleMove{static_cast<int8_t>(square_to_cell(static_cast<int16_t>(from_square))),
                    static_cast<int8_t>(square_to_cell(static_cast<int16_t>(to_square)))};
}

// Hand-worked budgets: moves to go t, time left L, reserve R, hard limit H, target T.
TEST(TimeBudget, Table) {
  struct Case {
    int32_t moves, seconds, used;
    int16_t move_number;
    TimeBudget expected;
  };
  const Case cases[] = {
      {50, 600, 0, 1, {50, 600, 6, 305, 6}},
      {50, 600, 590, 50, {1, 10, 6, 9, 4}},      // last move of the control: T capped by H / 2
      {50, 600, 600, 51, {50, 600, 6, 305, 6}},  // the next control adds its seconds
      {50, 600, 1150, 100, {1, 50, 6, 49, 24}},
      {10, 600, 0, 25, {6, 1800, 30, 1649, 150}},  // t raised by m twice; two controls' seconds added
      {40, 300, 0, 1, {40, 300, 5, 104, 3}},       // reserve at least 5
      {1, 300, 0, 1, {1, 300, 150, 299, 149}},
      {40, 3600, 100, 10, {31, 3500, 45, 2149, 56}},
      {60, 300, 292, 59, {2, 8, 5, 2, 1}},  // H of 2 still caps T
                                            // The reserves of the moves to go exceed the time left: H comes up to T.
                                            // clang-format off
      {99, 300, 0, 1, {99, 300, 5, 1, 1}},      // H would be -191
      {99, 300, 100, 30, {70, 200, 5, 1, 1}},   // H would be -146
      {99, 300, 0, 40, {60, 300, 5, 4, 2}},     // from about move 40 H is above T again
      {3, 600, 398, 1, {3, 202, 100, 33, 33}},  // H would be 1, too small to cap T
      {50, 600, 700, 10, {41, -100, 6, -1, -1}},  // overrun: the limit has passed already
                                                  // clang-format on
  };
  for (const Case& c : cases) {
    const TimeBudget b = compute_time_budget(c.moves, c.seconds, c.used, c.move_number);
    SCOPED_TRACE(std::to_string(c.moves) + " moves in " + std::to_string(c.seconds) + " s, move " +
                 std::to_string(c.move_number) + ", " + std::to_string(c.used) + " s used");
    EXPECT_EQ(b.moves_to_go, c.expected.moves_to_go);
    EXPECT_EQ(b.time_left, c.expected.time_left);
    EXPECT_EQ(b.reserve, c.expected.reserve);
    EXPECT_EQ(b.hard_limit, c.expected.hard_limit);
    EXPECT_EQ(b.target, c.expected.target);
  }
  // A control too large for 32 bits saturates instead of wrapping.
  const TimeBudget huge = compute_time_budget(1, INT32_MAX, 0, 3);
  EXPECT_EQ(huge.time_left, INT32_MAX);
  EXPECT_GT(huge.hard_limit, 0);
}

// Through whole controls, each move taking its share of the seconds, the hard limit
// never comes before the target.
TEST(TimeBudget, TheHardLimitIsNeverBeforeTheTarget) {
  for (const int32_t moves : {1, 10, 40, 50, 60, 99}) {
    for (const int32_t seconds : {300, 600, 3600}) {
      for (int16_t move = 1; move <= 2 * moves; ++move) {
        const int32_t used = (move - 1) * seconds / moves;
        const TimeBudget b = compute_time_budget(moves, seconds, used, move);
        ASSERT_GE(b.hard_limit, b.target) << moves << " moves in " << seconds << " s, move " << move;
        ASSERT_GE(b.target, 1) << moves << " moves in " << seconds << " s, move " << move;
      }
    }
  }
}

// The turn runs on the headless virtual clock, which moves on by a poll's quantum
// at every reading. Writing an iteration number that has an entry in
// `seconds_at_iteration` sets the clock to that many seconds after the turn's
// start, so that the time rules meet chosen moments; without an entry the clock
// stays where it is. By default the clock is 100 s on as iteration 1 starts: far
// past the target of the default control (6 s, three times that for a position
// worse than its estimate), short of its hard limit (305 s), so a turn runs its
// two iterations.
class VirtualClockHost : public TurnHost {
 public:
  VirtualClockHost() { headless::fresh_session(); }
  // The turn's clock starts now; returns the time of day.
  int32_t start_turn() { return start_seconds = read_time(); }
  int32_t read_time() override { return static_cast<int32_t>(dos::time()); }
  bool poll_space_key() override { return space_from_iteration > 0 && iteration >= space_from_iteration; }
  void show_iteration(const char* text) override {
    iterations.emplace_back(text);
    const std::string label(text);
    if (label.find_first_of("+-") != std::string::npos) return;  // a re-search of the same iteration
    iteration = std::atoi(text);
    const auto it = seconds_at_iteration.find(iteration);
    if (it == seconds_at_iteration.end()) return;
    const int64_t due_us =
        (static_cast<int64_t>(start_seconds) + it->second - headless::start_wall_seconds()) * 1000000;
    if (due_us > headless::now_us()) headless::advance_us(due_us - headless::now_us());
  }
  void sound_beep() override { ++beeps; }
  void list_move(int16_t side, int16_t move_number, const CapturePath&, int16_t, SimpleMove) override {
    listed.emplace_back(side, move_number);
  }

  std::map<int, int32_t> seconds_at_iteration{{1, 100}};
  int space_from_iteration = 0;  // 0: the space bar is never pressed
  int32_t start_seconds = 0;
  int iteration = 0;
  int beeps = 0;
  std::vector<std::string> iterations;
  std::vector<std::pair<int16_t, int16_t>> listed;  // side and move number of each listed move
};

class ComputerTurnTest : public ::testing::Test {
 protected:
  void SetUp() override { set_up_start_position(engine->position, side); }
  void set_position(const char* text) {
    std::string error;
    ASSERT_TRUE(parse_position(text, engine->position, side, error)) << error;
  }
  void start_turn() { engine->clock.turn_start_time = host.start_turn(); }
  void play() {
    start_turn();
    play_computer_turn(*engine, *book, record, settings, side, host);
  }
  // True when the board now is the board after one of mover's legal moves in before.
  bool follows_a_legal_move(const BoardState& before, int16_t mover) const {
    BoardState copy = before;
    auto list = std::make_unique<MoveList>();
    const MoveCounts mc = generate_moves(copy, mover, *list);
    const Board& now = engine->position.game_board;
    for (int i = 0; i < mc.capture_count; ++i) {
      BoardState trial = before;
      CaptureUndo undo;
      make_capture(trial, list->captures[i], mc.capture_length, mover, undo);
      if (trial.game_board == now) return true;
    }
    for (int i = 0; i < mc.man_step_count + mc.king_move_count; ++i) {
      BoardState trial = before;
      if (i < mc.man_step_count)
        make_man_move(trial, mover, list->man_steps[i]);
      else
        make_king_move(trial, mover, list->king_moves[i - mc.man_step_count]);
      if (trial.game_board == now) return true;
    }
    return false;
  }

  std::unique_ptr<Engine> engine = std::make_unique<Engine>();
  std::unique_ptr<OpeningBook> book = std::make_unique<OpeningBook>();
  std::unique_ptr<GameRecord> record_storage = std::make_unique<GameRecord>();
  GameRecord& record = *record_storage;
  ComputerTurnSettings settings;
  VirtualClockHost host;
  int16_t side = WHITE;
};

// The value and move of one full-window search at depth, on fresh tables.
struct FullWindow {
  int16_t value;
  SimpleMove move;
};
FullWindow full_window_search(const char* position, int16_t depth) {
  auto e = std::make_unique<Engine>();
  int16_t side = WHITE;
  std::string error;
  EXPECT_TRUE(parse_position(position, e->position, side, error)) << error;
  e->search.iteration_depth = depth;
  alpha_beta_search(*e, side, 0, WINDOW_LOW, WINDOW_HIGH, depth);
  return {e->search.search_value, e->search.best_simple_move};
}

// The computer's choice for position (at move 1 of the default control) on a fresh
// engine whose clock is clock; the engine is returned as the turn left it.
std::unique_ptr<Engine> choose_on_fresh_engine(const char* position, VirtualClockHost& clock, const OpeningBook& book) {
  auto e = std::make_unique<Engine>();
  int16_t side = WHITE;
  std::string error;
  EXPECT_TRUE(parse_position(position, e->position, side, error)) << error;
  e->host = &clock;
  e->clock.turn_start_time = clock.start_turn();
  int16_t estimate = 0;
  EXPECT_EQ(choose_computer_move(*e, book, side, compute_time_budget(50, 600, 0, 1), estimate), 0);
  return e;
}

TEST_F(ComputerTurnTest, AOnePositionBookMakesTheComputerPlayThatMove) {
  BoardState after = engine->position;
  make_man_move(after, WHITE, step(31, 26));
  insert_book_key(*book, compute_book_key(after.game_board));
  settings.white_is_human = 0;
  settings.black_is_human = 0;
  engine->search.search_abort_reason = SEARCH_ABORT_SPACE;  // left from an earlier turn
  play();

  EXPECT_EQ(engine->position.game_board, after.game_board);
  ASSERT_EQ(record.record_last, 0);
  EXPECT_EQ(record_simple_move(record.game_record[0]), step(31, 26));
  EXPECT_EQ(record.game_record[0].moved_code, WHITE_MAN);
  EXPECT_EQ(side, BLACK);
  EXPECT_EQ(settings.move_number, 1);
  EXPECT_EQ(host.listed, (std::vector<std::pair<int16_t, int16_t>>{{WHITE, 1}}));
  EXPECT_TRUE(host.iterations.empty());  // no search
  EXPECT_EQ(host.beeps, 1);
  // The stale abort reason does not hand the game to people.
  EXPECT_EQ(settings.white_is_human, 0);
  EXPECT_EQ(settings.black_is_human, 0);
  EXPECT_EQ(engine->search.search_abort_reason, 0);
}

// A position where white is about to lose a man: the estimate (the position's own
// value, -55) is far above what the iterations find (about -215).
const char* LOSING_A_MAN = "W:W12,35,36,37,40,41,43,44,45,47,49,50:B1,3,4,5,6,7,10,11,13,14,15,20,26";

TEST_F(ComputerTurnTest, IterationsRunUntilTheTargetAtLeastTwo) {
  // The default control at move 1: target 6 s, hard limit 305 s.
  const char* start =
      "W:W31,32,33,34,35,36,37,38,39,40,41,42,43,44,45,46,47,48,49,50:B1,2,3,4,5,6,7,8,9,10,"
      "11,12,13,14,15,16,17,18,19,20";
  struct Case {
    const char* what;
    const char* position;
    std::map<int, int32_t> seconds_at_iteration;
    int iterations;
  };
  const Case cases[] = {
      {"the target reached during iteration 5", start, {{5, 6}}, 5},
      {"one second short of it", start, {{5, 5}, {6, 6}}, 6},
      {"the target long passed in iteration 1", start, {{1, 100}}, 2},
      {"17 s after iteration 2", start, {{2, 17}, {3, 18}}, 2},
      // Worse than the estimate: 17 s count as 5, 18 s as 6.
      {"17 s, losing a man", LOSING_A_MAN, {{2, 17}, {3, 18}}, 3},
      {"the hard limit not yet reached", start, {{2, 304}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VirtualClockHost clock;
    clock.seconds_at_iteration = c.seconds_at_iteration;
    const auto e = choose_on_fresh_engine(c.position, clock, *book);
    EXPECT_EQ(e->clock.hard_time_limit, 305);
    EXPECT_EQ(e->search.search_abort_reason, 0);
    std::vector<std::string> expected;
    for (int d = 1; d <= c.iterations; ++d) expected.push_back(std::to_string(d) + (d < 10 ? "  " : " "));
    EXPECT_EQ(clock.iterations, expected);
  }
}

TEST_F(ComputerTurnTest, AspirationWindowsAndTheirReSearches) {
  // Iteration 2 searches within 25 of iteration 1's value (50 with a king on the
  // board); at or beyond an edge it is searched again ("2 +" above, "2 -" below)
  // and ends with the full-window value. The turn's node count is as recorded: a
  // re-search with another window, or one too many or too few, shows there.
  struct Case {
    const char* position;
    int16_t first, second;  // the full-window values at depths 1 and 2
    std::vector<std::string> iterations;
    uint64_t nodes;
  };
  const Case cases[] = {
      {"B:W22,36,38,40,41,42,43,44,45,46,47,48,49,50:B1,2,3,4,5,6,7,8,9,10,12,14,16,18,19,26,27,29",
       300,
       325,
       {"1  ", "2  ", "2 +"},
       699},
      {"W:W35,36,39,40,42,44,45,46,47,48,50:B1,3,5,6,8,9,10,14,18,19,22,25,27", -222, -247, {"1  ", "2  ", "2 -"}, 133},
      {"B:W26,31,32,33,34,35,36,37,38,39,40,42,43,44,45,46,47,48,49,50:B1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,18,19,"
       "22,24",
       10,
       -14,
       {"1  ", "2  "},
       295},
      {"B:WK4,22,29,36,39,40,41,42,43,44,50:B8,9,11,12,13", -793, -744, {"1  ", "2  "}, 119},
      {"W:W37,41,45:B2,5,6,9,11,15,17,21,K24,27,34", -1075, -1125, {"1  ", "2  ", "2 -"}, 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    EXPECT_EQ(full_window_search(c.position, 1).value, c.first);
    EXPECT_EQ(full_window_search(c.position, 2).value, c.second);
    VirtualClockHost clock;
    const auto e = choose_on_fresh_engine(c.position, clock, *book);
    EXPECT_EQ(clock.iterations, c.iterations);
    EXPECT_EQ(e->search.search_value, c.second);
    EXPECT_EQ(e->search.nodes_searched, c.nodes);
  }
}

TEST_F(ComputerTurnTest, TheHardLimitPlaysTheLastCompleteIteration) {
  // Iteration 1 finds 10, iteration 2 would find -14; the clock reaches the hard
  // limit (305 s) as iteration 2 starts.
  const char* position =
      "B:W26,31,32,33,34,35,36,37,38,39,40,42,43,44,45,46,47,48,49,50:B1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,18,19,22,"
      "24";
  const FullWindow first = full_window_search(position, 1);
  ASSERT_EQ(first.value, 10);
  set_position(position);
  settings.white_is_human = 0;  // the computer plays both sides
  host.seconds_at_iteration = {{2, 305}};
  play();
  EXPECT_EQ(engine->search.search_abort_reason, SEARCH_ABORT_TIME);
  EXPECT_EQ(engine->search.iteration_depth, 2);
  EXPECT_EQ(engine->search.search_value, first.value);
  ASSERT_EQ(record.record_last, 0);
  EXPECT_EQ(record_simple_move(record.game_record[0]), first.move);
  EXPECT_EQ(settings.white_is_human, 0);  // a time abort hands nothing over
  EXPECT_EQ(settings.black_is_human, 0);
}

TEST_F(ComputerTurnTest, AFastControlSearchesUntilItsTarget) {
  // 99 moves in 300 seconds: a target of 1 second at move 1, reached as iteration 4
  // starts; the hard limit comes no sooner, so iteration 3 is played.
  settings.time_control_moves = 99;
  settings.time_control_seconds = 300;
  host.seconds_at_iteration = {{4, 1}};
  play();
  EXPECT_EQ(engine->clock.hard_time_limit, 1);
  EXPECT_GT(engine->search.iteration_depth, 2);
  ASSERT_EQ(record.record_last, 0);
}

TEST_F(ComputerTurnTest, AnOverrunPlaysTheFirstIterationsMove) {
  // 700 of 600 seconds used: the limit has passed, iteration 2 stops at its first
  // look at the clock (a second on, so that a limit of 0 or 1 s would be past too).
  engine->clock.white_seconds_used = 700;
  settings.move_number = 10;
  host.seconds_at_iteration = {{2, 1}};
  const FullWindow first = full_window_search(
      "W:W31,32,33,34,35,36,37,38,39,40,41,42,43,44,45,46,47,48,49,50:B1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,"
      "19,20",
      1);
  play();
  EXPECT_EQ(engine->search.search_abort_reason, SEARCH_ABORT_TIME);
  EXPECT_EQ(engine->search.iteration_depth, 2);
  ASSERT_EQ(record.record_last, 0);
  EXPECT_EQ(record_simple_move(record.game_record[0]), first.move);
}

TEST_F(ComputerTurnTest, SpaceBarInAComputerGameHandsItToPeople) {
  const char* position = "B:W31,32,33,34,35,36,37,38,39,40:B11,12,13,14,15,16,17,18,19,20";
  // The move of two full iterations, as the turn plays it without a key.
  VirtualClockHost clock;
  const auto alone = choose_on_fresh_engine(position, clock, *book);
  ASSERT_EQ(clock.iterations.size(), 2u);
  const SimpleMove second_iteration = alone->search.best_simple_move;

  // The space bar pressed as iteration 3 starts: iteration 2's move is played.
  set_position(position);
  settings.white_is_human = 0;
  settings.black_is_human = 0;
  host.seconds_at_iteration.clear();
  host.space_from_iteration = 3;
  const BoardState before = engine->position;
  play();
  EXPECT_EQ(engine->search.search_abort_reason, SEARCH_ABORT_SPACE);
  EXPECT_EQ(engine->search.iteration_depth, 3);
  ASSERT_EQ(record.record_last, 0);
  EXPECT_EQ(record_simple_move(record.game_record[0]), second_iteration);
  EXPECT_TRUE(follows_a_legal_move(before, BLACK));
  EXPECT_EQ(settings.white_is_human, 1);
  EXPECT_EQ(settings.black_is_human, 1);
  EXPECT_EQ(side, WHITE);
  EXPECT_EQ(settings.move_number, 2);
}

TEST_F(ComputerTurnTest, NoMoveNothingIsPlayedAndTheTurnPasses) {
  set_position("W:W6:B1");  // white's man on 6 is blocked by black's on 1
  settings.white_is_human = 0;
  settings.black_is_human = 0;
  const Board before = engine->position.game_board;
  play();
  EXPECT_EQ(engine->search.search_value, VALUE_NO_MOVE);
  EXPECT_EQ(record.record_last, -1);
  EXPECT_EQ(engine->position.game_board, before);
  EXPECT_EQ(side, BLACK);
  EXPECT_EQ(settings.white_is_human, 1);
  EXPECT_EQ(settings.black_is_human, 1);
}

TEST_F(ComputerTurnTest, ForcedMovesNeverReadAsGameCodes) {
  // White is 32 ahead; black's only move is 5-10; then white kings take over.
  set_position("B:WK41,K42,K43,K44,K45,K46,K47,K48,K49,K50,36,37,38:B5");
  play();
  ASSERT_EQ(record.record_last, 0);
  EXPECT_EQ(record_simple_move(record.game_record[0]), step(5, 10));
  EXPECT_LT(engine->search.search_value, VALUE_WIN);
  EXPECT_GT(engine->search.search_value, -VALUE_WIN);
}

TEST_F(ComputerTurnTest, EachMoveIsListedWithItsSideAndMoveNumber) {
  // Black's move of move 1, then white's, listed after the number the turn raised.
  set_position("B:W31,32,33,34,35,36,37,38,39,40:B11,12,13,14,15,16,17,18,19,20");
  play();
  play();
  ASSERT_EQ(record.record_last, 1);
  EXPECT_EQ(host.listed, (std::vector<std::pair<int16_t, int16_t>>{{BLACK, 1}, {WHITE, 2}}));
}

}  // namespace
}  // namespace draughts
