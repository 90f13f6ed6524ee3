/*
 * Checks the graphics layer on adapters chosen by name: the mode and square size each gives, the
 * exit on failure, the mouse set-up, the pictures, the space key poll and the move list scroll.
 * The fixture's start brings the graphics up for an adapter, with or without a mouse, and p_ is
 * the program whose state is inspected. Screen contents are read back with getpixel or compared
 * between captured frames.
 */
#include "draughts/interface/graphics_setup.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "draughts/interface/ui_test_support.h"
#include "platform/keyboard.h"

namespace draughts {
namespace {

using testing::UiTest;
using DraughtsGraphicsSetup = UiTest;

// The sizes follow from the integer divisions in start_graphics. CGA: 199 * 5 / 12 = 82, then 82 /
// 5 = 16; Hercules: 719 * 5 / 18 = 199, then 199 / 5 = 39. The VGA row expects the EGA driver,
// because start_graphics switches to it.
TEST_F(DraughtsGraphicsSetup, ModesAndSquareSizesByAdapter) {
  struct Case {
    const char* adapter;
    int driver, width, height, colours, square_width, square_height;
  };
  const Case cases[] = {
      {"EGA", bgi::EGA, 640, 350, 16, 35, 29},        {"VGA", bgi::EGA, 640, 350, 16, 35, 29},
      {"CGA", bgi::CGA, 640, 200, 2, 35, 16},         {"MCGA", bgi::MCGA, 640, 480, 2, 35, 39},
      {"EGA64", bgi::EGA64, 640, 350, 4, 35, 29},     {"ATT400", bgi::ATT400, 640, 400, 2, 35, 33},
      {"HERC", bgi::HERCMONO, 720, 348, 2, 39, 28},   {"PC3270", bgi::PC3270, 720, 350, 2, 39, 29},
      {"EGAMONO", bgi::EGAMONO, 640, 350, 2, 35, 29},
  };
  for (const Case& c : cases) {
    // Names the adapter in a failure message, as the expectations are the same lines for each row.
    SCOPED_TRACE(c.adapter);
    start(c.adapter);
    EXPECT_EQ(p_->gfx.graphics_driver, c.driver);
    EXPECT_EQ(bgi::getmaxx() + 1, c.width);
    EXPECT_EQ(bgi::getmaxy() + 1, c.height);
    EXPECT_EQ(p_->gfx.highest_colour + 1, c.colours);
    EXPECT_EQ(p_->gfx.square_width, c.square_width);
    EXPECT_EQ(p_->gfx.square_height, c.square_height);
    // The next start allocates anew and would overwrite the buffer pointers, so this one is
    // stopped first.
    stop_graphics(*p_);
  }
}

// Here exit_process throws ProcessExit, so the status can be caught and nothing after the exit in
// start_graphics runs. FAIL returns from the test and is reached only if start_graphics comes
// back.
TEST_F(DraughtsGraphicsSetup, NoGraphicsOrNoMemoryEndsWithStatusOne) {
  ::setenv("MORVA_ADAPTER", "NONE", 1);
  try {
    start_graphics(*p_);
    FAIL() << "started without graphics";
  } catch (const platform::ProcessExit& e) {
    EXPECT_EQ(e.code, 1);
  }
  ::setenv("MORVA_ADAPTER", "EGA", 1);
  farheap::set_budget(farheap::in_use() + 200000);  // the pages fit, the pictures do not
  try {
    start_graphics(*p_);
    FAIL() << "started without its buffers";
  } catch (const platform::ProcessExit& e) {
    EXPECT_EQ(e.code, 1);
  }
  // stop_graphics ran before the exit and nulled the buffers.
  EXPECT_EQ(p_->gfx.menu_save_image, nullptr);
}

TEST_F(DraughtsGraphicsSetup, WithoutAMouseEveryMouseCallIsHarmless) {
  start("EGA", false);
  EXPECT_EQ(p_->gfx.has_mouse, 0);
  show_mouse();
  move_mouse_to(10, 10);
  read_mouse(*p_);
  EXPECT_EQ(p_->input.last_mouse_buttons, 0);
  hide_mouse();
}

TEST_F(DraughtsGraphicsSetup, TheMouseIsConfinedAndPlaced) {
  start("EGA");
  EXPECT_NE(p_->gfx.has_mouse, 0);
  const mouse::MouseState& m = mouse::state();
  EXPECT_EQ(m.x_max, 639);
  EXPECT_EQ(m.y_max, 349);
  // 3 * 639 / 4 = 479 and 3 * 349 / 4 = 261, three quarters of the way across and down.
  EXPECT_EQ(m.x, 3 * 639 / 4);
  EXPECT_EQ(m.y, 3 * 349 / 4);
}

// Pixels of a picture put at (0, 0), as text: '.' for 0, else a hex digit.
std::string picture_text(const void* image, int w, int h) {
  bgi::putimage(0, 0, image, bgi::COPY_PUT);
  std::string s;
  // Both ends count: a picture has w + 1 columns and h + 1 rows. With the newline a row takes w +
  // 2 characters, so pixel (x, y) is at y * (w + 2) + x.
  for (int y = 0; y <= h; ++y) {
    for (int x = 0; x <= w; ++x) s += "0123456789ABCDEF"[bgi::getpixel(x, y)];
    s += '\n';
  }
  return s;
}

TEST_F(DraughtsGraphicsSetup, SixteenColourPictures) {
  start("EGA");
  const int w = p_->gfx.square_width, h = p_->gfx.square_height;
  const std::string empty = picture_text(p_->gfx.image_empty_square, w, h);
  for (char c : empty) EXPECT_TRUE(c == '6' || c == '\n');
  const std::string white = picture_text(p_->gfx.image_white_man, w, h);
  const std::string black = picture_text(p_->gfx.image_black_man, w, h);
  const std::string white_king = picture_text(p_->gfx.image_white_king, w, h);
  const std::string black_king = picture_text(p_->gfx.image_black_king, w, h);
  // For EGA, w = 35 and h = 29: 14 * 37 + 17 + 3 = 538, three pixels right of the centre and
  // inside the disc.
  const size_t centre_right = static_cast<size_t>((h / 2) * (w + 2) + w / 2 + 3);
  EXPECT_EQ(white[centre_right], 'F');
  EXPECT_EQ(black[centre_right], '0');
  EXPECT_EQ(white[0], '6');
  // The kings carry a cross through the centre in the other colour.
  const size_t centre = static_cast<size_t>((h / 2) * (w + 2) + w / 2);
  EXPECT_EQ(white[centre], 'F');
  EXPECT_EQ(white_king[centre], '0');
  EXPECT_EQ(black_king[centre], 'F');
}

TEST_F(DraughtsGraphicsSetup, TwoColourPicturesAreDottedAndInverted) {
  start("HERC");
  const int w = p_->gfx.square_width, h = p_->gfx.square_height;
  const std::string empty = picture_text(p_->gfx.image_empty_square, w, h);
  const std::string white = picture_text(p_->gfx.image_white_man, w, h);
  const std::string black = picture_text(p_->gfx.image_black_man, w, h);
  const std::string black_king = picture_text(p_->gfx.image_black_king, w, h);
  const std::string white_king = picture_text(p_->gfx.image_white_king, w, h);
  // The empty square is the close-dot pattern: few lit pixels, not none.
  const auto lit = [](const std::string& s) { return std::count(s.begin(), s.end(), '1'); };
  EXPECT_GT(lit(empty), 0);
  EXPECT_LT(lit(empty), static_cast<long>(empty.size()) / 4);
  for (size_t i = 0; i < white.size(); ++i) {
    if (white[i] == '\n') continue;
    EXPECT_NE(white[i], black[i]) << i;  // the black man is the white man inverted
    EXPECT_NE(white_king[i], black_king[i]) << i;
  }
  const size_t centre_right = static_cast<size_t>((h / 2) * (w + 2) + w / 2 + 3);
  EXPECT_EQ(white[centre_right], '1');
  EXPECT_EQ(white_king[static_cast<size_t>((h / 2) * (w + 2) + w / 2)], '0');
}

TEST_F(DraughtsGraphicsSetup, SpaceKeyPollConsumesWhatWaits) {
  start("EGA", false);
  // A key other than space gives false but is still taken from the buffer, so the count drops to
  // 0; the third poll is false because the second took the space.
  keyboard::push({0x1E, 'a'});
  EXPECT_FALSE(poll_space_key());
  EXPECT_EQ(keyboard::count(), 0);
  keyboard::push({0x39, ' '});
  EXPECT_TRUE(poll_space_key());
  EXPECT_FALSE(poll_space_key());
}

TEST_F(DraughtsGraphicsSetup, TextBoxAndScrollOfTheMoveList) {
  start("EGA");
  draw_text_box(435, 92, 15, 0, "01-06", 5);
  draw_text_box(435, 102, 15, 0, "32-28", 5);
  const capture::Frame before = screen();
  scroll_move_list(*p_);
  const capture::Frame after = screen();
  // Line 102 moved up to 92; the last line is cleared.
  for (int y = 0; y < 10; ++y)
    for (int x = 435; x < 630; ++x)
      EXPECT_EQ(after.pixels[static_cast<size_t>((92 + y) * 640 + x)],
                before.pixels[static_cast<size_t>((102 + y) * 640 + x)]);
  // Row 185 lies in the strip from 180 to 192 that the scroll clears.
  for (int x = 435; x <= 630; ++x) EXPECT_EQ(bgi::getpixel(x, 185), 0u);
}

}  // namespace
}  // namespace draughts
