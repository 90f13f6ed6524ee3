// The graphics library's one state record (inside the layer; backends read it
// through framebuffer.h).
#pragma once
#include <cstdint>
#include <vector>

namespace bgi {

struct GraphicsState {
  bool open = false;  // a graphics mode is up
  int result = 0;     // for graphresult
  int driver = 0;
  int mode = 0;
  int width = 0;
  int height = 0;
  int maxcolor = 0;
  int pages = 0;
  std::vector<std::vector<uint8_t>> page_memory;  // one colour index per pixel
  int active = 0;
  int visual = 0;
  unsigned long charged = 0;  // bytes charged against the far heap
  uint8_t palette[16] = {};   // 6-bit EGA colour of each index
  int mode_palette_size = 0;
  int border_ega = 0;  // overscan colour

  int colour = 0;
  int fill_style = 1;
  uint8_t fill_colour = 0;
  int line_style = 0;
  unsigned user_line_pattern = 0xFFFF;
  int thickness = 1;
  int write_mode = 0;

  int font = 0;
  int direction = 0;
  int char_size = 1;
  int horiz = 0;
  int vert = 2;
  const uint8_t* fonts[11] = {};  // registered stroke-font blobs by font number
};

extern GraphicsState graphics;

}  // namespace bgi
