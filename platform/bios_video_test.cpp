/*
 * Checks that cursor shape and border colour survive a round trip through int10, each test
 * starting from a fresh headless session.
 */
#include "platform/bios_video.h"

#include <gtest/gtest.h>

#include "platform/headless.h"

namespace {

TEST(BiosVideo, CursorShapeReadAndSet) {
  headless::fresh_session();
  EXPECT_EQ(bios::get_cursor_shape(), 0x0607);
  EXPECT_TRUE(bios::text_cursor_visible());
  const uint16_t saved = bios::get_cursor_shape();
  bios::set_cursor_shape(static_cast<uint16_t>(saved | bios::kCursorHiddenBit));
  EXPECT_FALSE(bios::text_cursor_visible());
  int bx = 0, cx = 0, dx = 0;
  bios::int10(0x0300, bx, cx, dx);
  // 0x0607 with the hidden bit 0x2000 is 0x2607; the line numbers survive hiding.
  EXPECT_EQ(cx, 0x2607);
  bios::set_cursor_shape(saved);
  EXPECT_TRUE(bios::text_cursor_visible());
}

TEST(BiosVideo, BorderColourIsKeptAsSixBits) {
  headless::fresh_session();
  bios::set_border_colour(1);
  EXPECT_EQ(bios::video_state().border_colour, 1);
  // BH holds 0x7F, whose bit 6 is dropped.
  int bx = 0x7F00, cx = 0, dx = 0;
  bios::int10(0x1001, bx, cx, dx);
  EXPECT_EQ(bios::video_state().border_colour, 0x3F);
}

}  // namespace
