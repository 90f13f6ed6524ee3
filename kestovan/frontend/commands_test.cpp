// The command poll: item states, the commands, and commands chosen while the engine
// thinks.
#include <gtest/gtest.h>

#include <filesystem>

#include "kestovan/frontend/test_support.h"
#include "platform/runtime.h"

namespace kestovan::testing {
namespace {

class CommandsTest : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    use_packaged_data_files();
    start_program({"/VGA"});
  }
  std::uint8_t flags(std::uint8_t id) {
    int m = 0, i = 0;
    EXPECT_TRUE(program->find_menu_item(id, &m, &i)) << int(id);
    return program->ui.menus[m].items[i].flags;
  }
  bool enabled(std::uint8_t id) { return (flags(id) & MENU_ITEM_DISABLED) == 0; }
  void play(int x, int y) { program->play_move(program->colour_to_move(), x == 0 ? 0 : point(x, y)); }
  void two_players() {
    program->board().two_humans = 1;
    program->game().black_player_kind = program->game().white_player_kind = KIND_HUMAN;
    program->game().computer_colour = -1;
  }
  // Runs a command with scripted answers, then clears the flag as the main loop does.
  void command(std::uint8_t id, const std::string& answers = "") {
    // Blinks and timed boxes watch the clock: small steps of time keep the run going.
    std::string ticks;
    for (int i = 0; i < 40; ++i) ticks += "wait 5\n";
    script("idle\n" + answers + ticks);
    program->carry_out_command(id);
    program->shared_screen().abort_flag = 0;
  }
};

TEST_F(CommandsTest, ItemStatesFollowTheGame) {
  two_players();
  play(3, 3);
  play(4, 4);
  play(5, 5);
  program->take_back_move();  // one move to replay
  struct Case {
    const char* state;
    std::uint8_t kind_to_move;
    bool hint;
    std::uint8_t result_shown;
    bool game_ids;  // save, pass, hint, set up, level
    bool forward;   // forward, to end
  };
  const Case cases[] = {
      {"person to move", KIND_HUMAN, false, 0, true, true},
      {"computer thinking", KIND_COMPUTER, false, 0, false, false},
      {"hint search", KIND_HUMAN, true, 0, false, false},
  };
  for (const Case& c : cases) {
    program->shared_screen().kind_to_move = c.kind_to_move;
    program->hint_search_running = c.hint;
    program->shared_screen().result_shown = c.result_shown;
    program->set_menu_item_states();
    for (std::uint8_t id : {CMD_SAVE_GAME, CMD_PASS, CMD_HINT, CMD_SET_UP, CMD_LEVEL})
      EXPECT_EQ(enabled(id), c.game_ids) << c.state << " " << int(id);
    for (std::uint8_t id : {CMD_FORWARD, CMD_TO_END}) EXPECT_EQ(enabled(id), c.forward) << c.state << " " << int(id);
    for (std::uint8_t id : {CMD_TAKE_BACK, CMD_TO_START, CMD_LAST_MOVE})
      EXPECT_TRUE(enabled(id)) << c.state << " " << int(id);
  }
  program->hint_search_running = false;
  // At the first game move nothing can be taken back.
  program->go_to_move(0);
  program->shared_screen().kind_to_move = KIND_HUMAN;
  program->set_menu_item_states();
  for (std::uint8_t id : {CMD_TAKE_BACK, CMD_TO_START, CMD_LAST_MOVE}) EXPECT_FALSE(enabled(id)) << int(id);
  // The result display disables pass and hint, and the rule leaves them so.
  program->disable_menu_item(CMD_PASS);
  program->shared_screen().result_shown = 1;
  program->set_menu_item_states();
  EXPECT_FALSE(enabled(CMD_PASS));
  EXPECT_TRUE(enabled(CMD_SAVE_GAME));
}

TEST_F(CommandsTest, PlayerModes) {
  play(3, 3);  // white to move now
  command(CMD_TWO_HUMANS);
  EXPECT_EQ(program->board().two_humans, 1);
  EXPECT_EQ(program->game().human_colour, go::WHITE);
  EXPECT_EQ(flags(CMD_TWO_HUMANS), MENU_ITEM_CHECKED);
  // Take back in two-players mode keeps the mode.
  command(CMD_TAKE_BACK);
  EXPECT_EQ(flags(CMD_TWO_HUMANS), MENU_ITEM_CHECKED);
  EXPECT_EQ(flags(CMD_COMPUTER_BOTH), 0);
  EXPECT_EQ(program->game().human_colour, go::BLACK);
  // A second choice of two players acts as swap sides.
  command(CMD_TWO_HUMANS);
  EXPECT_EQ(program->board().two_humans, 0);
  EXPECT_EQ(flags(CMD_TWO_HUMANS), 0);
  command(CMD_COMPUTER_BOTH);
  EXPECT_EQ(program->game().computer_both_sides, 1);
  EXPECT_EQ(program->shared_screen().kind_to_move, KIND_COMPUTER);
  EXPECT_EQ(flags(CMD_COMPUTER_BOTH), MENU_ITEM_CHECKED);
  // Take back with the computer playing both: the person takes the side to move.
  play(3, 3);
  command(CMD_TAKE_BACK);
  EXPECT_EQ(program->game().computer_both_sides, 0);
  EXPECT_EQ(flags(CMD_COMPUTER_BOTH), 0);
  EXPECT_EQ(flags(CMD_TWO_HUMANS), 0);
  EXPECT_EQ(program->shared_screen().kind_to_move, KIND_HUMAN);
  EXPECT_EQ(program->game().black_player_kind, KIND_HUMAN);
  // Swap sides: the person plays white.
  command(CMD_SWAP_SIDES);
  EXPECT_EQ(program->game().human_colour, go::WHITE);
  EXPECT_EQ(program->game().black_player_kind, KIND_COMPUTER);
  EXPECT_EQ(program->shared_screen().kind_to_move, KIND_COMPUTER);
}

TEST_F(CommandsTest, LevelNamesAndOptions) {
  command(CMD_LEVEL,
          "key Backspace\ntype 250\nkey Enter\nidle\nkey Enter\nidle\nkey Backspace\nkey Backspace\n"
          "key Backspace\ntype 100\nkey Enter\n");
  EXPECT_TRUE(shown(TEXT_LEVEL_OUT_OF_RANGE));
  EXPECT_EQ(program->game().play_level, 100);
  command(CMD_LEVEL, "key Backspace\nkey Backspace\nkey Backspace\ntype 0\nkey Enter\n");
  EXPECT_EQ(program->game().play_level, 0);
  command(CMD_NAMES, "type x\nkey Enter\nidle\nkey Enter\n");
  EXPECT_STREQ(program->screen.player1_name, "PLAYER 1X");
  command(CMD_SOUND_OFF);
  EXPECT_EQ(program->shared_screen().sound_enabled, 0);
  EXPECT_EQ(flags(CMD_SOUND_OFF), MENU_ITEM_CHECKED);
  EXPECT_EQ(flags(CMD_SOUND_ON), 0);
  command(CMD_FLASH_MOVE);
  EXPECT_EQ(program->shared_options().flash_computer_move, 1);
  EXPECT_EQ(flags(CMD_FLASH_MOVE), MENU_ITEM_CHECKED);
  command(CMD_SHOW_THINKING);
  EXPECT_EQ(program->shared_options().show_thinking, 1);
  command(CMD_SHOW_THINKING);
  EXPECT_EQ(flags(CMD_SHOW_THINKING), 0);
  command(CMD_COORDINATES);
  EXPECT_EQ(program->screen.show_coordinates, 0);
  EXPECT_EQ(flags(CMD_COORDINATES), 0);
}

TEST_F(CommandsTest, RestartLastMoveAndQuit) {
  two_players();
  command(CMD_RESTART, "key Tab\nkey Enter\n");  // no moves: the question, Cancel
  EXPECT_TRUE(shown(TEXT_RESTART_QUESTION));
  play(3, 3);
  program->messages.clear();
  script("wait 60\n");
  play(0, 0);
  command(CMD_LAST_MOVE);
  EXPECT_TRUE(shown(TEXT_LAST_MOVE_WAS_PASS));
  script("wait 60\nidle\nkey Enter\nidle\nkey Enter\n");  // the pass, then the result
  program->on_poll = [&](int) { program->shared_screen().abort_flag = 1; };
  play(0, 0);
  program->on_poll = nullptr;
  program->messages.clear();
  program->shared_screen().abort_flag = 0;
  command(CMD_RESTART);  // right after two passes: no question
  EXPECT_FALSE(shown(TEXT_RESTART_QUESTION));
  EXPECT_EQ(program->board().current_move, 1);
  EXPECT_EQ(program->board().two_humans, 0);
  EXPECT_EQ(flags(CMD_TWO_HUMANS), 0);
  script("idle\nkey Tab\nkey Tab\nkey Enter\n");
  try {
    program->carry_out_command(CMD_QUIT);
    ADD_FAILURE() << "quit did not end the program";
  } catch (const platform::ProcessExit& e) {
    EXPECT_EQ(e.code, 0);
  }
}

TEST_F(CommandsTest, DeleteAFile) {
  write_file("GONE.9", "x");
  write_file("KEPT.9", "x");
  command(CMD_DELETE_FILE, "type gone.9\nkey Enter\nidle\nkey Tab\nkey Enter\n");  // Delete
  EXPECT_FALSE(std::filesystem::exists("GONE.9"));
  command(CMD_DELETE_FILE, "type kept.9\nkey Enter\nidle\nkey Enter\n");  // Keep
  EXPECT_TRUE(std::filesystem::exists("KEPT.9"));
  program->messages.clear();
  command(CMD_DELETE_FILE, "key Enter\n");  // no name: nothing to ask
  EXPECT_TRUE(program->messages.empty());
  EXPECT_STREQ(program->record.game_file_path, "C:\\*.??");
}

TEST_F(CommandsTest, DisplayCommandInsideASearchLeavesItsBoard) {
  play(3, 3);
  play(5, 5);
  // The engine thinks for white in exchanged colours.
  program->swap_colours_for_command();
  const go::BoardMap board = program->board().board;
  program->shared_screen().kind_to_move = KIND_COMPUTER;
  script(menu_by_mouse(CMD_SOUND_OFF));
  poll_until_script_ends();
  EXPECT_EQ(program->shared_screen().sound_enabled, 0);
  EXPECT_EQ(program->shared_options().colours_swapped, 1);
  EXPECT_EQ(program->shared_screen().abort_flag, 0);
  for (Point p = program->board().first_point; p <= program->board().last_point; ++p)
    EXPECT_EQ(program->board().board[p], board[p]);
}

TEST_F(CommandsTest, TakeBackAndNewGameInsideASearchKeepTheirPosition) {
  std::int16_t px = 0, py = 0;
  point_pixel(3, 3, &px, &py);
  // Take back chosen while the computer answers the person's move.
  program->on_poll = [&](int n) {
    if (n == 1 && program->shared_screen().kind_to_move == KIND_COMPUTER) {
      program->carry_out_command(CMD_TAKE_BACK);
    }
  };
  click_at(px, py);
  EXPECT_EQ(program->board().current_move, 1);
  EXPECT_EQ(program->board().last_move(), 1);
  EXPECT_EQ(program->board().board[point(3, 3)], go::EMPTY);
  EXPECT_EQ(program->shared_screen().kind_to_move, KIND_HUMAN);
  // A new game on 19 lines chosen while the computer thinks.
  program->polls = 0;
  program->on_poll = [&](int n) {
    if (n == 1 && program->shared_screen().kind_to_move == KIND_COMPUTER) {
      script("idle\nkey Tab\nkey Tab\nkey Enter\nidle\nkey e\nkey Enter\n");
      program->carry_out_command(CMD_NEW_GAME);
    }
  };
  click_at(px, py);
  program->on_poll = nullptr;
  EXPECT_EQ(program->board().board_size, 19);
  EXPECT_EQ(program->board().current_move, 1);
  EXPECT_EQ(program->board().last_move(), 0);
  for (Point p = program->board().first_point; p <= program->board().last_point; ++p) {
    if (program->board().board[p] != go::OFF_BOARD) {
      EXPECT_EQ(program->board().board[p], go::EMPTY) << p;
    }
  }
}

TEST_F(CommandsTest, HintBlinksAndLeavesTheBoard) {
  program->play_move(1, point(5, 5));
  program->play_move(2, point(4, 4));
  const go::BoardMap board = program->board().board;
  command(CMD_HINT);
  EXPECT_FALSE(program->hint_search_running);
  for (Point p = program->board().first_point; p <= program->board().last_point; ++p)
    EXPECT_EQ(program->board().board[p], board[p]);
  EXPECT_EQ(program->board().current_move, 3);
  EXPECT_FALSE(shown(TEXT_NO_HINT));
  // No point left for the hint: TEXT_NO_HINT.
  program->on_poll = [&](int) {};
  // Black's only empty points are its own two eyes.
  set_position({"X.XXXXXXX", "XXXXXXXXX", "XXXXXXXXX", "XXXXXXXXX", "XXXXXXXXX", "XXXXXXXXX", "XXXXXXXXX", "XXXXXXXXX",
                "XXXXXXXX."});
  command(CMD_HINT);
  EXPECT_TRUE(shown(TEXT_NO_HINT));
}

TEST_F(CommandsTest, LoadInsideASearchShowsAFinishedGameAfterIt) {
  // A game that ended with two passes.
  write_file("DONE.9",
             "The Velmarine Kestovan\nSaved game for:\nBLACK: \"A\" vs WHITE: \"COMPUTER\"\nBoardsize=9x9\n"
             "Level of play=5\nHandicap=0\nShow thinking=OFF\nOpponent=0\n\nBLACK\tWHITE\tHRS:MN:SEC\tHRS:MN:SEC\n"
             " C7\t PASS\t 00:00:01\t 00:00:02\n PASS\t --\t 00:00:03\t --:--:--\n");
  std::int16_t px = 0, py = 0;
  point_pixel(5, 5, &px, &py);
  bool result_inside_search = false;
  program->on_poll = [&](int) {
    if (program->shared_screen().kind_to_move == KIND_COMPUTER && !program->result_pending &&
        program->board().board[point(3, 3)] == go::EMPTY) {
      script("idle\ntype done.9\nkey Enter\nidle\nwait 60\nidle\nkey Enter\n");
      program->carry_out_command(CMD_LOAD_GAME);
    }
    if (program->shared_screen().result_shown) {
      result_inside_search = result_inside_search || program->in_search;
      program->shared_screen().abort_flag = 1;  // a command ends the result display
    }
  };
  click_at(px, py);
  program->on_poll = nullptr;
  EXPECT_FALSE(result_inside_search);
  EXPECT_FALSE(program->result_pending);
  EXPECT_TRUE(shown(TEXT_GAME_LOADED));
  EXPECT_EQ(program->board().board[point(3, 3)], go::BLACK);
  EXPECT_EQ(program->board().board[point(5, 5)], go::EMPTY);  // the person's move is gone with the old game
  EXPECT_EQ(program->board().current_move, 4);
  EXPECT_EQ(program->shared_screen().result_shown, 0);  // shown, then cleared by the main loop
  EXPECT_EQ(program->options.last_winner_kind, KIND_HUMAN);
}

}  // namespace
}  // namespace kestovan::testing
