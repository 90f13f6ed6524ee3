// Text mode only, until the graphics core provides the real view.
#include "platform/framebuffer.h"

namespace framebuffer {

View visual() { return View{}; }

const uint8_t* bitmap_font_8x8() {
  static const uint8_t blank[256 * 8] = {};
  return blank;
}

}  // namespace framebuffer

namespace framebuffer {
void set_border_colour(int) {}
}  // namespace framebuffer
