// What a backend needs from the graphics core to show the screen: the visual page
// as colour indices with its palette, and the 8x8 bitmap font for the text screen.
#pragma once
#include <cstdint>

namespace framebuffer {

struct View {
  bool graphics_on = false;  // false: text mode (the console's 80x25 screen)
  int width = 0;             // pixels of the visual page
  int height = 0;
  const uint8_t* pixels = nullptr;  // width * height colour indices, row-major
  int colours = 0;                  // getmaxcolor() + 1
  uint32_t palette[16] = {};        // 0xRRGGBB of each colour index
  uint32_t border = 0;              // overscan colour, 0xRRGGBB
};

// The picture the monitor shows now.
View visual();

// 256 glyphs of 8 rows each, most significant bit leftmost (code page 437).
const uint8_t* bitmap_font_8x8();

}  // namespace framebuffer

namespace framebuffer {

// The overscan colour as a 6-bit EGA colour value (the BIOS border call).
void set_border_colour(int ega_colour);

}  // namespace framebuffer
