/*
 * Turns the current screen into palette indices and writes them as a PNG. compose copies the
 * visual page when graphics mode is on and otherwise paints the console's cells, then lays the
 * mouse pointer over that copy, so the live screen is not drawn on. write_png depends only on the
 * Frame it is given, so a hand-made picture works as well as a composed one.
 */
#include "platform/capture.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/bios_video.h"
#include "platform/console.h"
#include "platform/framebuffer.h"
#include "platform/mouse.h"

namespace capture {
namespace {

// Index 6 maps to 20, which ega_rgb turns into brown, 0xAA5500; indices 8 to 15 map to 56 to 63,
// the bright half.
constexpr int kDefaultEga[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
constexpr uint8_t kTextInk = 7;

void draw_text_screen(Frame& f) {
  f.width = console::kColumns * 8;
  f.height = console::kRows * 8;
  f.pixels.assign(static_cast<size_t>(f.width) * f.height, 0);
  f.colours = 16;
  for (int i = 0; i < 16; ++i) f.palette[i] = ega_rgb(kDefaultEga[i]);
  f.border = ega_rgb(bios::video_state().border_colour);
  const uint8_t* font = framebuffer::bitmap_font_8x8();
  const uint8_t* cells = console::text_screen();
  for (int row = 0; row < console::kRows; ++row) {
    for (int col = 0; col < console::kColumns; ++col) {
      // A glyph takes 8 bytes, one per line, so character 65 starts at byte 520; the leftmost
      // pixel is bit 0x80.
      const uint8_t* glyph = font + cells[row * console::kColumns + col] * 8;
      for (int line = 0; line < 8; ++line) {
        uint8_t* out = &f.pixels[static_cast<size_t>(row * 8 + line) * f.width + col * 8];
        for (int bit = 0; bit < 8; ++bit)
          if (glyph[line] & (0x80 >> bit)) out[bit] = kTextInk;
      }
    }
  }
  if (bios::text_cursor_visible()) {
    const uint16_t shape = bios::video_state().cursor_shape;
    const int first = (shape >> 8) & 0x1F, last = shape & 0x1F;
    for (int line = first; line <= last && line < 8; ++line) {
      uint8_t* out =
          &f.pixels[static_cast<size_t>(console::cursor_row() * 8 + line) * f.width + console::cursor_column() * 8];
      std::memset(out, kTextInk, 8);
    }
  }
}

}  // namespace

uint32_t ega_rgb(int c) {
  static const uint32_t level[4] = {0x00, 0x55, 0xAA, 0xFF};
  // A channel has a strong bit worth 2 and a weak bit worth 1: for 20 (binary 010100) red is 2,
  // green 1 and blue 0, giving 0xAA5500.
  const int r = ((c >> 2) & 1) * 2 + ((c >> 5) & 1);
  const int g = ((c >> 1) & 1) * 2 + ((c >> 4) & 1);
  const int b = (c & 1) * 2 + ((c >> 3) & 1);
  return level[r] << 16 | level[g] << 8 | level[b];
}

Frame compose(bool with_pointer) {
  Frame f;
  const framebuffer::View v = framebuffer::visual();
  int max_colour = 15;
  if (v.graphics_on && v.pixels != nullptr && v.width > 0 && v.height > 0) {
    f.width = v.width;
    f.height = v.height;
    f.pixels.assign(v.pixels, v.pixels + static_cast<size_t>(v.width) * v.height);
    f.colours = (v.colours >= 2 && v.colours <= 16) ? v.colours : 16;
    std::memcpy(f.palette, v.palette, sizeof f.palette);
    f.border = v.border;
    max_colour = f.colours - 1;
  } else {
    draw_text_screen(f);
  }
  if (with_pointer) mouse::draw_pointer(f.pixels.data(), f.width, f.height, max_colour);
  return f;
}

bool write_png(const Frame& frame, const std::string& path, std::string* error) {
  auto fail = [&](const char* why) {
    if (error != nullptr) *error = path + ": " + why;
    return false;
  };
  // Checked before fopen, so an empty picture neither creates nor truncates a file.
  if (frame.width <= 0 || frame.height <= 0) return fail("empty picture");
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return fail(std::strerror(errno));
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return fail("out of memory");
  }
  // libpng reports errors by jumping back here, so this one branch frees the structs and closes
  // the file for the png calls below.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return fail("write failed");
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(frame.width), static_cast<png_uint_32>(frame.height), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color colours[16];
  for (int i = 0; i < 16; ++i) {
    colours[i].red = static_cast<png_byte>(frame.palette[i] >> 16);
    colours[i].green = static_cast<png_byte>(frame.palette[i] >> 8);
    colours[i].blue = static_cast<png_byte>(frame.palette[i]);
  }
  // Every index in the picture needs its palette entry.
  int entries = std::clamp(frame.colours, 1, 16);
  // A 4-colour frame holding index 9 gets 10 entries; 16 is the size of the palette array.
  for (const uint8_t p : frame.pixels) entries = std::max(entries, std::min(p + 1, 16));
  png_set_PLTE(png, info, colours, entries);
  png_write_info(png, info);
  for (int y = 0; y < frame.height; ++y) {
    png_write_row(png, const_cast<png_bytep>(&frame.pixels[static_cast<size_t>(y) * frame.width]));
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may reach the disk only at fclose, so a full disk can show up here.
  if (std::fclose(file) != 0) return fail("close failed");
  return true;
}

bool capture_png(const std::string& path, bool with_pointer, std::string* error) {
  return write_png(compose(with_pointer), path, error);
}

}  // namespace capture
