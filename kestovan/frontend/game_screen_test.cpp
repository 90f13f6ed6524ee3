// The game screen's layout on every display, clicks on the board, point names and
// the move list.
#include <gtest/gtest.h>

#include "kestovan/engine/test_support.h"
#include "kestovan/frontend/test_support.h"
#include "platform/graphics.h"
#include "platform/headless.h"

namespace kestovan::testing {
namespace {

// Gives each test the data files its program reads at the start, and a helper that changes the
// board size. The tests then compare the stored geometry, the pixels and the game state after
// drawing or clicking.
class GameScreenTest : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    write_data_files();
  }
  // The size and the coordinates setting must be in place before the reset and the drawing, since
  // the layout is computed from them. The program must have been started, as the display's
  // dimensions are needed too.
  void new_board(int size, bool coordinates) {
    program->board().board_size = static_cast<std::int16_t>(size);
    program->screen.show_coordinates = coordinates ? 1 : 0;
    program->reset_board_for_size(1);
    program->draw_game_screen();
  }
};

// Checks that the drawing and the click mapping agree, by turning each crossing into a pixel and
// back into its point.
TEST_F(GameScreenTest, EveryCrossingMapsBackToItsPointOnEveryDisplay) {
  for (const char* display : {"/CGA", "/HERC", "/EGA", "/VGA"}) {
    SCOPED_TRACE(display);
    // A new program for each display, so that no layout or setting carries over from the one
    // before.
    program = std::make_unique<TestProgram>();
    start_program({display});
    for (int size : {9, 13, 19}) {
      for (bool coordinates : {false, true}) {
        // Board size and coordinates in one number: 191 is 19 lines with coordinates, 190 without.
        SCOPED_TRACE(size * 10 + coordinates);
        new_board(size, coordinates);
        const GameScreenState& s = program->screen;
        // Fatal checks, because the loops below mean nothing with cells of no size.
        ASSERT_GT(s.cell_w, 0);
        ASSERT_GT(s.cell_h, 0);
        // The board and the panel lie on the screen, the panel right of the board.
        EXPECT_GE(s.board_top, 0);
        EXPECT_LE(s.board_bottom, program->display.max_y);
        EXPECT_LT(s.board_right, s.panel_left);
        EXPECT_LT(s.panel_left, program->display.max_x);
        for (int y = 1; y <= size; ++y) {
          for (int x = 1; x <= size; ++x) {
            std::int16_t px = 0, py = 0;
            point_pixel(x, y, &px, &py);
            ASSERT_EQ(program->find_point_at_pixel(px, py), point(x, y)) << x << "," << y;
            // Any pixel nearer this crossing than the next maps to it too.
            ASSERT_EQ(program->find_point_at_pixel(static_cast<std::int16_t>(px + (s.cell_w - 1) / 2),
                                                   static_cast<std::int16_t>(py + (s.cell_h - 1) / 2)),
                      point(x, y));
          }
        }
        std::int16_t px = 0, py = 0;
        point_pixel(1, 1, &px, &py);
        EXPECT_EQ(program->find_point_at_pixel(static_cast<std::int16_t>(px - s.cell_w / 2), py), point(1, 1));
        // Two cells and not one: rounding toward zero leaves pixels up to nearly one and a half
        // cells left of the first line in column 1.
        EXPECT_EQ(program->find_point_at_pixel(static_cast<std::int16_t>(px - 2 * s.cell_w), py), -1);
        point_pixel(size, size, &px, &py);
        // Past the last line one cell is enough, as it gives column size + 1.
        EXPECT_EQ(program->find_point_at_pixel(static_cast<std::int16_t>(px + s.cell_w), py), -1);
        EXPECT_EQ(program->find_point_at_pixel(px, static_cast<std::int16_t>(py + s.cell_h)), -1);
      }
    }
    new_board(19, true);
    // The + 1 skips the slash, which gives names such as screen_CGA.
    capture(std::string("screen_") + (display + 1));
  }
}

// Guards the vertical budget of the panel, which is tightest on the 200-line display, over the
// board sizes and both coordinate settings.
TEST_F(GameScreenTest, MoveListHasFourRowsBetweenClocksAndInformationOnEveryDisplay) {
  for (const char* display : {"/CGA", "/HERC", "/EGA", "/VGA"}) {
    program = std::make_unique<TestProgram>();
    start_program({display});
    for (int size : {9, 13, 19}) {
      for (bool coordinates : {false, true}) {
        SCOPED_TRACE(std::string(display) + " " + std::to_string(size) + (coordinates ? " with" : " without") +
                     " coordinates");
        new_board(size, coordinates);
        const GameScreenState& s = program->screen;
        // Two moves to a row, so eight entries are four rows.
        EXPECT_GE(s.move_list_capacity, 8);
        // The list starts below the clocks and ends above the information rule, with its
        // last row, which holds the black move after a full list, below the full rows.
        EXPECT_GT(s.move_list_top, s.clocks_row_y);
        // With a capacity of 8 the list may need 4 + 1 rows, 40 pixels, before it reaches the
        // rule.
        EXPECT_LE(s.move_list_top + (s.move_list_capacity / 2 + 1) * 8, s.panel_info_top)
            << "list from " << s.move_list_top << ", " << int(s.move_list_capacity) << " entries, rule at "
            << s.panel_info_top;
      }
    }
  }
}

// The arguments also vary in prefix and letter case, so the test covers how they are read along
// with the colours they select.
TEST_F(GameScreenTest, MonochromeAndColourSets) {
  struct Case {
    const char* arg;
    int board, background, grid, two_page;
  };
  for (const Case& c :
       {Case{"/CGA", 0, 0, 1, 0}, Case{"/herc", 0, 0, 1, 0}, Case{"-vga", 6, 1, 0, 1}, Case{"/Ega", 6, 1, 0, 1}}) {
    program = std::make_unique<TestProgram>();
    start_program({c.arg});
    EXPECT_EQ(program->display.board_colour, c.board) << c.arg;
    EXPECT_EQ(program->display.background_colour, c.background) << c.arg;
    EXPECT_EQ(program->display.grid_colour, c.grid) << c.arg;
    EXPECT_EQ(program->display.two_page_display, c.two_page) << c.arg;
  }
}

TEST_F(GameScreenTest, PointNamesSkipTheLetterI) {
  start_program({"/VGA"});
  new_board(19, true);
  EXPECT_STREQ(program->format_point_name(point(1, 19)), "A1");
  EXPECT_STREQ(program->format_point_name(point(8, 1)), "H19");
  EXPECT_STREQ(program->format_point_name(point(9, 1)), "J19");
  EXPECT_STREQ(program->format_point_name(point(19, 10)), "T10");
  EXPECT_STREQ(program->format_point_name(0), "PASS");
}

// Runs three programs with subtitles of different length. The text file has to be written before
// start_program for each of them.
TEST_F(GameScreenTest, LongSubtitleShrinksTheBoardButNeverToNothing) {
  std::vector<std::string> texts = fixture_texts("EN");
  // Far too long for any panel, so the layout ends at its smallest board: at height 40, (40 - 4) /
  // 19 still leaves a cell one pixel high.
  texts[4] = std::string(200, 'W');
  write_file("KESTOVAN.STR", build_strings_file({texts, texts, texts}));
  start_program({"/VGA"});
  new_board(19, true);
  EXPECT_GT(program->screen.cell_w, 0);
  EXPECT_GT(program->screen.cell_h, 0);
  texts[4] = "Go";
  program = std::make_unique<TestProgram>();
  write_file("KESTOVAN.STR", build_strings_file({texts, texts, texts}));
  start_program({"/VGA"});
  new_board(19, true);
  // The cell height with a subtitle that costs the board nothing, kept for comparison with the
  // longer one.
  std::int16_t short_cell = program->screen.cell_h;
  texts[4] = std::string(40, 'W');
  program = std::make_unique<TestProgram>();
  write_file("KESTOVAN.STR", build_strings_file({texts, texts, texts}));
  start_program({"/VGA"});
  new_board(19, true);
  // Forty letters need a wider panel, which the board has to give up.
  EXPECT_LT(program->screen.cell_h, short_cell);
}

// Follows one game through a legal click, an occupied point, a click beside the board and a click
// while no person is to move.
TEST_F(GameScreenTest, ClicksOnTheBoard) {
  start_program({"/VGA"});
  std::int16_t px = 0, py = 0;
  point_pixel(3, 3, &px, &py);
  click_at(px, py);
  EXPECT_EQ(program->board().board[point(3, 3)], go::BLACK);
  // Counting starts at 1, so two moves bring it to 3.
  EXPECT_EQ(program->board().current_move, 3);  // the stand-in answered
  std::string before = go::testing::board_diagram(program->engine);
  int bells = this->bells();
  // Occupied: the message, nothing else.
  answer_boxes(1);
  click_at(px, py);
  // The local variable hides the method of the same name, hence this->.
  EXPECT_EQ(this->bells(), bells + 1);
  ASSERT_EQ(program->messages.size(), 1u);
  EXPECT_EQ(program->messages[0], program->get_text(TEXT_POINT_OCCUPIED));
  EXPECT_EQ(go::testing::board_diagram(program->engine), before);
  EXPECT_EQ(program->board().current_move, 3);
  // Off the board: nothing at all.
  click_at(static_cast<std::int16_t>(program->display.max_x - 5),
           static_cast<std::int16_t>(program->display.max_y / 2));
  EXPECT_EQ(this->bells(), bells + 1);
  EXPECT_EQ(program->board().current_move, 3);
  // Nobody's click while no person plays.
  program->game().human_colour = -1;
  // An empty point, so that the click would be a legal move if somebody were allowed to make it.
  point_pixel(5, 5, &px, &py);
  click_at(px, py);
  EXPECT_EQ(program->board().current_move, 3);
}

// Each case clicks a point that is refused for a different reason, and compares the board and the
// move number before and after.
TEST_F(GameScreenTest, IllegalClicksShowTheirMessageAndChangeNothing) {
  start_program({"/VGA"});
  set_position({
      ".XO..XXX.",
      "XO.O.X.X.",
      ".XO..XXX.",
      ".........",
      ".........",
      ".........",
      ".........",
      ".........",
      ".........",
  });
  program->board().two_humans = 1;
  program->game().human_colour = 2;  // white to play at the suicide point and the ko
  // The ko is set by hand, because the position was placed and no capture led to it.
  program->board().ko_point = point(3, 2);
  struct Case {
    Point p;
    TextId text;
  };
  for (const Case& c :
       {Case{point(3, 2), TEXT_KO}, Case{point(7, 2), TEXT_SUICIDE}, Case{point(2, 1), TEXT_POINT_OCCUPIED}}) {
    Point p = c.p;
    std::string before = go::testing::board_diagram(program->engine);
    std::int16_t current = program->board().current_move;
    int bells = this->bells();
    answer_boxes(1);
    std::int16_t px = 0, py = 0;
    // Splits the point into column and row, the reverse of row * stride + column.
    point_pixel(p % program->board().stride, p / program->board().stride, &px, &py);
    click_at(px, py);
    EXPECT_EQ(this->bells(), bells + 1) << p;
    ASSERT_FALSE(program->messages.empty());
    // Messages pile up over the loop, so the latest one belongs to this case.
    EXPECT_EQ(program->messages.back(), program->get_text(c.text)) << p;
    EXPECT_EQ(go::testing::board_diagram(program->engine), before) << p;
    EXPECT_EQ(program->board().current_move, current) << p;
  }
}

// Follows one point through stone, mark, stone, empty and stone to show how long the overlay
// lasts.
TEST_F(GameScreenTest, ThinkingMarksHideStonesUntilThePointIsDrawnEmpty) {
  start_program({"/VGA"});
  Point p = point(4, 4);
  std::int16_t px = 0, py = 0;
  point_pixel(4, 4, &px, &py);
  // Samples halfway out towards the lower right, inside a stone but away from the grid lines
  // through the crossing.
  auto inside = [&] { return bgi::getpixel(px + program->screen.stone_rx / 2, py + program->screen.stone_ry / 2); };
  program->board().board[p] = go::BLACK;
  program->draw_board_point(p);
  EXPECT_EQ(inside(), 0u);  // a black stone
  program->board().board[p] = go::MARK_BEST;
  program->draw_board_point(p);
  program->board().board[p] = go::BLACK;
  // The overlay counts from zero, so point 4,4 is entry [3][3].
  EXPECT_EQ(program->shared_screen().stone_overlay[3][3], OVERLAY_MARKED);
  program->draw_board_point(p);
  EXPECT_EQ(inside(), program->display.board_colour);  // drawn as an empty point
  program->board().board[p] = go::EMPTY;
  program->draw_board_point(p);
  // Drawing the point empty is what clears the overlay; putting a stone back on the board did not.
  EXPECT_EQ(program->shared_screen().stone_overlay[3][3], 0);
  program->board().board[p] = go::WHITE;
  program->draw_board_point(p);
  EXPECT_EQ(inside(), 15u);  // a white stone again
  // displayed_board follows the board's code, whatever the overlay showed in between.
  EXPECT_EQ(program->game().displayed_board[p], go::WHITE);
}

// The white stone on 2,2 has one liberty left, at 3,2, which Black takes.
TEST_F(GameScreenTest, CapturesUpdateThePrisoners) {
  start_program({"/VGA"});
  set_position({
      ".X.......",
      "XO.......",
      ".X.......",
      ".........",
      ".........",
      ".........",
      ".........",
      ".........",
      ".........",
  });
  program->board().two_humans = 1;
  program->game().human_colour = 1;
  program->play_human_move(point(3, 2));
  EXPECT_EQ(program->engine.undo_stack.white_captured, 1);
  // The panel was not redrawn by hand: the changed count has to reach it through the move itself.
  EXPECT_EQ(program->screen.shown_black_prisoners, 1);
  EXPECT_EQ(program->game().displayed_board[point(2, 2)], go::EMPTY);
}

// White opens a handicap game, so the picture should show White's move alone on the first row and
// Black's reply on the second.
TEST_F(GameScreenTest, HandicapGameListsWhitesFirstMoveOnTheFirstRow) {
  start_program({"/VGA"});
  program->game().handicap = 2;
  program->reset_board_for_size(1);
  program->draw_game_screen();
  // The stones are placed after the screen has been laid out, since drawing them needs its
  // geometry.
  program->place_handicap_stones();
  program->board().two_humans = 1;
  program->game().human_colour = 2;
  program->shared_screen().kind_to_move = KIND_HUMAN;
  program->play_human_move(point(5, 5));
  program->play_human_move(point(4, 4));
  // Equal counts mean that the list was redrawn after the last move.
  EXPECT_EQ(program->shared_screen().move_list_shown_count, program->board().current_move);
  capture("handicap_move_list");
}

}  // namespace
}  // namespace kestovan::testing
