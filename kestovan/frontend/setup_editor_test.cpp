// The set-up editor: white and black stones, removal, a capture refused, clearing,
// Tab and Enter, and who moves first; with the mouse and with the keyboard pointer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "kestovan/frontend/test_support.h"
#include "platform/headless.h"
#include "platform/mouse.h"
#include "platform/runtime.h"

namespace kestovan::testing {
namespace {

class SetupEditorTest : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    use_packaged_data_files();
    start_program({"/VGA"});
  }
  std::string click(int x, int y, const char* button = "left") {
    std::int16_t px = 0, py = 0;
    point_pixel(x, y, &px, &py);
    return "click " + std::to_string(px) + " " + std::to_string(py) + " " + button + "\nidle\n";
  }
  void edit(const std::string& input) {
    script("idle\n" + input);
    program->carry_out_command(CMD_SET_UP);
  }
  std::uint8_t at(int x, int y) { return program->board().board[point(x, y)]; }
};

TEST_F(SetupEditorTest, StonesCaptureRefusedAndWhoMovesFirst) {
  program->play_move(1, point(9, 9));                               // a stone from before stays and can be edited
  program->board().ko_point = point(2, 2);                          // a stale ko point
  edit(click(1, 2, "right") + click(2, 1, "right") + click(2, 2) +  // white on the stale ko point
       click(1, 1) +                                                // would capture nothing: suicide
       click(5, 5) + click(5, 5, "right") +                         // put, then removed by a click
       "key Enter\nidle\nkey Enter\nidle\nkey Tab\nkey Enter\n");   // finish; white first
  EXPECT_TRUE(shown(TEXT_SUICIDE));
  EXPECT_EQ(at(1, 2), go::BLACK);
  EXPECT_EQ(at(2, 1), go::BLACK);
  EXPECT_EQ(at(2, 2), go::WHITE);
  EXPECT_EQ(at(1, 1), go::EMPTY);
  EXPECT_EQ(at(5, 5), go::EMPTY);
  EXPECT_EQ(at(9, 9), go::BLACK);
  EXPECT_EQ(program->game().first_game_move, 5);
  EXPECT_EQ(program->board().last_move(), 4);
  EXPECT_EQ(program->game().handicap, 1);
  EXPECT_EQ(program->colour_to_move(), go::WHITE);
  EXPECT_EQ(program->shared_screen().kind_to_move, KIND_COMPUTER);  // the computer plays white
  EXPECT_EQ(program->shared_screen().abort_flag, 1);
  EXPECT_EQ(program->engine.undo_stack.black_captured + program->engine.undo_stack.white_captured, 0);
  // A white stone that would capture is refused with TEXT_WOULD_CAPTURE: with white on A7 the
  // black stone on A8 has A9 as its last liberty.
  program->messages.clear();
  edit(click(1, 3) + click(1, 1) + "key Enter\nidle\nkey Enter\nidle\nkey Enter\n");
  EXPECT_TRUE(shown(TEXT_WOULD_CAPTURE));
  EXPECT_EQ(at(1, 1), go::EMPTY);
  EXPECT_EQ(at(1, 2), go::BLACK);
  EXPECT_EQ(program->game().handicap, 0);
}

TEST_F(SetupEditorTest, TabEnterClearsAndAnEmptySetUp) {
  program->play_move(1, point(3, 3));
  // Tab, Enter: clear; the focus stays on Clear for the next Enter; Tab, Enter: done.
  edit("key Tab\nkey Enter\nidle\n" + click(4, 4) + "key Enter\nidle\nkey Tab\nkey Enter\nidle\nkey Enter\n");
  EXPECT_EQ(at(3, 3), go::EMPTY);
  EXPECT_EQ(at(4, 4), go::EMPTY);
  EXPECT_EQ(program->board().board_size, 9);
  EXPECT_EQ(program->game().first_game_move, 1);
  EXPECT_EQ(program->board().current_move, 1);
}

TEST_F(SetupEditorTest, TheOldMoveListGoes) {
  // Four moves, then a set-up of the same four stones: the move number is the same,
  // but the list of the game before must not stay on the screen.
  for (int i = 0; i < 4; ++i) program->play_move(program->colour_to_move(), point(2 + 2 * i, 3));
  ASSERT_EQ(program->board().current_move, 5);
  edit("key Enter\nidle\nkey Enter\n");
  ASSERT_EQ(program->board().current_move, 5);
  ASSERT_EQ(program->game().first_game_move, 5);
  const GameScreenState& s = program->screen;
  const std::vector<std::uint8_t> pixels = screen_pixels();
  const int width = program->display.max_x + 1;
  auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y * width + x)]; };
  int marked = 0;
  for (int y = s.move_list_top; y < s.panel_info_top; ++y) {
    for (int x = s.panel_left + 2; x <= program->display.max_x - 4; ++x)
      marked += at(x, y) != at(s.panel_left + 2, s.move_list_top);
  }
  EXPECT_EQ(marked, 0);
}

TEST_F(SetupEditorTest, StonesUnderThePanelShowAfterIt) {
  // The panel covers the board's lower right corner; a stone put there, and one
  // taken away there, show as they are once the panel is gone.
  program->play_move(1, point(9, 8));
  edit(click(8, 8) + click(1, 1) + click(9, 8) + "key Enter\nidle\nkey Enter\n");
  ASSERT_EQ(at(8, 8), go::WHITE);
  ASSERT_EQ(at(9, 8), go::EMPTY);
  const std::vector<std::uint8_t> pixels = screen_pixels();
  const int width = program->display.max_x + 1;
  // A pixel inside the stone, off the grid lines.
  auto centre = [&](int x, int y) {
    std::int16_t px = 0, py = 0;
    point_pixel(x, y, &px, &py);
    px = static_cast<std::int16_t>(px + program->screen.stone_rx / 2);
    py = static_cast<std::int16_t>(py + program->screen.stone_ry / 2);
    return pixels[static_cast<std::size_t>(py * width + px)];
  };
  EXPECT_EQ(centre(8, 8), centre(1, 1)) << "a white stone";
  EXPECT_EQ(centre(9, 8), centre(5, 8)) << "an empty point";
}

TEST_F(SetupEditorTest, ClearingByEnterLeavesTheButtonPlain) {
  program->play_move(1, point(3, 3));
  // Where the panel's second button stands.
  std::size_t longest = 0;
  for (int n = TEXT_SETUP_HELP_FIRST; n <= TEXT_SETUP_HELP_LAST; ++n)
    longest = std::max(longest, std::strlen(program->get_text(static_cast<std::int16_t>(n))));
  const int right = program->display.max_x - 3, left = right - static_cast<int>(longest + 4) * 8;
  const int cx = (left + right) / 2 + 1;
  const int b2 = program->display.max_y - program->screen.cell_h / 2 - 4 * 8 + 2 * 8;
  const int half = static_cast<int>(std::strlen(program->get_text(TEXT_CLEAR)) + 3) * 4;
  // Tab, Enter: the board is cleared; the script then ends inside the editor, with
  // the panel still on the screen.
  script("idle\nkey Tab\nidle\nkey Enter\nidle\n");
  try {
    program->carry_out_command(CMD_SET_UP);
    ADD_FAILURE() << "the editor ended without Enter on its first button";
  } catch (const platform::ProcessExit& e) {
    EXPECT_EQ(e.code, headless::kExitScriptExhausted);
    headless::reset();
  }
  EXPECT_EQ(at(3, 3), go::EMPTY);
  // Inside the button, left of its label: paper when pressed, black when plain.
  const std::vector<std::uint8_t> pixels = screen_pixels();
  const int width = program->display.max_x + 1;
  EXPECT_NE(pixels[static_cast<std::size_t>((b2 + 10) * width + cx)], 0) << "the button's frame";
  EXPECT_EQ(pixels[static_cast<std::size_t>((b2 + 3) * width + cx - half + 9)], 0);
}

TEST_F(SetupEditorTest, KeyboardPointerTypedKeysDoNotHang) {
  setenv("MORVA_MOUSE", "0", 1);
  mouse::reset_state();
  program = std::make_unique<TestProgram>();
  start_program({"/VGA"});
  unsetenv("MORVA_MOUSE");
  ASSERT_EQ(program->pointer.has_mouse_driver, 0);
  std::int16_t px = 0, py = 0;
  point_pixel(5, 5, &px, &py);
  program->set_pointer_position(px, py);
  // A letter, then Tab and Enter (clear), an arrow and Ins (a white stone), Enter.
  edit(
      "type a\nidle\nkey Tab\nidle\nkey Enter\nidle\nkey Right\nidle\nkey Ins\nidle\nkey Tab\nidle\n"
      "key Enter\nidle\nkey Enter\n");
  EXPECT_EQ(
      program->board().board[program->find_point_at_pixel(static_cast<std::int16_t>(px + program->screen.cell_w), py)],
      go::WHITE);
  EXPECT_EQ(program->game().first_game_move, 2);
  // The About box the same way: a letter, an arrow, then Enter closes it.
  const std::vector<std::uint8_t> before = screen_pixels();
  script("idle\ntype b\nidle\nkey Left\nidle\nkey Enter\n");
  program->carry_out_command(CMD_ABOUT);
  EXPECT_EQ(pixels_changed(before), 0);
  EXPECT_EQ(program->key_pushback.pushed_key_count, 0);
}

}  // namespace
}  // namespace kestovan::testing
