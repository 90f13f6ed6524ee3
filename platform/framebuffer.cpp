/*
 * Builds the picture description for a display backend from the shared graphics state, and passes
 * border colour changes back into it.
 */
#include "platform/framebuffer.h"

#include "platform/font_tables.h"
#include "platform/graphics.h"
#include "platform/graphics_state.h"

namespace framebuffer {

View visual() {
  const bgi::GraphicsState& g = bgi::graphics;
  View v;
  v.border = bgi::ega_to_rgb(g.border_ega);
  if (!g.open) return v;
  v.graphics_on = true;
  v.width = g.width;
  v.height = g.height;
  // Points into the visual page itself, so it is valid until the pages are released or replaced.
  v.pixels = g.page_memory[g.visual].data();
  v.colours = g.maxcolor + 1;
  // Entries past the mode's colours become black.
  for (int i = 0; i < 16; ++i) v.palette[i] = bgi::ega_to_rgb(i < g.mode_palette_size ? g.palette[i] : 0);
  return v;
}

const uint8_t* bitmap_font_8x8() { return fonttab::bitmap_8x8; }

void set_border_colour(int ega_colour) { bgi::graphics.border_ega = ega_colour & 0x3F; }

}  // namespace framebuffer
