// The keyboard-driven pointer: steps, limits, click keys, the menu key and the
// keys it keeps or throws away.
#include <gtest/gtest.h>

#include <cstdlib>

#include "kestovan/frontend/test_support.h"
#include "platform/headless.h"
#include "platform/mouse.h"

namespace kestovan::testing {
namespace {

// Feeds named keys to the headless platform and checks where the pointer goes, which button it
// reports and which keys survive. SetUp leaves the program without a mouse driver, with steps of 8
// inside limits of 600 by 300. keys() loads a script and polls forty times; read() then gives the
// position and the buttons.
class PointerTest : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    // Has to come before start_program; the assertion after it checks that no driver is in use.
    setenv("MORVA_MOUSE", "0", 1);
    mouse::reset_state();
    write_data_files();
    start_program({"/VGA"});
    ASSERT_EQ(program->pointer.has_mouse_driver, 0);
    program->set_pointer_limits(0, 0, 600, 300);
    program->pointer.x_step = 8;
    program->pointer.y_step = 8;
  }
  void TearDown() override {
    unsetenv("MORVA_MOUSE");
    FrontendTest::TearDown();
  }
  // Delivers the named keys and lets the pointer read them.
  void keys(const std::string& names) {
    std::string error;
    ASSERT_TRUE(headless::load_script_text("key " + names + "\n", &error)) << error;
    for (int i = 0; i < 40; ++i) program->poll_pointer_keys();
  }
  std::uint16_t read(std::int16_t* x, std::int16_t* y) { return program->get_pointer_state(x, y); }
};

// A step that would cross a limit is dropped whole on that axis, and the other axis still moves:
// Home from (100, 4) takes x to 92, but y would be -4 and stays 4.
TEST_F(PointerTest, StepsAreWholeOrNone) {
  struct Case {
    std::int16_t x, y;
    const char* key;
    std::int16_t want_x, want_y;
  };
  // clang-format off
  const Case cases[] = {
      {100, 100, "Right", 108, 100}, {593, 100, "Right", 593, 100},  // 600 - 8 + 1: no room
      {592, 100, "Right", 600, 100}, {100, 4, "Up", 100, 4},         {100, 4, "Home", 92, 4},
      {100, 100, "PgDn", 108, 108},  {4, 100, "End", 4, 108},        {100, 100, "PgUp", 108, 92},
      // clang-format on
  };
  for (const Case& c : cases) {
    program->set_pointer_position(c.x, c.y);
    keys(c.key);
    std::int16_t x = 0, y = 0;
    read(&x, &y);
    EXPECT_EQ(x, c.want_x) << c.key << " from " << c.x << "," << c.y;
    EXPECT_EQ(y, c.want_y) << c.key << " from " << c.x << "," << c.y;
  }
}

TEST_F(PointerTest, InsAndDelClickUntilTheNextPoll) {
  std::int16_t x = 0, y = 0;
  std::string error;
  ASSERT_TRUE(headless::load_script_text("key Ins\n", &error));
  std::uint16_t buttons = 0;
  // Stops at the first non-zero read, because the next one already gives 0.
  for (int i = 0; i < 40 && buttons == 0; ++i) buttons = read(&x, &y);
  EXPECT_EQ(buttons, 1);
  EXPECT_EQ(read(&x, &y), 0);
  ASSERT_TRUE(headless::load_script_text("key Del\n", &error));
  buttons = 0;
  for (int i = 0; i < 40 && buttons == 0; ++i) buttons = read(&x, &y);
  EXPECT_EQ(buttons, 2);
  // A hide between the key and the read loses the click.
  keys("Ins");
  program->hide_pointer();
  program->show_pointer();
  EXPECT_EQ(read(&x, &y), 0);
}

TEST_F(PointerTest, MenuKeyHoldsUntilAnotherExtendedKey) {
  keys("F1");
  EXPECT_EQ(program->ui.menu_key_request, 1);
  EXPECT_EQ(program->is_menu_bar_requested(300), 1);  // at any height
  keys("F1 Left");
  EXPECT_EQ(program->ui.menu_key_request, 0);
}

TEST_F(PointerTest, PlainKeysAreLostOutsideDialogsAndKeptInside) {
  ASSERT_EQ(program->key_pushback.drop_plain_keys, 1);
  keys("a");
  EXPECT_EQ(program->is_key_waiting(), 0);
  program->key_pushback.drop_plain_keys = 0;
  keys("b");
  // An assertion, so that get_key is not called with no key to fetch.
  ASSERT_EQ(program->is_key_waiting(), 1);
  EXPECT_EQ(program->get_key(), 'b');
}

// The hourglass is drawn 6 left of and 8 above the position, cut off at 0: (50, 40) gives (44,
// 32), while (3, 2) would give (-3, -6) and gives (0, 0). The arrow's x has no such offset.
TEST_F(PointerTest, HourglassSquareStaysOnTheScreen) {
  program->set_wait_pointer();
  program->set_pointer_position(3, 2);
  EXPECT_EQ(program->pointer.drawn_x, 0);
  EXPECT_EQ(program->pointer.drawn_y, 0);
  program->set_pointer_position(50, 40);
  EXPECT_EQ(program->pointer.drawn_x, 44);
  EXPECT_EQ(program->pointer.drawn_y, 32);
  program->set_arrow_pointer();
  EXPECT_EQ(program->pointer.drawn_x, 50);
}

// Two shows after one hide leave the count at 0, so the next single hide takes the pointer off the
// screen, with drawn_x at -1. From a count of -1 that hide would only reach 0.
TEST_F(PointerTest, ExtraShowsNeverMakeTheCountNegative) {
  program->hide_pointer();
  program->show_pointer();
  program->show_pointer();
  EXPECT_EQ(program->pointer.hide_count, 0);
  EXPECT_NE(program->pointer.drawn_x, -1);
  program->hide_pointer();
  EXPECT_EQ(program->pointer.hide_count, 1);
  EXPECT_EQ(program->pointer.drawn_x, -1);
  program->show_pointer();
}

}  // namespace
}  // namespace kestovan::testing
