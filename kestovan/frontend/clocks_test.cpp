// The clocks on the virtual clock: who is charged, when nothing is, and what a
// take-back shows.
#include <gtest/gtest.h>

#include "kestovan/frontend/test_support.h"
#include "platform/headless.h"
#include "platform/timer.h"

namespace kestovan::testing {
namespace {

class ClocksTest : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    write_data_files();
    start_program({"/VGA"});
    program->board().two_humans = 1;
    program->game().black_player_kind = KIND_HUMAN;
    program->game().white_player_kind = KIND_HUMAN;
    program->shared_screen().kind_to_move = KIND_HUMAN;
  }
  void pass_seconds(int s) {
    headless::advance_ticks(18L * s);
    program->tick_clock();
  }
  int seconds(const go::TimeUsed& t) { return t.hours * 3600 + t.minutes * 60 + t.seconds; }
  int black() { return seconds(program->shared_screen().black_time_used); }
  int white() { return seconds(program->shared_screen().white_time_used); }
};

TEST_F(ClocksTest, NothingIsChargedBeforeTheFirstGameMove) {
  pass_seconds(30);
  EXPECT_EQ(black(), 0);
  EXPECT_EQ(white(), 0);
  program->play_human_move(point(3, 3));
  pass_seconds(7);
  EXPECT_EQ(white(), 7);
  EXPECT_EQ(black(), 0);
  program->play_human_move(point(5, 5));
  pass_seconds(3);
  EXPECT_EQ(black(), 3);
  EXPECT_EQ(white(), 7);
}

TEST_F(ClocksTest, SecondNinetyNineIsChargedLikeAnyOther) {
  program->play_human_move(point(3, 3));  // white to move
  headless::advance_ticks(18L * 99 - static_cast<long>(dos::clock()) + 1);
  program->screen.last_charged_second = 99;
  program->screen.current_second = 99;
  pass_seconds(1);
  EXPECT_EQ(white(), 1);
}

TEST_F(ClocksTest, TakeBackShowsTheRecordedClocks) {
  program->play_human_move(point(3, 3));
  pass_seconds(7);  // white thinks 7 s
  program->play_human_move(point(5, 5));
  pass_seconds(3);  // black thinks 3 s
  program->play_human_move(point(7, 7));
  pass_seconds(4);            // white thinks 4 more
  program->take_back_move();  // black to move again at move 3
  EXPECT_EQ(black(), 0);      // as when that move was to be played
  EXPECT_EQ(white(), 7);      // white's clock after its move
  program->take_back_move();  // white to move at move 2
  EXPECT_EQ(white(), 0);
  EXPECT_EQ(black(), 0);
  program->replay_next_move();
  EXPECT_EQ(white(), 7);
}

TEST_F(ClocksTest, ANewBoardClearsTheHistory) {
  program->play_human_move(point(3, 3));
  pass_seconds(7);
  program->play_human_move(point(5, 5));
  program->reset_board_for_size(1);
  for (const ClockHms& entry : program->screen.move_time_history) {
    ASSERT_EQ(entry, ClockHms{});
  }
  EXPECT_EQ(white(), 0);
}

TEST_F(ClocksTest, ClockTextsWrapAtOneHundredHours) {
  ClockHms hms;
  char text[12];
  Kestovan::format_clock_time(3 * 3600 + 25 * 60 + 9, &hms, text);
  EXPECT_STREQ(text, "03:25:09");
  Kestovan::format_clock_time(100L * 3600 + 61, &hms, text);
  EXPECT_STREQ(text, "00:01:01");
  EXPECT_EQ(hms.hours, 0);
}

}  // namespace
}  // namespace kestovan::testing
