// Where the title screen and the About box put their parts. The texts are drawn
// centred and bottom-aligned at the points given; the pictures' sizes are the stored
// values, width - 1 and height - 1, that load_icon_image reports.
#pragma once

namespace kestovan {

struct ScreenBox {
  int left = 0, top = 0, right = 0, bottom = 0;  // corners included
};

// A dialog button centred at x with its top at y, default frame included.
ScreenBox button_box(const char* label, int x, int y);

struct TitleScreenLayout {
  int centre_x = 0;
  int title_y = 0;                                    // TEXT_TITLE, gothic font size 4
  int picture_x = 0, picture_y = 0;                   // the title picture
  int line5_y = 0, line6_y = 0;                       // TEXT_TAGLINE and TEXT_BOARD_SIZES_LINE, triplex font size 1
  int copyright_y = 0;                                // TEXT_COPYRIGHT, 8x8 font
  int side_left_x = 0, side_right_x = 0, side_y = 0;  // the side picture, twice
  int ok_x = 0, ok_y = 0;                             // the OK button
};

// Measures the stroked texts with the graphics library, so the fonts must be
// registered; leaves the text style changed.
TitleScreenLayout lay_out_title_screen(int max_x, int max_y, int picture_w, int picture_h, int side_w, int side_h);

struct AboutBoxLayout {
  ScreenBox box;
  int centre_x = 0;
  int title_y = 0;                   // TEXT_TITLE, gothic font size 4
  int picture_x = 0, picture_y = 0;  // the title picture
  int line5_y = 0, line6_y = 0;      // TEXT_TAGLINE and TEXT_BOARD_SIZES_LINE, 8x8 font
  int copyright_y = 0;               // TEXT_COPYRIGHT, 8x8 font
  int ok_x = 0, ok_y = 0;            // the OK button
};

AboutBoxLayout lay_out_about_box(int max_x, int max_y, int picture_w, int picture_h);

}  // namespace kestovan
