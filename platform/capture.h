// The picture a monitor would show, as colour indices with a palette: the visual page in
// graphics mode, or the 80x25 text screen drawn with the 8x8 font; optionally with the
// mouse pointer over it. Written as indexed PNG.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace capture {

struct Frame {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height colour indices
  int colours = 16;             // palette entries in use
  uint32_t palette[16] = {};    // 0xRRGGBB
  uint32_t border = 0;          // overscan colour
};

// The screen now; the text screen shows the console's cells in light grey on black.
Frame compose(bool with_pointer);

// Writes an indexed PNG with the frame's palette; false (and a reason) on failure.
bool write_png(const Frame& frame, const std::string& path, std::string* error = nullptr);
bool capture_png(const std::string& path, bool with_pointer, std::string* error = nullptr);

// The 64-colour EGA value as 0xRRGGBB (levels 00/55/AA/FF).
uint32_t ega_rgb(int ega_colour);

}  // namespace capture
