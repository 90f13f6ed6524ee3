#include "draughts/interface/input_loop.h"

#include <gtest/gtest.h>

#include "draughts/interface/ui_test_support.h"

namespace draughts {
namespace {

using testing::UiTest;

class DraughtsInputLoop : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    list_ = std::make_unique<MoveList>();
  }
  // The screen up on a position with white to move, the cursor on a square.
  void prepare(const std::string& board, int cursor_square, bool with_mouse = false, const char* adapter = "EGA") {
    start(adapter, with_mouse);
    set_board(board);
    generate_moves(p_->engine.position, WHITE, *list_);
    redraw_game_screen(*p_);
    draw_pieces(*p_, p_->board());
    place_cursor(cursor_square);
  }
  void place_cursor(int square) {
    p_->input.cursor_col = static_cast<int16_t>(col_of(square));
    p_->input.cursor_row = static_cast<int16_t>(row_of(square));
  }
  LegalMoves moves() const {
    LegalMoves m;
    m.capture_length = list_->counts.capture_length;
    m.captures = list_->captures.data();
    m.man_moves = list_->man_steps.data();
    m.king_moves = list_->king_moves.data();
    m.capture_count = list_->counts.capture_count;
    m.man_count = list_->counts.man_step_count;
    m.king_count = list_->counts.king_move_count;
    return m;
  }
  // Runs the loop over the script; the command it formed, or "(waiting)" when it
  // was still waiting for input when the script ran out.
  std::string run(const std::string& text) {
    script(text);
    const LegalMoves m = moves();
    return returns([&] { read_user_command(*p_, m); }) ? command() : "(waiting)";
  }

  std::unique_ptr<MoveList> list_;
};

const char* START = "bbbbb bbbbb bbbbb bbbbb ..... ..... wwwww wwwww wwwww wwwww";
// White man on 32 with black men on 27 and 28: two captures from 32; with 28 alone, one.
const char* TWO_CAPTURES = "..... ..... ..... ..... ..... .bb.. .w... ..... ..... .....";
const char* ONE_CAPTURE = "..... ..... ..... ..... ..... ..b.. .w... ..... ..... .....";

TEST_F(DraughtsInputLoop, SquaresFormMoves) {
  struct Case {
    const char* board;
    int cursor;
    const char* keys;
    const char* command;
  };
  const Case cases[] = {
      {ONE_CAPTURE, 32, "key Enter\n", "32"},          // the one capture from 32
      {TWO_CAPTURES, 32, "key Enter\n", "(waiting)"},  // NN* waits for the end square
      {TWO_CAPTURES, 32, "key Enter\nkey Home\nkey Home\nkey Enter\n", "32*21"},
      {ONE_CAPTURE, 23, "key Enter\n", "23"},                    // named by its landing square
      {START, 26, "key Enter\n", "26"},                          // only 31-26 ends there
      {START, 32, "key Enter\nkey Home\nkey Enter\n", "32-27"},  // two steps from 32
      {START, 1, "key Enter\nkey Right\nkey Enter\n", "01-02"},  // a dead square still waits
      {START, 26, "key 5\nkey x\nkey Tab\nkey Enter\n", "26"},   // other keys are ignored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    prepare(c.board, c.cursor);
    EXPECT_EQ(run(c.keys), c.command);
    stop_graphics(*p_);
  }
}

TEST_F(DraughtsInputLoop, TheHalfEnteredMoveIsShownInThePanel) {
  prepare(TWO_CAPTURES, 32);
  run("key Enter\n");
  const capture::Frame shown = screen();
  draw_text_box(539, 45, 15, 0, "32*", 5);
  EXPECT_EQ(screen().pixels, shown.pixels);
}

// The running side's clock shows its used seconds and the time of this turn; with
// the menus off (the set-up editor) neither clock is redrawn.
TEST_F(DraughtsInputLoop, TheRunningClockTicksWhileTheMenusAreOn) {
  for (const bool menus : {true, false}) {
    SCOPED_TRACE(menus ? "menus on" : "menus off");
    ClockState& c = p_->clock();
    c.white_seconds_used = c.black_seconds_used = 0;
    prepare(START, 26);  // both clocks drawn at 00:00:00
    p_->input.menus_enabled = menus;
    c.running_clock_side = BLACK;
    c.white_seconds_used = 7;
    c.black_seconds_used = 3600;
    EXPECT_EQ(run("idle\nwait 60\nidle\nwait 2\n"), "(waiting)");
    const long passed = static_cast<long>(dos::time()) - c.turn_start_time;
    ASSERT_GE(passed, 3);
    const capture::Frame shown = screen();
    char black[16];
    format_clock(static_cast<int32_t>(3600 + passed), black, sizeof black);
    draw_text_box(435, 68, 15, 0, "00:00:00", 8);
    draw_text_box(560, 68, 15, 0, menus ? black : "00:00:00", 8);
    EXPECT_EQ(first_difference(screen(), shown), -1);
    stop_graphics(*p_);
  }
}

TEST_F(DraughtsInputLoop, CursorKeysMoveAndWrap) {
  struct Case {
    int col, row;
    const char* key;
    int new_col, new_row;
  };
  // clang-format off
  const Case cases[] = {
      {4, 3, "Right", 0, 3}, {0, 3, "Left", 4, 3}, {2, 0, "Up", 2, 8},   {2, 1, "Up", 2, 9},
      {2, 8, "Down", 2, 0},  {2, 9, "Down", 2, 1}, {2, 0, "PgUp", 3, 0}, {4, 0, "PgUp", 4, 0},
      {2, 1, "PgUp", 2, 0},  {2, 2, "PgDn", 3, 3}, {2, 9, "PgDn", 2, 9}, {2, 1, "Home", 1, 0},
      {0, 3, "Home", 0, 2},  {2, 2, "Home", 2, 1}, {2, 3, "End", 1, 4},  {0, 9, "End", 0, 9},
      {1, 4, "KP9", 2, 3},
      // clang-format on
  };
  prepare(START, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    p_->input.cursor_col = static_cast<int16_t>(c.col);
    p_->input.cursor_row = static_cast<int16_t>(c.row);
    EXPECT_EQ(run(std::string("numlock off\nkey ") + c.key + "\n"), "(waiting)");
    EXPECT_EQ(p_->input.cursor_col, c.new_col);
    EXPECT_EQ(p_->input.cursor_row, c.new_row);
  }
}

TEST_F(DraughtsInputLoop, MenusGiveEveryCommand) {
  struct Case {
    const char* keys;
    const char* command;
  };
  const Case cases[] = {
      {"key a\nkey Enter\n", "h"},
      {"key a\nkey Down\nkey Enter\n", "n"},
      {"key A\nkey Down\nkey Down\nkey Enter\ntype game1\nkey Enter\n", "lgame1"},
      {"key a\nkey Down\nkey Down\nkey Down\nkey Enter\ntype save.dam\nkey Enter\n", "ssave.dam"},
      {"key a\nkey Up\nkey Up\nkey Enter\n", "p"},
      {"key F1\nkey Up\nkey Enter\n", "q"},
      {"key f\nkey Enter\nkey Down\nkey Down\nkey Enter\n", "chc"},  // players: READY at once
      {"key f\nkey Down\nkey Enter\nkey Down\nkey Down\nkey Enter\n", "m50.600"},
      {"key F\nkey Up\nkey Enter\n", "u"},
      {"key g\nkey Enter\n", "b"},
      {"key g\nkey Down\nkey Enter\n", "t1"},
      {"key G\nkey Down\nkey Down\nkey Enter\n", "t2"},
      {"key g\nkey Up\nkey Up\nkey Enter\n", "w"},
      {"key g\nkey Up\nkey Enter\n", "z"},
      {"key d\nkey Enter\n", "xe"},
      {"key D\nkey Down\nkey Enter\n", "xd"},
      {"key d\nkey Up\nkey Enter\n", "xp"},
      {"key d\nkey Left\nkey Enter\n", "b"},  // Left from menu 3 to menu 2
      {"key g\nkey F10\nkey Enter\n", "h"},   // F10 switches to menu 0
      {"key a\nkey Right\nkey Down\nkey Down\nkey Enter\n", "u"},
      {"key a\nkey Left\nkey Enter\n", "xe"},  // from menu 0 round to menu 3
      {"key a\nkey Esc\nkey Enter\n", "26"},   // Esc closes; Enter takes the square
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    prepare(START, 26);
    EXPECT_EQ(run(c.keys), c.command);
    EXPECT_EQ(p_->input.open_menu, -1);
    stop_graphics(*p_);
  }
}

TEST_F(DraughtsInputLoop, OpeningAMenuDropsTheHalfEnteredMove) {
  prepare(TWO_CAPTURES, 32);
  EXPECT_EQ(run("key Enter\nkey a\nkey Esc\nkey Enter\n"), "(waiting)");
  EXPECT_STREQ(p_->input.command_buffer.data(), "32*");
}

TEST_F(DraughtsInputLoop, TheMouseMovesTheCursorAndChoosesSquares) {
  prepare(START, 1, true);
  EXPECT_EQ(run("move " + at(col_of(33), row_of(33)) + "\nidle\nclick\n"), "(waiting)");
  EXPECT_STREQ(p_->input.command_buffer.data(), "33-");
  EXPECT_EQ(cursor_square(*p_), 33);
  // A new call starts a new move; a click right after another is taken as its own.
  EXPECT_EQ(run("idle\nclick " + at(col_of(33), row_of(33)) + "\nidle\nmove " + at(col_of(29), row_of(29)) +
                "\nidle\nclick\n"),
            "33-29");
}

TEST_F(DraughtsInputLoop, PointingOpensMenusAndTheMouseStepsThem) {
  struct Case {
    const char* events;
    const char* command;
    const char* adapter = "EGA";
  };
  const char* down_then_up = "idle\nmove 250 3\nidle\nmove 260 28\nidle\nmove 260 14\nidle\nclick\n";
  const Case cases[] = {
      {"idle\nmove 250 3\nidle\nclick\n", "b"},                      // hover opens menu 2, click takes item 0
      {"idle\nmove 250 3\nidle\nmove 260 28\nidle\nclick\n", "t1"},  // moving down steps the highlight
      {down_then_up, "b"},                                           // and moving up steps it back
      {down_then_up, "t1", "HERC"},                                  // but not on the Hercules card
      {"idle\nmove 350 3\nidle\nmove 350 300\nidle\nkey Enter\n", "(waiting)"},  // below the menu closes it
      {"idle\nmove 50 3\nidle\nmove 30 2\nclick\n", "h"},  // a click over the open menu's own title
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.adapter) + ": " + c.events);
    prepare(START, 26, true, c.adapter);
    EXPECT_EQ(run(c.events), c.command);
    if (std::string(c.command) == "(waiting)") {
      EXPECT_EQ(p_->input.open_menu, -1);
      EXPECT_EQ(command(), "50-");  // the square nearest the pointer, from which nothing moves
    }
    stop_graphics(*p_);
  }
}

TEST_F(DraughtsInputLoop, WithMenusOffLettersAreCommands) {
  struct Case {
    const char* events;
    const char* command;
  };
  const Case cases[] = {
      {"key a\n", "a"},
      {"key e\n", "e"},
      {"key W\n", "W"},
      {"key Esc\nkey F1\nkey F10\nkey 7\nkey Enter\n", "26"},  // nothing opens; digits ignored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.events);
    prepare(START, 26);
    p_->input.menus_enabled = 0;
    EXPECT_EQ(run(c.events), c.command);
    stop_graphics(*p_);
  }
  prepare(START, 26, true);
  p_->input.menus_enabled = 0;
  EXPECT_EQ(run("idle\nmove 150 4\n"), "f");  // pointing at the menu bar names its menu
}

TEST_F(DraughtsInputLoop, TheFlippedBoardCountsSquaresFromTheOtherSide) {
  prepare(START, 1);
  p_->game.board_flipped = 1;
  p_->input.cursor_col = 0;
  p_->input.cursor_row = 0;
  EXPECT_EQ(cursor_square(*p_), 50);
  p_->input.menus_enabled = 0;
  EXPECT_EQ(run("key Right\nkey Enter\n"), "49");
}

TEST_F(DraughtsInputLoop, MenuTextsFollowTheLanguage) {
  prepare(START, 26);
  p_->game.current_language = LANG_PORTUGUESE;
  refresh_menu_texts(*p_);
  EXPECT_STREQ(p_->input.menu_bar[2].items[1], "Anular 1 jogada");
  EXPECT_STREQ(p_->input.menu_bar[2].items[2], "Anular 2 jogada");
  EXPECT_STREQ(p_->input.menu_bar[2].title, "Particular");
  EXPECT_EQ(run("key g\nkey Down\nkey Enter\n"), "t1");
  EXPECT_STREQ(p_->input.menu_bar[3].items[7], "Portugues");
}

TEST_F(DraughtsInputLoop, MenusPutTheScreenBack) {
  prepare(START, 26);
  const capture::Frame before = screen();
  run("key a\nkey Down\nkey Right\nkey Down\nkey Right\nkey Right\nkey Up\nkey Esc\n");
  // The cursor is drawn again after Esc; erase it to compare.
  erase_square_cursor(*p_, p_->input.cursor_col, p_->input.cursor_row);
  EXPECT_EQ(first_difference(screen(), before), -1);
}

}  // namespace
}  // namespace draughts
