#include "platform/mouse.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/headless.h"

namespace {

class MouseTest : public ::testing::Test {
 protected:
  void SetUp() override { headless::fresh_session(); }
  void TearDown() override {
    unsetenv("MORVA_MOUSE");
    mouse::reset_state();
  }
};

TEST_F(MouseTest, DriverCountsHidesAndShows) {
  struct Case {
    const char* ops;  // r reset, s show, h hide
    int counter;
  };
  const Case cases[] = {
      {"r", -1},      // reset leaves the pointer hidden
      {"rs", 0},      // the first show makes it visible
      {"rshhs", -1},  // hide, hide, show: still hidden
      {"rshhss", 0},  // until the outer show
      {"rss", 0},     // a show at 0 stays at 0
      {"rsssh", -1},  // so one hide hides again
      {"rshrs", 0},   // reset drops the nesting
  };
  for (const auto& c : cases) {
    for (const char* op = c.ops; *op != 0; ++op) {
      if (*op == 'r') {
        EXPECT_EQ(mouse::reset(), 0xFFFF);
      } else if (*op == 's') {
        mouse::show();
      } else {
        mouse::hide();
      }
    }
    EXPECT_EQ(mouse::state().hide_counter, c.counter) << c.ops;
    EXPECT_EQ(mouse::pointer_visible(), c.counter == 0) << c.ops;
  }
}

TEST_F(MouseTest, PositionIsClampedToTheLimits) {
  mouse::reset();
  struct Case {
    int x_min, x_max, y_min, y_max, x, y, want_x, want_y;
  };
  const Case cases[] = {
      {0, 639, 0, 199, 700, -5, 639, 0},
      {10, 100, 20, 50, 5, 60, 10, 50},
      {100, 10, 50, 20, 55, 35, 55, 35},  // limits given the wrong way round are swapped
      {0, 639, 0, 199, 320, 100, 320, 100},
  };
  for (const auto& c : cases) {
    mouse::set_x_limits(c.x_min, c.x_max);
    mouse::set_y_limits(c.y_min, c.y_max);
    mouse::set_position(c.x, c.y);
    int x = -1, y = -1;
    mouse::read(x, y);
    EXPECT_EQ(x, c.want_x);
    EXPECT_EQ(y, c.want_y);
  }
  // New limits pull the pointer into them; so does host motion.
  mouse::set_position(600, 150);
  mouse::set_x_limits(0, 300);
  EXPECT_EQ(mouse::state().x, 300);
  mouse::host_motion(-1000.0, 1000.0);
  EXPECT_EQ(mouse::state().x, 0);
  EXPECT_EQ(mouse::state().y, 199);
  // Fractions of a pixel add up.
  mouse::set_position(100, 100);
  for (int i = 0; i < 4; ++i) mouse::host_motion(0.5, 0.25);
  EXPECT_EQ(mouse::state().x, 102);
  EXPECT_EQ(mouse::state().y, 101);
}

TEST_F(MouseTest, ResetRestoresShapeCentreAndLimits) {
  mouse::reset();
  uint16_t masks[32] = {};
  masks[16] = 0xFFFF;
  mouse::set_graphics_pointer(8, 8, masks);
  EXPECT_EQ(mouse::state().shape.hot_x, 8);
  EXPECT_EQ(mouse::state().shape.cursor_mask[0], 0xFFFF);
  mouse::set_x_limits(10, 20);
  mouse::set_y_limits(10, 20);
  mouse::show();
  EXPECT_EQ(mouse::reset(), 0xFFFF);
  const mouse::MouseState& s = mouse::state();
  EXPECT_EQ(s.shape.hot_x, 0);
  EXPECT_EQ(s.shape.cursor_mask[1], mouse::default_arrow().cursor_mask[1]);
  EXPECT_EQ(s.hide_counter, -1);
  // Text mode: the driver's screen is 640 x 200.
  EXPECT_EQ(s.x, 320);
  EXPECT_EQ(s.y, 100);
  EXPECT_EQ(s.x_min, 0);
  EXPECT_EQ(s.x_max, 639);
  EXPECT_EQ(s.y_max, 199);
}

TEST_F(MouseTest, ShapeBytesAreLittleEndianWords) {
  mouse::reset();
  uint8_t bytes[64] = {};
  bytes[0] = 0x0F;  // screen mask row 0 = 0x800F
  bytes[1] = 0x80;
  bytes[34] = 0xF0;  // cursor mask row 1 = 0x7FF0
  bytes[35] = 0x7F;
  int bx = 8, cx = 7, dx = 0;
  mouse::call(9, bx, cx, dx, bytes);
  EXPECT_EQ(mouse::state().shape.screen_mask[0], 0x800F);
  EXPECT_EQ(mouse::state().shape.cursor_mask[1], 0x7FF0);
  EXPECT_EQ(mouse::state().shape.hot_y, 7);
}

TEST_F(MouseTest, PointerIsDrawnAsScreenAndThenCursorMask) {
  mouse::reset();
  mouse::set_position(1, 1);
  std::vector<uint8_t> picture(4 * 4, 6);
  mouse::draw_pointer(picture.data(), 4, 4, 15);
  EXPECT_EQ(picture, std::vector<uint8_t>(16, 6)) << "hidden: nothing drawn";
  mouse::show();
  mouse::draw_pointer(picture.data(), 4, 4, 15);
  // Default arrow at (1,1): its tip is black, the pixel below-right of it white, and
  // pixels outside the outline keep the picture.
  EXPECT_EQ(picture[0 * 4 + 0], 6);
  EXPECT_EQ(picture[1 * 4 + 1], 0);
  EXPECT_EQ(picture[2 * 4 + 2], 15);
  EXPECT_EQ(picture[1 * 4 + 3], 6);
  // A shape that keeps the screen and XORs it inverts in the mode's colours.
  uint16_t masks[32];
  for (int i = 0; i < 16; ++i) masks[i] = 0xFFFF, masks[16 + i] = 0xFFFF;
  mouse::set_graphics_pointer(0, 0, masks);
  std::vector<uint8_t> mono(2 * 2, 1);
  mouse::set_position(0, 0);
  mouse::draw_pointer(mono.data(), 2, 2, 1);
  EXPECT_EQ(mono, std::vector<uint8_t>(4, 0));
}

TEST_F(MouseTest, ButtonsAreReadThroughFunction3) {
  mouse::reset();
  mouse::host_buttons(2);
  int bx = 0, cx = 0, dx = 0;
  mouse::call(3, bx, cx, dx);
  EXPECT_EQ(bx, 2);
  EXPECT_EQ(cx, 320);
  EXPECT_EQ(dx, 100);
}

TEST_F(MouseTest, WithoutADriverEveryCallIsHarmless) {
  setenv("MORVA_MOUSE", "0", 1);
  mouse::reset_state();
  EXPECT_FALSE(mouse::installed());
  EXPECT_EQ(mouse::reset(), 0);
  int bx = 11, cx = 22, dx = 33;
  EXPECT_EQ(mouse::call(3, bx, cx, dx), 3);
  EXPECT_EQ(bx, 11);
  EXPECT_EQ(cx, 22);
  EXPECT_EQ(dx, 33);
  mouse::show();
  EXPECT_FALSE(mouse::pointer_visible());
}

}  // namespace
