/*
 * Draws parts of the game screen on a headless adapter and checks them by reading pixels back, one
 * point at a time or as whole frames. Apart from the clock text test, each test calls start()
 * before it draws and then works on the shared program p_. Some tests draw a text a second time
 * and compare frames: equal pixels mean it already stood there. Tests that change adapter call
 * stop_graphics before the next start.
 */
#include "draughts/interface/screen.h"

#include <gtest/gtest.h>

#include "draughts/interface/ui_test_support.h"

namespace draughts {
namespace {

using testing::UiTest;
using DraughtsScreen = UiTest;

TEST_F(DraughtsScreen, ClockTexts) {
  struct Case {
    int32_t seconds;
    const char* text;
  };
  // 360000 seconds are 100 hours: two digits are a minimum width, so the hours grow to three
  // digits instead of wrapping.
  const Case cases[] = {
      {0, "00:00:00"}, {59, "00:00:59"}, {3599, "00:59:59"}, {3600, "01:00:00"}, {360000, "100:00:00"}};
  for (const Case& c : cases) {
    char text[24];
    format_clock(c.seconds, text, sizeof text);
    EXPECT_STREQ(text, c.text);
  }
}

// Odd rows start at x 20, the left edge, and even rows one square of 35 further right. Row 2
// starts at y 13 + 2 * 29 = 71. Flipping swaps squares 1 and 50.
TEST_F(DraughtsScreen, DisplayPositionsAndTheFlippedBoard) {
  start("EGA");
  EXPECT_EQ(square_at_display(*p_, 0, 0), 1);
  EXPECT_EQ(square_at_display(*p_, 4, 9), 50);
  EXPECT_EQ(square_screen_x(*p_, 0, 0), 20 + 35);  // the top-left square is light
  EXPECT_EQ(square_screen_x(*p_, 0, 1), 20);
  EXPECT_EQ(square_screen_y(*p_, 2), 13 + 2 * 29);
  p_->game.board_flipped = 1;
  EXPECT_EQ(square_at_display(*p_, 0, 0), 50);
  EXPECT_EQ(square_at_display(*p_, 4, 9), 1);
}

TEST_F(DraughtsScreen, RedrawBeforeTheFirstTurnDrawsBothClocks) {
  start("EGA");
  // With 0 here the redraw must still draw both clocks, though draw_clock draws one per call, and
  // must leave white's selected.
  p_->clock().running_clock_side = 0;
  p_->clock().white_seconds_used = 3600;
  p_->clock().black_seconds_used = 59;
  redraw_game_screen(*p_);
  EXPECT_EQ(p_->clock().running_clock_side, 1);
  // Each clock drawn where its text goes: compare with the text drawn there again.
  const capture::Frame drawn = screen();
  draw_text_box(435, 68, 15, 0, "01:00:00", 8);
  draw_text_box(560, 68, 15, 0, "00:00:59", 8);
  EXPECT_EQ(screen().pixels, drawn.pixels);
}

TEST_F(DraughtsScreen, SquaresBySixteenAndTwoColours) {
  start("EGA");
  redraw_game_screen(*p_);
  // Light squares solid yellow, dark ones solid brown.
  EXPECT_EQ(bgi::getpixel(30, 20), static_cast<unsigned>(bgi::YELLOW));
  EXPECT_EQ(bgi::getpixel(20 + 35 + 10, 20), static_cast<unsigned>(bgi::BROWN));
  stop_graphics(*p_);
  start("CGA");
  redraw_game_screen(*p_);
  // Both counts start one pixel inside the square and cover 34 columns by 15 rows, 510 pixels. The
  // dots of the dark square must light at least one pixel but fewer than 510 / 4 = 127.
  int lit_dark = 0, lit_light = 0;
  for (int y = 14; y < 13 + 16; ++y)
    for (int x = 21; x < 20 + 35; ++x) lit_light += bgi::getpixel(x, y) != 0;
  for (int y = 14; y < 13 + 16; ++y)
    for (int x = 56; x < 55 + 35; ++x) lit_dark += bgi::getpixel(x, y) != 0;
  EXPECT_EQ(lit_light, 34 * 15);  // solid
  EXPECT_GT(lit_dark, 0);         // dotted
  EXPECT_LT(lit_dark, 34 * 15 / 4);
}

TEST_F(DraughtsScreen, PiecesFollowTheBoardAndTheFlip) {
  start("EGA");
  redraw_game_screen(*p_);
  set_board("w.... ..... ..... ..... ..... ..... ..... ..... ..... ....B");
  draw_pieces(*p_, p_->board());
  auto centre = [&](int col, int row) {
    return bgi::getpixel(square_screen_x(*p_, col, row) + 17, square_screen_y(*p_, row) + 14);
  };
  EXPECT_EQ(centre(0, 0), 15u);  // white man on square 1
  EXPECT_EQ(centre(4, 9), 15u);  // the black king's cross
  EXPECT_EQ(centre(1, 0), static_cast<unsigned>(bgi::BROWN));
  p_->game.board_flipped = 1;
  draw_pieces(*p_, p_->board());
  EXPECT_EQ(centre(0, 0), 15u);
  // Both pieces show 15 at their centre, so only a point away from it tells the black king from
  // the white man.
  EXPECT_EQ(bgi::getpixel(square_screen_x(*p_, 0, 0) + 22, square_screen_y(*p_, 0) + 10), 0u);  // black disc
  EXPECT_EQ(bgi::getpixel(square_screen_x(*p_, 4, 9) + 22, square_screen_y(*p_, 9) + 10), 15u);
}

TEST_F(DraughtsScreen, CursorIsErasedExactly) {
  for (const char* adapter : {"EGA", "CGA", "HERC"}) {
    SCOPED_TRACE(adapter);
    start(adapter);
    redraw_game_screen(*p_);
    set_board("bbbbb bbbbb bbbbb bbbbb ..... ..... wwwww wwwww wwwww wwwww");
    draw_pieces(*p_, p_->board());
    // Taken once per adapter, so anything one erase leaves behind also fails the positions after
    // it.
    const capture::Frame before = screen();
    for (int row : {0, 5, 9}) {
      for (int col : {0, 4}) {
        draw_square_cursor(*p_, col, row);
        EXPECT_NE(screen().pixels, before.pixels);
        // The cursor reaches one pixel left of its square, so erasing must restore more than the
        // square itself.
        EXPECT_EQ(bgi::getpixel(square_screen_x(*p_, col, row) - 1, square_screen_y(*p_, row) + 3), 0u);
        erase_square_cursor(*p_, col, row);
        EXPECT_EQ(screen().pixels, before.pixels);
      }
    }
    stop_graphics(*p_);
  }
}

TEST_F(DraughtsScreen, MouseDistanceWeighsRowsFourTimes) {
  start("EGA");
  // The distance is zero at 18 right and 9 down from the square's corner. Moving 3 across and 2
  // down gives 3 * 3 + 4 * 2 * 2 = 25.
  p_->input.last_mouse_x = static_cast<int16_t>(square_screen_x(*p_, 2, 4) + 18);
  p_->input.last_mouse_y = static_cast<int16_t>(square_screen_y(*p_, 4) + 9);
  EXPECT_EQ(measure_mouse_distance(*p_, 2, 4), 0);
  p_->input.last_mouse_x = static_cast<int16_t>(p_->input.last_mouse_x + 3);
  p_->input.last_mouse_y = static_cast<int16_t>(p_->input.last_mouse_y + 2);
  EXPECT_EQ(measure_mouse_distance(*p_, 2, 4), 9 + 16);
}

// The screen of every language and display mode, written out for looking at.
TEST_F(DraughtsScreen, CapturesPerLanguageAndMode) {
  const std::string dir = ::testing::TempDir();
  for (const char* adapter : {"EGA", "CGA", "HERC", "EGA64", "MCGA", "ATT400", "EGAMONO", "PC3270"}) {
    start(adapter);
    p_->board() = board_from("bbbbb bbbbb bbbbb bbbbb ..... ..... wwwww wwwww wwwww wwwww");
    // Set without rebuilding the piece lists, which is enough here because draw_pieces is given
    // the board.
    p_->board()[static_cast<size_t>(square_to_cell(22))] = WHITE_KING;
    p_->board()[static_cast<size_t>(square_to_cell(29))] = BLACK_KING;
    redraw_game_screen(*p_);
    draw_pieces(*p_, p_->board());
    ASSERT_TRUE(capture::capture_png(dir + "draughts_mode_" + adapter + ".png", false));
    stop_graphics(*p_);
  }
  start("EGA");
  for (int16_t l = 0; l < LANGUAGE_COUNT; ++l) {
    p_->game.current_language = l;
    redraw_game_screen(*p_);
    // Each title and label is drawn from the table: redrawing it alone changes nothing.
    const capture::Frame drawn = screen();
    for (int m = 0; m < 4; ++m) {
      // Listed in screen order, since the Specials entry, 49, does not follow 14 to 16 in the
      // table.
      static const int titles[] = {TEXT_TITLE_PROJECT, TEXT_TITLE_GAME, TEXT_TITLE_SPECIALS, TEXT_TITLE_LANGUAGE};
      draw_text_box(m * 100 + 10, 0, 15, 0, p_->text(titles[m]), 12);
    }
    for (int i = 0; i < 5; ++i) draw_text_box(435, 5 + 10 * i, 15, 0, p_->text(TEXT_PANEL_FIRST + i), 12);
    EXPECT_EQ(screen().pixels, drawn.pixels) << l;
    ASSERT_TRUE(capture::capture_png(dir + "draughts_language_" + std::to_string(l) + ".png", false));
  }
}

}  // namespace
}  // namespace draughts
