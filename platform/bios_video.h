// BIOS video services (INT 10h) the programs use: the text cursor shape and the border
// (overscan) colour.
#pragma once
#include <cstdint>

namespace bios {

// Start line in the high byte (bit 5 set: cursor hidden), end line in the low byte.
constexpr uint16_t kDefaultCursorShape = 0x0607;
constexpr uint16_t kCursorHiddenBit = 0x2000;

struct VideoState {
  uint16_t cursor_shape = kDefaultCursorShape;
  int border_colour = 0;  // 6-bit EGA colour
};

VideoState& video_state();
void reset_video();

// INT 10h with the function in AH: 01h set cursor shape (CX), 03h read cursor (CX shape,
// DX position of page BH), AX=1001h border colour (BH). Returns the new ax.
int int10(int ax, int& bx, int& cx, int& dx);

uint16_t get_cursor_shape();
void set_cursor_shape(uint16_t shape);
bool text_cursor_visible();
void set_border_colour(int ega_colour);

}  // namespace bios
