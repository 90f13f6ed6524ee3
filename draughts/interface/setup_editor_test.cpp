#include "draughts/interface/setup_editor.h"

#include <gtest/gtest.h>

#include "draughts/interface/ui_test_support.h"

namespace draughts {
namespace {

using testing::UiTest;

class DraughtsSetupEditor : public UiTest {
 protected:
  void prepare(const char* adapter = "EGA", bool with_mouse = false) {
    start(adapter, with_mouse);
    set_board("bbbbb bbbbb bbbbb bbbbb ..... ..... wwwww wwwww wwwww wwwww");
    redraw_game_screen(*p_);
    p_->input.cursor_col = 0;
    p_->input.cursor_row = 0;  // square 1
  }
  // Runs the editor over the script; true when it ended with "e".
  bool edit(const std::string& text) {
    script(text);
    return returns([&] { edit_position(*p_, p_->board(), side_); });
  }
  PieceCode at_square(int square) const {
    return p_->board()[static_cast<size_t>(square_to_cell(static_cast<int16_t>(square)))];
  }

  int16_t side_ = WHITE;
};

TEST_F(DraughtsSetupEditor, Commands) {
  prepare();
  // The first Enter empties the square: the piece being added starts as empty.
  EXPECT_TRUE(edit("key Enter\nkey e\n"));
  EXPECT_EQ(at_square(1), CELL_EMPTY);
  EXPECT_EQ(p_->input.menus_enabled, 1);
  // Each piece letter, placed on squares 1, 2, 3, 4; "s" empties 5.
  EXPECT_TRUE(
      edit("key w\nkey Enter\nkey Right\nkey b\nkey Enter\nkey Right\nkey W\nkey Enter\n"
           "key Right\nkey B\nkey Enter\nkey Right\nkey s\nkey Enter\nkey e\n"));
  EXPECT_EQ(at_square(1), WHITE_MAN);
  EXPECT_EQ(at_square(2), BLACK_MAN);
  EXPECT_EQ(at_square(3), WHITE_KING);
  EXPECT_EQ(at_square(4), BLACK_KING);
  EXPECT_EQ(at_square(5), CELL_EMPTY);
  // Digits, menu keys and unknown letters do nothing.
  const Board before = p_->board();
  EXPECT_TRUE(edit("key 7\nkey F1\nkey F10\nkey Esc\nkey a\nkey x\nkey e\n"));
  EXPECT_EQ(p_->board(), before);
  EXPECT_EQ(side_, WHITE);
}

TEST_F(DraughtsSetupEditor, SideAndClearing) {
  prepare();
  EXPECT_TRUE(edit("key m\nkey m\nkey e\n"));
  EXPECT_EQ(side_, WHITE);
  EXPECT_TRUE(edit("key m\nkey e\n"));
  EXPECT_EQ(side_, BLACK);
  EXPECT_TRUE(edit("key c\nkey e\n"));
  for (int square = 1; square <= SQUARE_COUNT; ++square) EXPECT_EQ(at_square(square), CELL_EMPTY);
  EXPECT_EQ(side_, BLACK);
  for (int c = 0; c < BOARD_CELLS; ++c) {
    if (!is_playing_cell(c)) {
      EXPECT_EQ(p_->board()[static_cast<size_t>(c)], CELL_OFF_BOARD);
    }
  }
}

TEST_F(DraughtsSetupEditor, AManOnItsPromotionRowStaysAMan) {
  prepare();
  // Square 3 on row 0 (white's promotion row); square 48 on black's.
  EXPECT_TRUE(edit("key c\nkey w\nkey Right\nkey Right\nkey Enter\nkey End\nkey Up\nkey b\nkey Enter\nkey e\n"));
  EXPECT_EQ(at_square(3), WHITE_MAN);
  EXPECT_EQ(at_square(48), BLACK_MAN);
  rebuild_piece_lists(p_->engine.position);
  EXPECT_EQ(p_->engine.position.white_men_count, 1);
  EXPECT_EQ(p_->engine.position.white_kings_count, 0);
}

// While the pointer stays on the menu bar the editor is handed its menu letter at
// every pass and draws the board again.
TEST_F(DraughtsSetupEditor, TheMouseChoosesSquaresAndTheMenuBarIsIgnored) {
  prepare("EGA", true);
  EXPECT_TRUE(edit("idle\nkey W\nidle\nclick " + at(col_of(28), row_of(28)) +
                   "\nidle\nmove 150 3\nwait 3\n"
                   "move " +
                   at(col_of(28), row_of(28)) + "\nidle\nkey e\n"));
  EXPECT_EQ(at_square(28), WHITE_KING);
}

TEST_F(DraughtsSetupEditor, PanelLayout) {
  struct Case {
    const char* adapter;
    int maxx, bottom, side_top;
  };
  const Case cases[] = {{"MCGA", 639, 423, 162}, {"CGA", 639, 199, 50}, {"EGA", 639, 319, 110}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.adapter);
    prepare(c.adapter);
    EXPECT_FALSE(edit(""));  // the editor waits with its panel up
    const int top = p_->gfx.highest_colour;
    // The key-help frame and the side-to-move frame stand where the layout puts them.
    EXPECT_EQ(bgi::getpixel(c.maxx - 209, c.bottom - 112), static_cast<unsigned>(top));
    EXPECT_EQ(bgi::getpixel(c.maxx - 100, c.bottom - 28), static_cast<unsigned>(top));
    EXPECT_EQ(bgi::getpixel(c.maxx - 209, c.side_top), static_cast<unsigned>(top));
    EXPECT_EQ(bgi::getpixel(c.maxx - 100, c.bottom + 1), 0u);
    capture::capture_png(::testing::TempDir() + "draughts_setup_" + c.adapter + ".png", false);
    stop_graphics(*p_);
  }
}

}  // namespace
}  // namespace draughts
