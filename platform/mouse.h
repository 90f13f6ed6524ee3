// The mouse driver (INT 33h): functions by number, the driver's own position, limits,
// hide counter and graphics pointer shape. The pointer is an overlay that the backend
// draws over the visual page; it never touches the framebuffer.
#pragma once
#include <cstdint>

namespace mouse {

// The graphics pointer: 16 rows of the screen mask (ANDed) then 16 of the cursor mask
// (XORed), bit 15 the leftmost pixel; the hot spot is the pixel at the position.
struct PointerShape {
  int hot_x = 0;
  int hot_y = 0;
  uint16_t screen_mask[16] = {};
  uint16_t cursor_mask[16] = {};
};

// The driver's default arrow (white with a black border, hot spot at its tip).
const PointerShape& default_arrow();

struct MouseState {
  bool probed = false;    // MORVA_MOUSE read
  bool installed = true;  // MORVA_MOUSE=0: no driver, every call does nothing
  int x = 320, y = 100;
  int buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
  int x_min = 0, x_max = 639, y_min = 0, y_max = 199;
  int hide_counter = -1;  // visible at 0, never above 0
  PointerShape shape = default_arrow();
  double frac_x = 0, frac_y = 0;  // host motion not yet a whole pixel
};

MouseState& state();
void reset_state();  // as at program start (tests)
bool installed();

// INT 33h with the function number in ax; bx, cx, dx in and out as the driver uses them;
// es_dx points at the 64 bytes of function 9. Returns the new ax.
int call(int ax, int& bx, int& cx, int& dx, const void* es_dx = nullptr);

// Named forms of the same functions.
int reset();                                                                // 0: 0xFFFF with a driver, else 0
void show();                                                                // 1
void hide();                                                                // 2
int read(int& x, int& y);                                                   // 3: answers the buttons
void set_position(int x, int y);                                            // 4
void set_x_limits(int min, int max);                                        // 7
void set_y_limits(int min, int max);                                        // 8
void set_graphics_pointer(int hot_x, int hot_y, const uint16_t masks[32]);  // 9
void enable();                                                              // 0x20

bool pointer_visible();

// Host side: relative motion in screen pixels (fractions kept), buttons, an absolute
// move (headless scripts). All clamp to the limits.
void host_motion(double dx, double dy);
void host_move_to(int x, int y);
void host_buttons(int mask);

// Draws the pointer over a copy of the visual page: colour indices, max_colour the
// mode's highest colour (all ones).
void draw_pointer(uint8_t* pixels, int width, int height, int max_colour);

}  // namespace mouse
