/*
 * Checks the colour conversion, the PNG writer and the composed text screen. The PNG test writes a
 * tiny frame and reads it back with libpng, comparing raw indices and palette rather than rendered
 * colours, so a changed index would show even where two colours look alike. The overlay test
 * composes the same screen with and without the pointer and compares one pixel.
 */
#include "platform/capture.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/mouse.h"

namespace {

// The defaults stand for a picture that could not be read: colour_type -1 matches no PNG type, so
// the expectations fail.
struct PngImage {
  int width = 0, height = 0, colour_type = -1, palette_size = 0;
  std::vector<uint32_t> palette;
  std::vector<uint8_t> pixels;
};

PngImage read_png_from(FILE* f) {
  PngImage out;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return PngImage{};
  }
  png_init_io(png, f);
  png_read_info(png, info);
  out.width = static_cast<int>(png_get_image_width(png, info));
  out.height = static_cast<int>(png_get_image_height(png, info));
  out.colour_type = png_get_color_type(png, info);
  png_colorp colours = nullptr;
  png_get_PLTE(png, info, &colours, &out.palette_size);
  for (int i = 0; i < out.palette_size; ++i)
    out.palette.push_back(static_cast<uint32_t>(colours[i].red << 16 | colours[i].green << 8 | colours[i].blue));
  // Sized before the rows are read, as png_read_row writes straight into it; one byte per index
  // fits the 8-bit depth write_png uses.
  out.pixels.resize(static_cast<size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y) png_read_row(png, &out.pixels[static_cast<size_t>(y) * out.width], nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return out;
}

PngImage read_png(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return PngImage{};
  PngImage out = read_png_from(f);
  std::fclose(f);
  return out;
}

TEST(Capture, EgaColoursToRgb) {
  struct Case {
    int ega;
    uint32_t rgb;
  };
  // 56 is binary 111000, the three weak bits alone, hence 0x55 in each channel.
  const Case cases[] = {{0, 0x000000},  {1, 0x0000AA},  {7, 0xAAAAAA}, {20, 0xAA5500},
                        {56, 0x555555}, {62, 0xFFFF55}, {63, 0xFFFFFF}};
  for (const auto& c : cases) EXPECT_EQ(capture::ega_rgb(c.ega), c.rgb) << c.ega;
}

TEST(Capture, IndexedPngKeepsIndicesAndPalette) {
  capture::Frame f;
  f.width = 3;
  f.height = 2;
  f.colours = 4;
  f.palette[0] = 0x000000;
  f.palette[1] = 0x55FFFF;
  f.palette[2] = 0xFF55FF;
  f.palette[3] = 0xFFFFFF;
  f.pixels = {0, 1, 2, 3, 2, 1};
  // The process id keeps parallel test runs from sharing a file.
  const std::string path = ::testing::TempDir() + "capture_" + std::to_string(getpid()) + ".png";
  std::string error;
  ASSERT_TRUE(capture::write_png(f, path, &error)) << error;
  const PngImage png = read_png(path);
  EXPECT_EQ(png.width, 3);
  EXPECT_EQ(png.height, 2);
  EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_PALETTE);
  // The highest index, 3, needs four entries, so the palette is not padded to 16.
  EXPECT_EQ(png.palette, (std::vector<uint32_t>{0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF}));
  EXPECT_EQ(png.pixels, f.pixels);
  std::remove(path.c_str());
  EXPECT_FALSE(capture::write_png(f, "/nonexistent/dir/x.png", &error));
  EXPECT_NE(error.find("/nonexistent/dir/x.png"), std::string::npos);
}

TEST(Capture, TextScreenWithThePointerOverlay) {
  headless::fresh_session();
  mouse::reset();
  // Taken before mouse::show, so it serves as the picture with no pointer although the overlay is
  // asked for.
  const capture::Frame bare = capture::compose(true);
  EXPECT_EQ(bare.width, 640);
  EXPECT_EQ(bare.height, 200);
  EXPECT_EQ(bare.palette[6], 0xAA5500u);
  mouse::show();
  const capture::Frame with = capture::compose(true);
  const capture::Frame without = capture::compose(false);
  // The arrow's tip at the centre (320, 100); white one pixel down and right of it.
  EXPECT_EQ(with.pixels[101 * 640 + 321], 15);
  EXPECT_EQ(without.pixels[101 * 640 + 321], bare.pixels[101 * 640 + 321]);
  mouse::reset_state();
}

}  // namespace
