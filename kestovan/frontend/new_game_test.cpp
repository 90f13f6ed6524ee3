// The new-game dialog by keys and by clicks, and the side question after a handicap.
#include <gtest/gtest.h>

#include "kestovan/frontend/test_support.h"
#include "platform/mouse.h"

namespace kestovan::testing {
namespace {

// The runs of the dialog within one test share one program, so the choices of one run are the
// starting point of the next.
class NewGameTest : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    use_packaged_data_files();
    start_program({"/VGA"});
  }
  void dialog(const std::string& input) {
    script("idle\n" + input);
    program->run_new_game_dialog();
  }
};

TEST_F(NewGameTest, KeysChooseSizeAndHandicap) {
  dialog("key e\nkey 1\nkey Enter\n");  // 1 cannot be chosen
  EXPECT_TRUE(program->messages.empty());
  EXPECT_EQ(program->board().board_size, 19);
  EXPECT_EQ(program->game().handicap, 0);
  EXPECT_EQ(program->board().current_move, 1);
  EXPECT_EQ(program->game().first_game_move, 1);
  EXPECT_EQ(program->shared_screen().kind_to_move, KIND_HUMAN);
  dialog("key W\nkey 5\nkey Enter\nidle\nkey Enter\n");  // keep the sides
  EXPECT_EQ(program->board().board_size, 13);
  EXPECT_EQ(program->game().handicap, 5);
  EXPECT_EQ(program->game().first_game_move, 6);
  // The middle point of the 13x13 board, which is taken because 5 is an odd handicap above 3.
  EXPECT_EQ(program->board().board[point(7, 7)], go::BLACK);
  EXPECT_EQ(program->shared_screen().kind_to_move, KIND_COMPUTER);  // white, the computer, moves first
  // Exchanging the sides: the person plays white, handicap for black.
  dialog("key q\nkey Enter\nidle\nkey Tab\nkey Enter\n");
  // No handicap key was pressed in this run, so the 5 chosen before still stands and the side
  // question appears again.
  EXPECT_EQ(program->board().board_size, 9);
  EXPECT_EQ(program->game().human_colour, go::WHITE);
  EXPECT_EQ(program->game().black_player_kind, KIND_COMPUTER);
  EXPECT_EQ(program->shared_screen().kind_to_move, KIND_HUMAN);
}

TEST_F(NewGameTest, ClicksOnThePictures) {
  dialog("key Enter\n");  // lays the dialog out once
  // The layout stays in options after the dialog closes, so the click positions can be derived
  // from it.
  const GameOptionsState o = program->options;
  auto click = [](int x, int y) { return "click " + std::to_string(x) + " " + std::to_string(y) + "\nidle\n"; };
  int size_y = (o.size_row_top + o.size_row_bottom) / 2;
  int handicap_y = (o.handicap_row_top + o.handicap_row_bottom) / 2;
  // Four lines below the top of the button, within the eight that take_click accepts.
  int ok_x = program->display.max_x / 2, ok_y = program->display.max_y - 25 + 4;
  struct Case {
    int size_x, handicap_x;
    int size, handicap;
  };
  // The handicap clicks work out as in take_click: 66 * 8 - 30 + 33 = 531 falls in band 8,
  // handicap 9, and 66 * 3 + 34 + 33 = 265 in band 4, handicap 5.
  const Case cases[] = {
      {50, o.handicap_row_x + 66 * 1, 9, 2},  // the 2-stone label
      {150, o.handicap_row_x, 13, 0},         // the 0 picture
      {300, o.handicap_row_x + 66 * 8 - 30, 19, 9},
      {500, o.handicap_row_x + 66 * 3 + 34, 9, 5},  // beyond the pictures; the 5 band
  };
  for (const Case& c : cases) {
    // The last case needs this: its click at 500 chooses no board, so the size must already be 9
    // and not the 19 of the case before.
    program->board().board_size = 9;
    // The closing Enter keeps the sides when a handicap brings up the question; with handicap 0 it
    // is not asked.
    dialog(click(c.size_x, size_y) + click(c.handicap_x, handicap_y) + click(ok_x, ok_y) + "idle\nkey Enter\n");
    EXPECT_EQ(program->board().board_size, c.size) << c.size_x;
    EXPECT_EQ(program->game().handicap, c.handicap) << c.handicap_x;
  }
}

TEST_F(NewGameTest, CommandAsksOverAGameAndStopsTheTurn) {
  program->play_move(1, point(3, 3));
  script("idle\nkey Enter\n");  // the new-game question: Cancel is the default
  program->carry_out_command(CMD_NEW_GAME);
  EXPECT_TRUE(shown(TEXT_NEW_GAME_QUESTION));
  EXPECT_EQ(program->board().current_move, 2);
  script("idle\nkey Tab\nkey Tab\nkey Enter\nidle\nkey Enter\n");
  program->carry_out_command(CMD_NEW_GAME);
  EXPECT_EQ(program->board().current_move, 1);
  // start_chosen_game clears this flag, so the command must have set it after that.
  EXPECT_EQ(program->shared_screen().abort_flag, 1);
  EXPECT_EQ(program->ui.menu_bar_enabled, 1);
  EXPECT_EQ(program->key_pushback.drop_plain_keys, 1);
}

}  // namespace
}  // namespace kestovan::testing
