// The game record through the program's own routines: passes, the end of a game,
// take-back and replay, ko, handicap stones and the players' modes.
#include <gtest/gtest.h>

#include "kestovan/engine/test_support.h"
#include "kestovan/frontend/test_support.h"

namespace kestovan::testing {
namespace {

class GameRecordTest : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    write_data_files();
    start_program({"/VGA"});
  }
  void two_people() {
    program->board().two_humans = 1;
    program->game().black_player_kind = KIND_HUMAN;
    program->game().white_player_kind = KIND_HUMAN;
    program->game().human_colour = program->colour_to_move();
    program->shared_screen().kind_to_move = KIND_HUMAN;
  }
  // The result display runs until a command stops it: the next poll does.
  void stop_result_at_next_poll() {
    program->on_poll = [this](int) {
      if (program->shared_screen().result_shown) program->shared_screen().abort_flag = 1;
    };
  }
  std::string board() { return go::testing::board_diagram(program->engine); }
};

TEST(HandicapTable, PointsForEverySizeAndCount) {
  // x, y pairs in playing order, y = 1 the top row.
  // clang-format off
  const std::vector<std::vector<int>> all = {
      {3, 3, 7, 7, 7, 3, 3, 7, 3, 5, 7, 5, 5, 3, 5, 7, 5, 5},
      {3, 3, 11, 11, 11, 3, 3, 11, 3, 7, 11, 7, 7, 3, 7, 11, 7, 7},
      {4, 4, 16, 16, 16, 4, 4, 16, 4, 10, 16, 10, 10, 4, 10, 16, 10, 10}};
  // clang-format on
  // Indices into the nine points above for each count.
  // clang-format off
  const std::vector<std::vector<int>> order = {
      {0, 1}, {0, 1, 2}, {0, 1, 2, 3}, {0, 1, 2, 3, 8}, {0, 1, 2, 3, 4, 5},
      {0, 1, 2, 3, 4, 5, 8}, {0, 1, 2, 3, 4, 5, 6, 7}, {0, 1, 2, 3, 4, 5, 6, 7, 8}};
  // clang-format on
  const int sizes[3] = {9, 13, 19};
  for (int s = 0; s < 3; ++s) {
    for (int stones = 2; stones <= 9; ++stones) {
      std::vector<HandicapPoint> got = handicap_points(sizes[s], stones);
      const std::vector<int>& want = order[static_cast<std::size_t>(stones - 2)];
      ASSERT_EQ(got.size(), want.size()) << sizes[s] << " " << stones;
      for (std::size_t i = 0; i < want.size(); ++i) {
        std::size_t k = static_cast<std::size_t>(want[i]) * 2;
        EXPECT_EQ(got[i].x, all[static_cast<std::size_t>(s)][k]) << sizes[s] << " " << stones << " " << i;
        EXPECT_EQ(got[i].y, all[static_cast<std::size_t>(s)][k + 1]) << sizes[s] << " " << stones << " " << i;
      }
    }
    EXPECT_TRUE(handicap_points(sizes[s], 0).empty());
    EXPECT_TRUE(handicap_points(sizes[s], 1).empty());
    EXPECT_TRUE(handicap_points(sizes[s], 10).empty());
  }
}

TEST_F(GameRecordTest, HandicapFiveOnThirteenLines) {
  program->board().board_size = 13;
  program->game().handicap = 5;
  program->reset_board_for_size(1);
  program->draw_game_screen();
  program->place_handicap_stones();
  const Point want[5] = {point(3, 3), point(11, 11), point(11, 3), point(3, 11), point(7, 7)};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(program->board().move_point[k + 1], want[k]);
    EXPECT_EQ(program->board().move_colour[k + 1], go::BLACK);
  }
  EXPECT_EQ(program->colour_to_move(), go::WHITE);
  EXPECT_EQ(program->shared_screen().kind_to_move, KIND_COMPUTER);
}

TEST_F(GameRecordTest, StartsOnAnEmptyNineLineBoardWithBlackToPlay) {
  EXPECT_EQ(program->board().board_size, 9);
  EXPECT_EQ(program->board().current_move, 1);
  EXPECT_EQ(program->game().first_game_move, 1);
  EXPECT_EQ(program->game().human_colour, 1);
  EXPECT_EQ(program->shared_screen().kind_to_move, KIND_HUMAN);
  EXPECT_EQ(program->colour_to_move(), go::BLACK);
}

TEST_F(GameRecordTest, PersonMoveIsAnsweredByTheComputer) {
  program->play_human_move(point(3, 3));
  EXPECT_EQ(program->engine_calls, 1);
  EXPECT_EQ(program->board().current_move, 3);
  EXPECT_EQ(program->board().move_point[1], point(3, 3));
  EXPECT_EQ(program->board().move_colour[2], go::WHITE);
  EXPECT_NE(program->board().move_point[2], 0);
  EXPECT_EQ(program->board().board[program->board().move_point[2]], go::WHITE);
  EXPECT_EQ(program->shared_screen().kind_to_move, KIND_HUMAN);
  // The screen shows what the board holds.
  for (Point p = program->board().first_point; p <= program->board().last_point; ++p) {
    ASSERT_EQ(program->game().displayed_board[p], program->board().board[p]) << p;
  }
}

TEST_F(GameRecordTest, TwoPeopleAlternateAndTheEngineIsNeverCalled) {
  two_people();
  program->play_human_move(point(3, 3));
  EXPECT_EQ(program->game().human_colour, 2);
  program->play_human_move(point(7, 7));
  EXPECT_EQ(program->game().human_colour, 1);
  program->play_human_move(point(5, 5));
  EXPECT_EQ(program->engine_calls, 0);
  EXPECT_EQ(board(),
            ".........\n"
            ".........\n"
            "..X......\n"
            ".........\n"
            "....X....\n"
            ".........\n"
            "......O..\n"
            ".........\n"
            ".........\n");
}

TEST_F(GameRecordTest, TwoPassesEndTheGameAndShowTheResult) {
  two_people();
  program->play_human_move(point(3, 3));
  stop_result_at_next_poll();
  answer_boxes(3);  // two pass messages, then the first result message
  program->play_human_move(0);
  EXPECT_EQ(program->shared_screen().abort_flag, 0);
  program->play_human_move(0);
  EXPECT_EQ(program->shared_screen().abort_flag, 1);
  EXPECT_EQ(program->shared_screen().result_shown, 1);
  EXPECT_EQ(program->shared_screen().kind_to_move, KIND_NOBODY);
  // Two pass messages, then black's win by the engine's count of the position.
  ASSERT_EQ(program->messages.size(), 3u);
  EXPECT_EQ(program->messages[0], program->get_text(TEXT_PLAYER_PASSES));
  EXPECT_EQ(program->messages[1], program->get_text(TEXT_PLAYER_PASSES));
  const auto& score = program->engine.evaluation_state;
  EXPECT_GT(score.score_black, score.score_white);
  EXPECT_EQ(program->messages[2],
            "   EN result 43 by " + std::to_string(score.score_black - score.score_white) + "[!OK]");
  EXPECT_EQ(program->board().current_move, 4);
  EXPECT_EQ(program->board().last_move(), 3);
  // A reply already being computed is not played while the flag holds.
  program->play_move(go::WHITE, point(5, 5));
  EXPECT_EQ(program->board().current_move, 4);
}

TEST_F(GameRecordTest, ResultShowsEachSidesTerritory) {
  set_position({
      "..XO.....",
      "..XO.....",
      "..XO.....",
      "..XO.....",
      "..XO.....",
      "..XO.....",
      "..XO.....",
      "..XO.....",
      "..XO.....",
  });
  two_people();
  // The count runs at the fullest level; the game's level and budget come back after it.
  program->game().play_level = 20;
  program->set_search_budget();
  const std::int16_t budget = program->engine.search_state.search_budget;
  std::string shot;
  program->on_poll = [&](int) {
    if (!program->shared_screen().result_shown) return;
    if (shot.empty()) shot = capture("result");
    program->shared_screen().abort_flag = 1;
  };
  answer_boxes(3);
  program->play_human_move(0);
  program->play_human_move(0);
  EXPECT_FALSE(shot.empty());
  // White's five free columns against black's two: white wins by the engine's count.
  const auto& score = program->engine.evaluation_state;
  EXPECT_GT(score.score_white, score.score_black + 9);
  EXPECT_EQ(program->messages.back(),
            "   EN result 42 by " + std::to_string(score.score_white - score.score_black) + "[!OK]");
  EXPECT_EQ(program->game().play_level, 20);
  EXPECT_EQ(program->engine.search_state.search_budget, budget);
  // The territory marks are on the screen, not on the board.
  EXPECT_EQ(program->board().board[point(1, 1)], go::EMPTY);
  EXPECT_EQ(program->game().displayed_board[point(1, 1)], go::TERRITORY_BLACK);
  EXPECT_EQ(program->game().displayed_board[point(9, 9)], go::TERRITORY_WHITE);
}

TEST_F(GameRecordTest, TakeBackAndReplayStepThroughTheRecord) {
  two_people();
  program->play_human_move(point(3, 3));
  program->play_human_move(point(7, 7));
  program->play_human_move(point(5, 5));
  std::string after_three = board();
  program->take_back_move();
  EXPECT_EQ(program->board().current_move, 3);
  EXPECT_EQ(program->board().board[point(5, 5)], go::EMPTY);
  EXPECT_EQ(program->board().last_move(), 3);
  program->replay_next_move();
  EXPECT_EQ(board(), after_three);
  EXPECT_EQ(program->board().current_move, 4);
  program->go_to_move(1);
  EXPECT_EQ(program->board().current_move, 2);
  EXPECT_EQ(program->board().board[point(3, 3)], go::BLACK);
  EXPECT_EQ(program->board().board[point(7, 7)], go::EMPTY);
  // Beyond the record nothing changes.
  program->go_to_move(9);
  EXPECT_EQ(program->board().current_move, 2);
  program->go_to_move(static_cast<std::int16_t>(program->board().last_move() - program->game().first_game_move + 1));
  EXPECT_EQ(board(), after_three);
  // A new move after a take-back drops the moves that followed.
  program->take_back_move();
  program->take_back_move();
  program->play_human_move(point(1, 1));
  EXPECT_EQ(program->board().last_move(), 2);
  EXPECT_EQ(program->board().move_point[2], point(1, 1));
}

TEST_F(GameRecordTest, KoCaptureThenPassClearsTheKoAndTakeBackRestoresIt) {
  set_position({
      ".XO......",
      "XO.O.....",
      ".XO......",
      ".........",
      ".........",
      ".........",
      ".........",
      ".........",
      ".........",
  });
  two_people();
  ASSERT_EQ(program->engine.check_move(go::BLACK, point(3, 2)), go::MOVE_LEGAL);
  program->play_human_move(point(3, 2));  // black takes the white stone at B2
  EXPECT_EQ(program->board().board[point(2, 2)], go::EMPTY);
  EXPECT_EQ(program->board().ko_point, point(2, 2));
  EXPECT_EQ(program->engine.check_move(go::WHITE, point(2, 2)), go::MOVE_KO);
  answer_boxes(1);
  program->play_human_move(0);  // white passes
  EXPECT_EQ(program->board().ko_point, 0);
  program->take_back_move();  // back to just after the ko capture
  EXPECT_EQ(program->board().ko_point, point(2, 2));
  program->take_back_move();  // before the capture: no ko
  EXPECT_TRUE(program->board().ko_point == 0 || program->board().ko_point == -1);
  EXPECT_EQ(program->board().board[point(2, 2)], go::WHITE);
}

TEST_F(GameRecordTest, HandicapStonesAreTheFirstMovesAndTakeBackStopsAfterThem) {
  program->game().handicap = 4;
  program->reset_board_for_size(1);
  program->draw_game_screen();
  program->place_handicap_stones();
  EXPECT_EQ(program->game().first_game_move, 5);
  EXPECT_EQ(program->board().current_move, 5);
  EXPECT_EQ(program->colour_to_move(), go::WHITE);
  EXPECT_EQ(program->shared_screen().kind_to_move, KIND_COMPUTER);
  EXPECT_EQ(bells(), 0);  // no pass messages or anything else shown
  program->take_back_move();
  EXPECT_EQ(program->board().current_move, 5);
  // White (the computer) moves, then the person; go_to_move(1) shows move 5 only.
  program->run_main_loop_pass();
  EXPECT_EQ(program->board().current_move, 6);
  program->play_human_move(point(5, 5));
  program->go_to_move(1);
  EXPECT_EQ(program->board().current_move, 6);
  int stones = 0;
  for (Point p = program->board().first_point; p <= program->board().last_point; ++p) {
    stones += program->board().board[p] == go::BLACK || program->board().board[p] == go::WHITE;
  }
  EXPECT_EQ(stones, 5);
}

TEST_F(GameRecordTest, ComputerPlaysBothSidesUntilACommandStops) {
  program->game().computer_both_sides = 1;
  program->game().black_player_kind = KIND_COMPUTER;
  program->game().white_player_kind = KIND_COMPUTER;
  program->game().computer_colour = 1;
  program->game().human_colour = -1;
  program->shared_screen().kind_to_move = KIND_COMPUTER;
  program->on_poll = [this](int) {
    if (program->board().current_move == 7) program->shared_screen().abort_flag = 1;
  };
  program->run_main_loop_pass();
  EXPECT_EQ(program->board().current_move, 7);
  for (int k = 1; k < 7; ++k) EXPECT_EQ(program->board().move_colour[k], k % 2 != 0 ? 1 : 2) << k;
  EXPECT_EQ(program->shared_screen().abort_flag, 0);  // the loop clears it after its poll
}

TEST_F(GameRecordTest, FullRecordEndsTheGame) {
  two_people();
  stop_result_at_next_poll();
  // Fill the record with moves on alternating points, taking them back on the board
  // only: the record is what counts.
  program->board().current_move = MOVE_RECORD_LAST;
  program->board().last_move() = MOVE_RECORD_LAST - 1;
  answer_boxes(1);
  program->play_move(go::BLACK, point(1, 1));
  EXPECT_EQ(program->board().current_move, MOVE_RECORD_LAST + 1);
  EXPECT_EQ(program->shared_screen().abort_flag, 1);
  program->shared_screen().abort_flag = 0;
  program->play_move(go::WHITE, point(2, 2));  // no entry 400
  EXPECT_EQ(program->board().current_move, MOVE_RECORD_LAST + 1);
  EXPECT_EQ(program->board().last_move(), MOVE_RECORD_LAST);
}

TEST_F(GameRecordTest, IllegalCodesOutsideTheTableShowNothing) {
  int before = bells();
  program->report_illegal_move(1);
  program->report_illegal_move(6);
  EXPECT_EQ(bells(), before);
  answer_boxes(1);
  program->report_illegal_move(4);
  EXPECT_EQ(bells(), before + 1);
}

}  // namespace
}  // namespace kestovan::testing
