#include "draughts/computer_turn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "draughts/move_generation.h"
#include "draughts/perft.h"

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
      {99, 300, 0, 1, {99, 300, 5, 1, 1}},      // H would be -191
      {99, 300, 100, 30, {70, 200, 5, 1, 1}},   // H would be -146
      {99, 300, 0, 40, {60, 300, 5, 4, 2}},     // from about move 40 H is above T again
      {3, 600, 398, 1, {3, 202, 100, 33, 33}},  // H would be 1, too small to cap T
      {50, 600, 700, 10, {41, -100, 6, -1, -1}},  // overrun: the limit has passed already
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

// A clock that moves on one second each time it is read, and records the panel.
class ClockHost : public TurnHost {
 public:
  int32_t now = 1000;
  int32_t seconds_per_read = 1;
  bool space = false;
  int beeps = 0;
  int scrolls = 0;
  std::vector<std::string> iterations;
  std::vector<std::string> texts;
  int32_t read_time() override {
    const int32_t t = now;
    now += seconds_per_read;
    return t;
  }
  bool poll_space_key() override { return space; }
  void draw_text_box(int16_t x, int16_t y, int16_t, int16_t, const char* text, int16_t) override {
    if (x == ITERATION_X && y == ITERATION_Y) iterations.emplace_back(text);
    texts.emplace_back(text);
  }
  void sound_beep() override { ++beeps; }
  void scroll_move_list() override { ++scrolls; }
};

class ComputerTurnTest : public ::testing::Test {
 protected:
  void SetUp() override { set_up_start_position(engine->position, side); }
  void set_position(const char* text) {
    std::string error;
    ASSERT_TRUE(parse_position(text, engine->position, side, error)) << error;
  }
  void start_turn() { engine->clock.turn_start_time = host.now; }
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
  ClockHost host;
  int16_t side = WHITE;
};

TEST_F(ComputerTurnTest, AOnePositionBookMakesTheComputerPlayThatMove) {
  BoardState after = engine->position;
  make_man_move(after, WHITE, step(31, 26));
  insert_book_key(*book, compute_book_key(after.game_board));
  settings.white_is_human = 0;
  settings.black_is_human = 0;
  engine->search.search_abort_reason = SEARCH_ABORT_SPACE;  // left from an earlier turn
  start_turn();
  play_computer_turn(*engine, *book, record, settings, side, host);

  EXPECT_EQ(engine->position.game_board, after.game_board);
  ASSERT_EQ(record.record_last, 0);
  EXPECT_EQ(record_simple_move(record.game_record[0]), step(31, 26));
  EXPECT_EQ(record.game_record[0].moved_code, WHITE_MAN);
  EXPECT_EQ(side, BLACK);
  EXPECT_EQ(settings.move_number, 1);
  EXPECT_EQ(settings.move_list_x, MOVE_LIST_BLACK_X);
  EXPECT_TRUE(host.iterations.empty());  // no search
  EXPECT_EQ(host.beeps, 1);
  // The stale abort reason does not hand the game to people.
  EXPECT_EQ(settings.white_is_human, 0);
  EXPECT_EQ(settings.black_is_human, 0);
  EXPECT_EQ(engine->search.search_abort_reason, 0);
}

TEST_F(ComputerTurnTest, SearchesUntilTheTargetAndPlaysALegalMove) {
  // One second per clock reading: the target of 6 seconds passes after a few
  // iterations, long before the hard limit.
  const BoardState before = engine->position;
  start_turn();
  play_computer_turn(*engine, *book, record, settings, side, host);
  ASSERT_EQ(record.record_last, 0);
  EXPECT_TRUE(follows_a_legal_move(before, WHITE));
  EXPECT_GE(host.iterations.size(), 2u);
  EXPECT_EQ(host.iterations[0], "1  ");
  EXPECT_EQ(engine->search.search_abort_reason, 0);
  EXPECT_EQ(settings.saved_computer_clock, 0);
  EXPECT_EQ(engine->clock.hard_time_limit, 305);
}

TEST_F(ComputerTurnTest, AFastControlSearchesUntilItsTarget) {
  // 99 moves in 300 seconds: a target of 1 second at move 1, which the clock (a
  // second every 2000 readings) reaches after some iterations; the hard limit comes
  // no sooner.
  struct SlowClock : ClockHost {
    int reads = 0;
    int32_t read_time() override { return now + reads++ / 2000; }
  } slow;
  settings.time_control_moves = 99;
  settings.time_control_seconds = 300;
  engine->clock.turn_start_time = slow.now;
  play_computer_turn(*engine, *book, record, settings, side, slow);
  EXPECT_EQ(engine->clock.hard_time_limit, 1);
  EXPECT_GT(engine->search.iteration_depth, 2);
  ASSERT_EQ(record.record_last, 0);
}

TEST_F(ComputerTurnTest, AnOverrunPlaysTheFirstIterationsMove) {
  // 700 of 600 seconds used: the limit has passed, iteration 2 stops at its first
  // look at the clock and the move of iteration 1 is played.
  engine->clock.white_seconds_used = 700;
  settings.move_number = 10;
  host.seconds_per_read = 0;
  // Iteration 1 alone, on fresh tables as the turn's.
  auto alone = std::make_unique<Engine>();
  alone->position = engine->position;
  alpha_beta_search(*alone, WHITE, 0, -VALUE_WIN, VALUE_WIN, 0);
  alone->search.iteration_depth = 1;
  alpha_beta_search(*alone, WHITE, 0, WINDOW_LOW, WINDOW_HIGH, 1);
  const SimpleMove first_iteration = alone->search.best_simple_move;

  start_turn();
  play_computer_turn(*engine, *book, record, settings, side, host);
  EXPECT_EQ(engine->search.search_abort_reason, SEARCH_ABORT_TIME);
  EXPECT_EQ(engine->search.iteration_depth, 2);
  ASSERT_EQ(record.record_last, 0);
  EXPECT_EQ(record_simple_move(record.game_record[0]), first_iteration);
  EXPECT_EQ(settings.white_is_human, 1);  // a time abort hands nothing over
  EXPECT_EQ(settings.black_is_human, 0);
}

TEST_F(ComputerTurnTest, SpaceBarInAComputerGameHandsItToPeople) {
  set_position("B:W31,32,33,34,35,36,37,38,39,40:B11,12,13,14,15,16,17,18,19,20");
  settings.white_is_human = 0;
  settings.black_is_human = 0;
  host.space = true;  // seen from iteration 2 on, below the root
  host.seconds_per_read = 0;
  const BoardState before = engine->position;
  start_turn();
  play_computer_turn(*engine, *book, record, settings, side, host);
  EXPECT_EQ(engine->search.search_abort_reason, SEARCH_ABORT_SPACE);
  ASSERT_EQ(record.record_last, 0);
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
  start_turn();
  play_computer_turn(*engine, *book, record, settings, side, host);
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
  start_turn();
  play_computer_turn(*engine, *book, record, settings, side, host);
  ASSERT_EQ(record.record_last, 0);
  EXPECT_EQ(record_simple_move(record.game_record[0]), step(5, 10));
  EXPECT_LT(engine->search.search_value, VALUE_WIN);
  EXPECT_GT(engine->search.search_value, -VALUE_WIN);
}

TEST_F(ComputerTurnTest, MoveListRunsDownAndScrolls) {
  // Black on the last line: the list scrolls instead of going down.
  set_position("B:W31,32,33,34,35,36,37,38,39,40:B11,12,13,14,15,16,17,18,19,20");
  settings.move_list_x = MOVE_LIST_BLACK_X;
  settings.move_list_y = MOVE_LIST_LAST_Y;
  host.seconds_per_read = 3;
  start_turn();
  play_computer_turn(*engine, *book, record, settings, side, host);
  EXPECT_EQ(host.scrolls, 1);
  EXPECT_EQ(settings.move_list_y, MOVE_LIST_LAST_Y);
  EXPECT_EQ(settings.move_list_x, MOVE_LIST_WHITE_X);

  // White writes its move number first.
  settings.move_list_y = 100;
  host.texts.clear();
  start_turn();
  play_computer_turn(*engine, *book, record, settings, side, host);
  ASSERT_EQ(record.record_last, 1);
  EXPECT_NE(std::find(host.texts.begin(), host.texts.end(), std::string("  2")), host.texts.end());
  EXPECT_EQ(settings.move_list_y, 100);
  EXPECT_EQ(settings.move_list_x, MOVE_LIST_BLACK_X);
  // A black move then goes one line down.
  start_turn();
  play_computer_turn(*engine, *book, record, settings, side, host);
  EXPECT_EQ(settings.move_list_y, 110);
}

}  // namespace
}  // namespace draughts
